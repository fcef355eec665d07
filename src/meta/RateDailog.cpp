/*
 * Asks the player to rate the game and may pay coins for it. init() decides whether this showing
 * carries the reward. rate() sets the rated mark and opens the store, then either closes the
 * dialog or hands over to flyReward(), which pays and closes at the end of the flight.
 */
#include "meta/RateDailog.h"

#include "bridge/GGBridge.h"
#include "engine/Timeline.h"
#include "engine/ui/Button.h"
#include "meta/CoinPacks.h"
#include "meta/DialogParts.h"
#include "meta/GameData.h"
#include "meta/LevelSelectScene.h"
#include "support/SoundManager.h"
#include "support/Util.h"

RateDailog* RateDailog::create() { return engine::createObject<RateDailog>(); }

bool RateDailog::init() {
    if (!initWithMask(false, engine::Color4B(0, 0, 0, 120))) return false;
    setCloseOnBack(false);
    engine::Timeline* timeline = nullptr;
    root = DialogParts::loadLayout(this, kLayoutPath, &timeline);
    DialogParts::playFromStart(root, timeline, true);

    DialogParts::onClick(DialogParts::findButton(root, "btn_rate"), [this] { rate(); });
    for (const char* name : {"btn_no", "btn_close"})
        DialogParts::onClick(DialogParts::findButton(root, name), [this] { dismiss(); });

    const GameData* data = GameData::getInstance();
    // Decided here and kept, because rate() sets the rated mark before it looks at the reward;
    // asking isRateClickOk() at that point would withhold it. A top level of 15 gets no offer, 16
    // does.
    hasReward_ = data->getTopLevel() >= kRewardFromLevel && !data->isRateClickOk();
    rewardNode = pro::Util::getChildByName(root, "rewardNode");
    DialogParts::setVisible(rewardNode, hasReward_);
    return true;
}

void RateDailog::rate() {
    if (rewardFlying_) return;  // pressed again during the flight
    pro::SoundManager::playEffectSound(DialogParts::kButtonSound);
    GameData::getInstance()->clickRateOk();
    GGBridge::rateApp();
    if (LevelSelectScene::_instance && hasReward_) {
        rewardFlying_ = true;
        flyReward();
    } else {
        close();
    }
}

void RateDailog::dismiss() {
    pro::SoundManager::playEffectSound(DialogParts::kButtonSound);
    close();
}

void RateDailog::flyReward() {
    // Shared by both ways out of flyReward(): called directly when an end of the flight is
    // missing, otherwise handed to the flight to call when it is done.
    const auto pay = [this] {
        GameData::getInstance()->plusCoin(kRewardCoins);
        close();
    };
    engine::Node* wallet = pro::Util::getChildByName(LevelSelectScene::_instance, "img_coin");
    if (!root || !rewardNode || !wallet) {
        pay();  // nothing to fly between: the reward is paid all the same
        return;
    }
    // Both ends in the root's space, where the coins fly.
    const engine::Vec2 start = pro::Util::getLocalPosition(root, pro::Util::getWorldPosition(rewardNode));
    // The wallet belongs to the map and not to this layout, so its position has to pass through
    // world coordinates.
    const engine::Vec2 end = pro::Util::getLocalPosition(root, pro::Util::getWorldPosition(wallet));
    CoinFlight::fly(root, start, end, pay);
}
