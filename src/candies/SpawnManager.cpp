// The element, effect and score-label pools.
//
// Sections:
//   pools
//   elements
//   effects
//   score labels
#include "candies/SpawnManager.h"

#include <algorithm>
#include <cassert>

#include "candies/CandySprite.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Timeline.h"
#include "support/Util.h"

// Hands out and takes back reusable nodes through one array of stacks, indexed by element type,
// then by effect type, then by one slot for labels. A spawn pops a node or, when the stack is
// empty, builds and retains one; giveBack is the common way home for all three groups. The slot on
// return is worked out from the node itself: an element's current kind, or the tag in an effect's
// user data. Animated effects come back by themselves when their timeline ends, while elements and
// labels wait for an explicit return. Destruction bursts bypass the pools.
engine::Size gMatchDefCellSize{75.0f, 75.0f};

const engine::Color3B gCandyColors[9] = {
    {255, 255, 255}, {195, 8, 21},  {16, 99, 215}, {0, 123, 0},     {224, 183, 19},
    {134, 15, 190},  {231, 82, 17}, {255, 0, 255}, {255, 255, 255},
};

namespace {

// Indexed by EffectType, so the order must follow the enum. LineCenter and BombLine load the same
// layout but keep separate pools, because the tag and not the file decides where a node returns.
const char* const kEffectFiles[kEffectTypeCount] = {
    "match/effects/explode_hori_center.csb",  // LineCenter
    "match/effects/explode_hori_right.csb",   // LineArm
    "match/effects/explode_bomb.csb",         // Bomb
    "match/effects/explode_hori_center.csb",  // BombLine
    "match/effects/explode_minibomb.csb",     // Minibomb
};

// Guards every index into kEffectFiles and the effect pools, including the -1 that an untagged
// node yields.
bool isEffectType(int t) { return t >= 0 && t < kEffectTypeCount; }

// The effect type stored in a pooled effect's user data (value + 1, so that a
// node without user data reads as no effect).
void* effectTag(EffectType type) { return reinterpret_cast<void*>(static_cast<intptr_t>(toInt(type) + 1)); }
// Undoes the +1 of effectTag: a stored 1 reads as type 0, and null user data reads as -1, which
// isEffectType rejects.
int effectTypeOf(const engine::Node* node) {
    return static_cast<int>(reinterpret_cast<intptr_t>(node->getUserData())) - 1;
}

// The travelling arms leave their smoke and tail behind where they were made.
void freeArmParticles(engine::Node* root) {
    // The cast gives null for a missing child or one that is no particle system, so a layout
    // without either name is simply left as it is.
    for (const char* name : {"smoke", "tail"})
        if (auto* p = dynamic_cast<engine::ParticleSystem*>(pro::Util::getChildByName(root, name)))
            p->setPositionType(engine::ParticleSystem::PositionType::Free);
}

}  // namespace

// ---- pools

// The scan is short: a pool holds at most the largest burst of its kind.
bool SpawnManager::Pool::contains(const engine::Node* node) const {
    return std::find(items.begin(), items.end(), node) != items.end();
}

// The node's reference count is not touched here: the caller must already hold the retain that the
// pool takes over.
bool SpawnManager::Pool::push(engine::Node* node) {
    if (contains(node)) return false;
    // Growth is asked for only when the storage is full: 64 entries at first, then 80, then 96.
    // The preload counts reach at most 50, so preloading fits in the first block.
    if (items.size() == items.capacity())
        items.reserve(items.empty() ? kPoolCapacity : items.size() + kPoolGrowStep);
    items.push_back(node);
    return true;
}

// The retain travels with the node, so popping releases nothing. Null tells the caller to create a
// node instead.
engine::Node* SpawnManager::Pool::pop() {
    if (items.empty()) return nullptr;
    engine::Node* node = items.back();
    items.pop_back();
    return node;
}

// The instance is created with new and never deleted here, so its destructor does not run at exit;
// the pooled nodes are released by an explicit clear().
SpawnManager* SpawnManager::getInstance() {
    static SpawnManager* instance = new SpawnManager();
    return instance;
}

SpawnManager::~SpawnManager() { clear(); }

// Reaches only nodes waiting in a pool; those still in play keep their retain. Emptying each list
// after the releases makes a second call harmless.
void SpawnManager::clear() {
    for (Pool& pool : pools_) {
        for (engine::Node* node : pool.items) node->release();
        pool.items.clear();
    }
}

int SpawnManager::getPoolCount(int index) const {
    return index >= 0 && index < kPoolCount ? static_cast<int>(pools_[index].items.size()) : 0;
}

// Reads the element's kind, so the pointer must still refer to a living object.
bool SpawnManager::isPooled(const CandySprite* candy) const {
    if (!candy) return false;
    const int t = toInt(candy->kind.type);
    return t > 0 && t < kCandyTypeCount && pools_[t].contains(candy);
}

