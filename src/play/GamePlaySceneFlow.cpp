// The play scene's booster protocol (the booster button, its targets on the board),
// the failure flow with its two continues and the character's cheers.
#include "bridge/GGBridge.h"
#include "candies/CandySprite.h"
#include "engine/Timeline.h"
#include "level/GameState.h"
#include "level/Level.h"
#include "play/ContinueOffers.h"
#include "play/GamePlayScene.h"
#include "play/MatchGameLayer.h"
#include "play/PlayDialogs.h"
#include "support/Popup.h"
#include "support/ScaledLayer.h"
#include "support/SoundManager.h"
#include "support/Util.h"

namespace {

constexpr int kSoundButton = 2;
constexpr int kSoundOutOfMoves = 42;
constexpr int kEventLost = 2;
// Interstitials after a lost level: from level 6 on, the second kind beyond level 50.
constexpr int kFirstAdLevel = 6;
constexpr int kSecondAdKindAfter = 50;
constexpr float kAdDelaySeconds = 0.3f;

}  // namespace

// ---------------------------------------------------------------- the booster button

void GamePlayScene::initItemButton(engine::Node* leftBar) {
    // Without an "item0" node the button gets none of the callbacks below, and the level plays on
    // without an in-game booster.
    engine::Node* node = leftBar ? pro::Util::getChildByName(leftBar, "item0") : nullptr;
    if (!node) return;
    pro::ScaledLayer::adjustNodeScale(node, pro::ScaleMode::Fit);
    const BoosterType type = playerData->getInGameItemType(0);
    if (!itemButton.init(node, type)) return;
    itemButton.onBuy = [this, type] { openBuyBooster(type); };
    itemButton.canUse = [this, type] { return matchLayer && matchLayer->canUseBooster(type); };
    itemButton.onSelectChanged = [this, type](bool selected) { onBoosterSelectChanged(type, selected); };
    // The listener captures this scene, so onDestroy clears it again, finding it by the button's
    // type.
    if (type != BoosterType::None) playerData->setBoosterListener(type, [this] { itemButton.refresh(); });
}

BoosterType GamePlayScene::getStartItemType(int slot) const { return playerData->getStartItemType(slot); }

// Refuses at a count of zero and leaves the saved count alone; with one piece left it takes it and
// returns true.
bool GamePlayScene::spendBooster(BoosterType type) {
    if (playerData->getBoosterCount(type) < 1) return false;
    playerData->decBoosterCount(type);
    return true;
}

void GamePlayScene::openBuyBooster(BoosterType type) { showPopup(dialogs->createBuyBooster(type, this)); }

// Deselecting ends whatever use is active. Selecting starts a use only when the scene is idle, the
// play field accepts the type and at least one piece is owned.
void GamePlayScene::onBoosterSelectChanged(BoosterType type, bool selected) {
    if (!selected) {
        onEndBoosterUse();
        return;
    }
    // Cancelling puts boosterUseState back to 0; without it the check below would turn away the
    // newly chosen booster while the old one waits for a target.
    if (activeBooster != BoosterType::None && activeBooster != type) cancelBooster();
    if (boosterUseState != 0 || !matchLayer || !matchLayer->canUseBooster(type)) return;
    pro::SoundManager::playEffectSound(kSoundButton);
    // With no piece left the button is released and the buy dialog opens instead; booster mode
    // stays off.
    if (playerData->getBoosterCount(type) < 1) {
        if (itemButton.getType() == type) itemButton.setSelected(false);
        openBuyBooster(type);
        return;
    }
    onStartBoosterUse(type);
}

void GamePlayScene::onStartBoosterUse(BoosterType type) {
    onStartBoosterUse(type, playerData->getItemPhase(type));
}

// The phase is the number of targets the booster needs: 0 is used at once, 1 after one candy, 2
// after two.
void GamePlayScene::onStartBoosterUse(BoosterType type, int phase) {
    if (!matchLayer || type == BoosterType::None) return;
    activeBooster = type;
    activePhase = phase;
    // Mode and state are set before useBooster, because a refusal there runs onEndBoosterUse at
    // once; set afterwards, they would stay on with no booster active.
    matchLayer->boosterMode = true;
    if (phase == 0) {
        boosterUseState = 1;
        useBooster();
    } else {
        boosterUseState = 2;
    }
}

// For phase 2, the first candy moves the state from 2 to 3 and the second one triggers the use. A
// second candy that cannot move changes nothing, so the first target is kept and another can be
// picked.
void GamePlayScene::onSelectBoosterCandy(CandySprite* candy) {
    if (activeBooster == BoosterType::None || activePhase == 0 || !candy) return;
    if (boosterUseState == 2) {
        boosterTarget1 = candy;
        if (activePhase == 1)
            useBooster();
        else
            boosterUseState = 3;
    } else if (boosterUseState == 3) {
        // The second target is swapped with the first: only an element that can move.
        if (!candy->isMovable()) return;
        boosterTarget2 = candy;
        if (activePhase == 2) useBooster();
    }
}

