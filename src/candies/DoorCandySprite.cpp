#include <string>

#include "board/Board.h"
#include "candies/BigCandySprite.h"
#include "candies/CollectibleSupport.h"
#include "candies/DeliveryFlight.h"
#include "engine/Actions.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "support/List.h"
#include "support/SoundManager.h"
#include "support/Util.h"

namespace {
constexpr int kSoundLock = 17;
constexpr const char* kLockFile = "match/elems/door_lock.csb";
constexpr int kMaxLocks = 5;
// Seconds a key flies to its door, and the angle it turns to on the way (degrees).
constexpr float kKeyFlight = 0.8f;
constexpr float kKeyTurn = 135.0f;
// Seconds the door waits after its last lock before it opens.
constexpr float kOpenPause = 0.1f;

// Runs a fresh lock timeline on the node and plays `anim`; null when there is none.
engine::Timeline* runLockTimeline(engine::Node* lock, const char* anim, bool loop) {
    engine::Timeline* t = engine::LayoutLoader::createTimeline(kLockFile);
    if (!t || !t->hasAnimation(anim)) return nullptr;
    lock->stopAllActions();
    lock->runAction(t);
    t->play(anim, loop);
    return t;
}
}  // namespace

DoorCandySprite* DoorCandySprite::create() { return engine::createObject<DoorCandySprite>(); }

bool DoorCandySprite::initWithKind(const CandyKind& k, Board* b) {
    if (!BigCandySprite::initWithKind(k, b)) return false;
    lockNodes.fill(nullptr);
    pendingKeys = 0;
    if (kind.level < 1 || !body) return true;  // a part keeps no locks
    for (int n = 1; n <= kMaxLocks; ++n) {
        engine::Node* lock = pro::Util::getChildByName(body, "lock" + std::to_string(n));
        lockNodes[n - 1] = lock;
        if (!lock) continue;
        lock->setVisible(n <= kind.level);
        runLockTimeline(lock, "normal", true);
    }
    return true;
}

float DoorCandySprite::destroyByFunction(int, ExplosionReason reason, bool, bool, ExplosionReason,
                                         CandyColor) {
    if (!isMaster() || reason != ExplosionReason::Delivery || kind.level < 1) return -1.0f;
    const int removed = kind.level;
    --kind.level;
    if (pendingKeys > 0) --pendingKeys;
    pro::SoundManager::playEffectSound(kSoundLock);
    float unlock = 0.0f;
    if (engine::Node* lock = lockNodes[removed - 1]) {
        if (engine::Timeline* t = runLockTimeline(lock, "unlock", false)) {
            unlock = pro::Util::getAnimLength(t, "unlock");
            t->setLastFrameCallFunc([lock] { lock->setVisible(false); });
        } else {
            lock->setVisible(false);
        }
    }
    if (kind.level > 0) return -1.0f;
    // The pipeline plays the door's own sound and "explode" before it goes.
    return unlock + kOpenPause;
}

bool DoorCandySprite::deliverKey(CandySprite* key, int uid) {
    Board* b = key ? key->board : nullptr;
    if (!b) return false;
    // Every door that still waits for a key, also one that a blast of this wave has
    // yet to reach: a door shrugs that hit off, and passing it over would throw the
    // key away (the level makes no more keys than its doors have locks). A door that
    // has begun to open has no locks left, so the lock count alone rules it out.
    pro::List<CandySprite*> found;
    (void)b->getCandies(
        [](Cell*, CandySprite* c) {
            auto* door = dynamic_cast<DoorCandySprite*>(c);
            return door && door->isMaster() && door->pendingKeys < door->kind.level;
        },
        found, true);
    if (found.empty()) return false;
    // The door with the fewest locks left first; ties keep board order.
    found.sort([](CandySprite*& a, CandySprite*& c) { return c->kind.level < a->kind.level; });
    auto* door = static_cast<DoorCandySprite*>(found[0]);
    ++door->pendingKeys;
    pro::SoundManager::playEffectSound(kSoundLock);
    delivery::FlightDef def;
    def.seconds = kKeyFlight;
    def.turn = true;
    def.turnTo = kKeyTurn;
    CandyKind copy = key->kind;
    copy.level = 0;
    const bool flying = delivery::flyCopy(key, copy, door, def, [uid](CandySprite* to) {
        to->destroy({.uid = uid, .reason = ExplosionReason::Delivery});
    });
    if (!flying) --door->pendingKeys;
    return flying;
}