// On refusal the list stays unchanged. The log comes before the assertion so that the message is
// written even in a build that stops there.
void SpawnManager::giveBack(int index, engine::Node* node, const char* what) {
    if (pools_[index].push(node)) return;
    engine::logError("SpawnManager: %s %p went back to pool %d while already in it; refused", what,
                     static_cast<void*>(node), index);
    assert(!"a node went back to its pool twice");
}

void SpawnManager::loadSheets() {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet :
         {"match/images/img_candy.plist", "match/images/img_mapnav.plist", "match/images/img_ui.plist",
          "match/images/img_dialog.plist", "match/images/img_hud.plist", "match/images/img_board.plist"})
        if (!frames->isSpriteFramesWithFileLoaded(sheet)) (void)frames->addSpriteFramesWithFile(sheet);
}

// The sheets come first so that their frames are in the cache before the elements are built.
void SpawnManager::preloadResources() {
    loadSheets();
    topUp(CandyType::Horizontal, 30);
    topUp(CandyType::Vertical, 30);
    topUp(CandyType::Minibomb, 30);
    topUp(CandyType::Bomb, 30);
    topUp(CandyType::Train, 1);
    topUp(CandyType::Wagon, 2);
    topUp(CandyType::Station, 1);
    topUp(CandyType::Book, 40);
    topUp(CandyType::Cup, 40);
    topUp(CandyType::Drop, 10);
    topUpEffect(EffectType::LineCenter, 30);
    topUpEffect(EffectType::LineArm, 50);
    topUpEffect(EffectType::Bomb, 30);
    topUpEffect(EffectType::BombLine, 2);
    topUpEffect(EffectType::Minibomb, 30);
}

// The count is a target, not an amount to add: with 12 waiting and a count of 30, 18 are created.
// Elements in play are not counted.
void SpawnManager::topUp(CandyType type, int count) {
    Pool& pool = pools_[toInt(type)];
    while (static_cast<int>(pool.items.size()) < count) {
        CandySprite* e = createCandySprite(type);
        if (!e) return;  // the type has no element class
        // A new element is autoreleased; without this retain it would die at the end of the frame
        // while the pool still pointed to it.
        e->retain();
        (void)pool.push(e);  // a new node
    }
}

// No retain is needed here, unlike in topUp, because createEffect with pooled set has already
// taken it.
void SpawnManager::topUpEffect(EffectType type, int count) {
    Pool& pool = pools_[kEffectPoolBase + toInt(type)];
    while (static_cast<int>(pool.items.size()) < count) {
        engine::Node* node = createEffect(type, true);
        if (!node) return;
        (void)pool.push(node);  // a new node
    }
}

// ---- elements

CandySprite* SpawnManager::spawnCandySprite(const CandyKind& kind, Board* board) {
    const int t = toInt(kind.type);
    if (t <= 0 || t >= kCandyTypeCount) return nullptr;
    // The downcast holds because the slots 1 to kCandyTypeCount - 1 receive nothing but elements.
    CandySprite* e = static_cast<CandySprite*>(pools_[t].pop());
    if (!e) {
        e = createCandySprite(kind.type);
        if (!e) return nullptr;
        e->retain();  // the pool's reference, handed out with the element
    }
    (void)e->initWithKind(kind, board);
    // A reused node may still carry the rotation, visibility or z order of its last use, so these
    // are reset after the set-up.
    e->setRotation(0.0f);
    e->setVisible(true);
    e->setLocalZOrder(0);
    return e;
}

void SpawnManager::returnCandySprite(CandySprite* candy) {
    if (!candy) return;
    // The pool is chosen by the kind at this moment, so the kind must still be the one the element
    // is to be reused as.
    const int t = toInt(candy->kind.type);
    if (t <= 0 || t >= kCandyTypeCount) return;
    giveBack(t, candy, "element");
}

// ---- effects

engine::Node* SpawnManager::createEffect(EffectType type, bool pooled) {
    if (!isEffectType(toInt(type))) return nullptr;
    engine::Node* node = engine::LayoutLoader::createNode(kEffectFiles[toInt(type)]);
    if (!node) return nullptr;
    if (type == EffectType::LineArm) freeArmParticles(node);
    // A node made without pooled gets neither tag nor retain, so returnEffect ignores it and its
    // parent alone keeps it alive.
    if (pooled) {
        node->setUserData(effectTag(type));
        node->retain();
    }
    return node;
}

engine::Node* SpawnManager::spawnEffect(EffectType type) {
    if (!isEffectType(toInt(type))) return nullptr;
    engine::Node* node = pools_[kEffectPoolBase + toInt(type)].pop();
    return node ? node : createEffect(type, true);
}

