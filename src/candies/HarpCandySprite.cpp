/*
 * Turns hits on the harp into plays that run strictly one after another, each ending with the
 * release of a token. A hit either starts playMusic or raises the queue, and the end of each play
 * decides whether another follows.
 */
#include "candies/HarpCandySprite.h"

#include "candies/MechanismSupport.h"
#include "candies/SpawnManager.h"
#include "level/Level.h"
#include "support/SoundManager.h"

namespace {
constexpr int kSoundPlay = 15;
}  // namespace

HarpCandySprite* HarpCandySprite::create() { return engine::createObject<HarpCandySprite>(); }

bool HarpCandySprite::initWithKind(const CandyKind& k, Board* b) {
    lastUid = -1;
    queued = 0;
    playing = false;
    // Drops a follow-up play still waiting from earlier use, which would otherwise start on the
    // freshly reset harp.
    unschedule("reserved_play");
    return CandySprite::initWithKind(k, b);
}

bool HarpCandySprite::isExplodableByNeighbor(ExplosionReason reason, CandyColor) const {
    return mechanism::hitByMatchOrRainbow(reason);
}

float HarpCandySprite::destroyByFunction(int uid, ExplosionReason reason, bool, bool, ExplosionReason reason2,
                                         CandyColor) {
    // Only a neighbour hit from a match is filtered by uid; other hits of the same wave each count
    // as a play.
    if (reason == ExplosionReason::Neighbor && reason2 == ExplosionReason::Match && uid == lastUid) return -1;
    lastUid = uid;
    if (playing)
        ++queued;
    else
        playMusic();
    return -1;
}

void HarpCandySprite::playMusic() {
    playing = true;
    pro::SoundManager::playEffectSound(kSoundPlay);
    playAnim("emit", false, [this] {
        releaseMusicToken();
        if (queued < 1) {
            playing = false;
            playAnim("normal", true, nullptr);
        } else {
            // playing stays true until the next frame's play, so a hit in between is queued rather
            // than starting a second animation. Three separate hits on an idle harp give one play
            // and queued 2, which then falls to 1 and 0.
            --queued;
            scheduleOnce([this](float) { playMusic(); }, 0, "reserved_play");
        }
    });
}

void HarpCandySprite::releaseMusicToken() {
    BoardServices* layer = mechanism::layerOf(this);
    if (!layer || !board->level) return;
    const CandyKind token(CandyType::Music, CandyColor::None, 0, 0);
    // The play itself goes on without a token when the level has no target that accepts one.
    if (board->level->getAcceptableTarget(token, true) == -1) return;
    CandySprite* music = SpawnManager::getInstance()->spawnCandySprite(token, board);
    if (!music) return;
    layer->addChildCandy(row, col, music, board);
    if (engine::Node* from = body ? pro::Util::getChildByName(body, "music") : nullptr) {
        music->setPosition(pro::Util::getLocalPosition(getParent(), pro::Util::getWorldPosition(from)));
        music->setRotation(from->getRotation());
    }
    music->row = -1;
    music->col = -1;
    music->destroyImmediately(false, false);
}