void GamePlayScene::useBooster() {
    if (activeBooster == BoosterType::None || !matchLayer) return;
    // Copied because onEndBoosterUse clears activeBooster, while a refused piece must still go
    // back to the right type.
    const BoosterType type = activeBooster;
    playerData->decBoosterCount(type);
    // Targets beyond the phase are passed as null: phase 0 hands over none, phase 1 only the
    // first.
    CandySprite* first = activePhase >= 1 ? boosterTarget1 : nullptr;
    CandySprite* second = activePhase >= 2 ? boosterTarget2 : nullptr;
    if (!matchLayer->useBooster(type, first, second, [this] { onEndBoosterUse(); })) {
        // The board would not take it now: the piece goes back and nothing stays active.
        playerData->plusBoosterCount(type, 1);
        onEndBoosterUse();
    }
}

void GamePlayScene::onEndBoosterUse() {
    // Compared before the reset below, which wipes the type it depends on.
    if (activeBooster != BoosterType::None && itemButton.getType() == activeBooster)
        itemButton.setSelected(false);
    activeBooster = BoosterType::None;
    activePhase = 0;
    boosterUseState = 0;
    boosterTarget1 = nullptr;
    boosterTarget2 = nullptr;
    if (matchLayer) matchLayer->boosterMode = false;
}

// Pieces are taken only in useBooster, so a booster still waiting for a target costs nothing when
// cancelled.
void GamePlayScene::cancelBooster() { onEndBoosterUse(); }

// ---------------------------------------------------------------- failure flow

void GamePlayScene::onGameFailed() {
    // Only the flag is set, not pauseGame, so the scene's nodes and the music keep running under
    // the dialog.
    GameState::_isPaused = true;
    // A board that cannot go on is lost for good: more moves would not help.
    if (matchLayer && !matchLayer->stuckReason.empty()) {
        quitAfterFail();
        return;
    }
    pro::Popup* dialog = dialogs->createOutOfMoves(
        level, [this](int continueIndex) { continueWithOffer(continueIndex); },
        [this] { continueWithVideo(); }, [this] { quitAfterFail(); });
    // With no dialog to offer a continue, the failure counts as declined.
    if (!dialog) {
        quitAfterFail();
        return;
    }
    dialog->setOnCloseCallback([this](int /*result*/) { ++level->continues; });
    showPopup(dialog);
    pro::SoundManager::playEffectSound(kSoundOutOfMoves);
}

std::string GamePlayScene::failureLine() const {
    // Tested first, because a stuck board can be lost while moves or time remain.
    if (matchLayer && !matchLayer->stuckReason.empty()) return "Level failed: no moves left on the board";
    return level->info.moveLimited ? "Level failed: out of moves" : "Level failed: out of time";
}

void GamePlayScene::continueWithOffer(int continueIndex) {
    // The same row n is read from all three offer tables: moves, item types and item counts.
    const int n = getContinueIndex(continueIndex);
    // The level has its moves back and is no longer failed before the play field is told to go on.
    level->incRemainMove(gOutofMovesPlus[n]);
    level->failed = false;
    GameState::_isPaused = false;
    if (matchLayer) matchLayer->onFailedContinue();
    for (int slot = 0; slot < kContinueItemSlots; ++slot) {
        const BoosterType type = gOutofMovesItemTypes[n][slot];
        // The first None ends the row, so an item placed after a gap would not be given.
        if (type == BoosterType::None) break;
        const int count = gOutofMovesItemCounts[n][slot];
        // Start items go straight onto the board; other boosters are added to the saved count for
        // later use.
        if (playerData->isStartItem(type)) {
            if (matchLayer) matchLayer->applyStartItem(type, count);
        } else {
            playerData->plusBoosterCount(type, count);
        }
    }
}

void GamePlayScene::continueWithVideo() {
    level->incRemainMove(kVideoContinueMoves);
    level->failed = false;
    GameState::_isPaused = false;
    if (matchLayer) matchLayer->onFailedContinue();
}

void GamePlayScene::quitAfterFail() {
    level->failed = true;
    // The paused flag is still set from onGameFailed, so update() does not act on this yet.
    // Closing the retry dialog without a retry clears the flag, and the next update leaves through
    // endGame.
    GameState::_isEnded = true;
    // The retry dialog says that the level is lost, and why, with the failure's
    // sound, so that declining more moves does not look like a plain restart.
    showRetryDlg(false, failureLine());
    pro::SoundManager::playEffectSound(kSoundOutOfMoves);
    const int number = level->getIndex();
    // Level 5 shows no ad, levels 6 to 50 ask for kind 0, and level 51 onwards for kind 1.
    if (number >= kFirstAdLevel)
        AdsControl::delayFullAds(kAdDelaySeconds, number > kSecondAdKindAfter ? 1 : 0);
    GGBridge::sendUMEvent(number, kEventLost);
}

// ---------------------------------------------------------------- cheers

void GamePlayScene::showProgressEffect(float percent) {
    // The count doubles as the index of the next threshold, so the test against 2 must come first
    // to keep the array read in range. One call cheers at most once: a jump from 40 to 100 percent
    // uses up only the 60 threshold.
    if (progressEffectCount >= 2 || percent < kProgressThresholds[progressEffectCount]) return;
    // Counted even when the character has no "happy" animation, so the threshold is not tried
    // again.
    ++progressEffectCount;
    engine::Timeline* anim = targetBar.getCharacterAnim();
    if (!anim || !anim->hasAnimation("happy")) return;
    anim->setAnimationEndCallFunc("happy", [anim] { anim->play("idle", true); });
    anim->play("happy", false);
}