engine::Node* SpawnManager::spawnEffect(EffectType type, const char* anim,
                                        const std::function<void(engine::Node*)>& done) {
    engine::Node* node = spawnEffect(type);
    if (!node) return nullptr;
    // The timeline is made anew for each run, since removal with cleanup stops the actions of the
    // node; only the node is reused.
    engine::Timeline* timeline = engine::LayoutLoader::createTimeline(kEffectFiles[toInt(type)]);
    if (!timeline) {
        // Nothing to play: the effect ends on its first frame in the scene.
        node->runAction(engine::CallFunc::create([this, node, done] {
            if (done) done(node);
            node->removeFromParentAndCleanup(true);
            returnEffect(node);
        }));
        return node;
    }
    node->runAction(timeline);
    timeline->gotoFrameAndPause(0);
    auto end = [this, node, timeline, done] {
        // The callback runs while the node still has its parent and position. The rewind follows,
        // so the node waits in its first-frame pose, and it leaves the scene before its pool can
        // hand it out again.
        if (done) done(node);
        timeline->gotoFrameAndPause(0);
        node->removeFromParentAndCleanup(true);
        returnEffect(node);
    };
    // A missing, empty or unknown name falls back to the whole timeline, so the end callback is
    // attached to the last frame instead of to a named range.
    if (anim && *anim && timeline->hasAnimation(anim)) {
        timeline->setAnimationEndCallFunc(anim, end);
        timeline->play(anim, false);
    } else {
        timeline->setLastFrameCallFunc(end);
        timeline->gotoFrameAndPlay(0, false);
    }
    return node;
}

void SpawnManager::returnEffect(engine::Node* node) {
    if (!node) return;
    const int type = effectTypeOf(node);
    if (!isEffectType(type)) return;
    giveBack(kEffectPoolBase + type, node, "effect");
}

std::string SpawnManager::getOneShowEffectFile(const CandyKind& kind) {
    const int level = kind.level;
    switch (kind.type) {
        case CandyType::Color: {
            // Only colours 1 to 7 have a burst of their own: colour 3 gives explode_brick3.csb,
            // while 0 and 8 give an empty name and so no effect.
            const int c = toInt(kind.color);
            if (c < 1 || c > 7) return {};
            return "match/effects/explode_brick" + std::to_string(c) + ".csb";
        }
        case CandyType::Firework:
            return "match/effects/explode_firework.csb";
        case CandyType::Book:
            return "match/effects/explode_book.csb";
        case CandyType::Paperbox:
        case CandyType::Paperbox2:
            // Levels below 2 share the box burst; from 2 upwards the other layout is used.
            return level < 2 ? "match/effects/explode_paperbox.csb"
                             : "match/effects/explode_bear_topcandy.csb";
        case CandyType::Stone:
            return level == 1 ? "match/effects/explode_stone_1.csb" : "match/effects/explode_stone_2.csb";
        case CandyType::Sculpture:
            return "match/effects/explode_sculpture.csb";
        case CandyType::Mirror:
            return "match/effects/explode_mirror.csb";
        case CandyType::Bubble:
            return "match/effects/explode_bubble.csb";
        case CandyType::Button:
            return level < 2 ? "match/effects/explode_button_1.csb" : "match/effects/explode_button_2.csb";
        case CandyType::Mousebox:
            return "match/effects/explode_mouse.csb";
        case CandyType::IceCookie:
            return "match/effects/explode_icecookie.csb";
        case CandyType::Frozen:
            return "match/effects/explode_frozen.csb";
        case CandyType::Tied:
            return "match/effects/explode_wired.csb";
        default:
            // The coin burst of bonus time carries type 53, one past the element types.
            if (toInt(kind.type) == kCandyTypeCount) return "match/effects/bonustime_getcoin.csb";
            return {};
    }
}

engine::Node* SpawnManager::createOneShowEffect(const CandyKind& kind) {
    // A burst is only a picture: it starts nothing and goes after its time.
    if (engine::Director::getInstance()->isNothingDrawn()) return nullptr;
    const std::string file = getOneShowEffectFile(kind);
    if (file.empty()) return nullptr;
    return pro::Util::loadCsb(file, "", false, nullptr);
}

// ---- score labels

engine::Label* SpawnManager::spawnScoreLabel(int score, CandyColor color) {
    // A score label is only a picture: the score is counted before it is asked for.
    if (engine::Director::getInstance()->isNothingDrawn()) return nullptr;
    auto* label = static_cast<engine::Label*>(pools_[kLabelPool].pop());
    // A new label already has its text and tint, so the resets below are needed only for a reused
    // one.
    if (!label) return createScoreLabel(score, color);
    const int c = toInt(color);
    // Only text, tint and opacity are renewed here; position, scale and the like stay as the last
    // use left them.
    label->setString(pro::Util::getCommaString(score, ","));
    label->setColor(gCandyColors[c >= 0 && c <= 8 ? c : 0]);
    label->setOpacity(255);
    return label;
}

engine::Label* SpawnManager::createScoreLabel(int score, CandyColor color) {
    engine::Label* label = engine::Label::createWithBMFont(kScoreFont, pro::Util::getCommaString(score, ","),
                                                           engine::TextHAlignment::Center);
    if (!label) return nullptr;
    const int c = toInt(color);
    label->setColor(gCandyColors[c >= 0 && c <= 8 ? c : 0]);
    // This retain belongs to the pool although the label goes straight to the caller, who hands it
    // back through returnScoreLabel.
    label->retain();
    return label;
}

void SpawnManager::returnScoreLabel(engine::Label* label) {
    if (label) giveBack(kLabelPool, label, "score label");
}
