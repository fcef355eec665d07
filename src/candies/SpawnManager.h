// The factory and recycler of everything that appears and disappears on the play
// field at a high rate: board elements, the pooled blast effects of the specials,
// the one-shot destruction effects and the floating score labels. A destroyed
// element goes back to its pool and the next element of its type reuses the node
// after a fresh initWithKind, so cascades build no node trees mid-animation.
//
// A node is either out in play or waiting in its pool, never both: a second return
// of a node that already waits in its pool is refused (one node handed out twice
// would stand in two places, and clear() would release it twice). Development
// builds stop on the assertion; release builds log the refusal and go on.
//
// Ownership: every pooled object is held by its pool through one retain. A node
// handed out keeps that retain (the caller adds it to the scene and never releases
// it); when it comes back it is appended to its pool again. Pools are stacks: a
// spawn takes the last entry. Lists 0..53 are the element pools by CandyType (0 and
// 53 stay empty), 54..58 the effect pools by 54 + EffectType, 59 the score labels.
// The manager lives from first use to clear() at shutdown.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Types.h"
#include "level/CandyKind.h"
#include "level/CandyTypes.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

class Board;
class CandySprite;

// The cell size artwork is laid out for, in points.
extern engine::Size gMatchDefCellSize;
// Score-label tints by CandyColor (0..8).
extern const engine::Color3B gCandyColors[9];

class SpawnManager {
public:
    static constexpr int kPoolCount = 60;
    static constexpr int kEffectPoolBase = 54;
    static constexpr int kLabelPool = 59;
    // Pools start with room for 64 entries and grow by 16.
    static constexpr int kPoolCapacity = 64;
    static constexpr int kPoolGrowStep = 16;
    // Score labels use this bitmap font.
    static constexpr const char* kScoreFont = "match/fonts/fnt_common.fnt";

    static SpawnManager* getInstance();
    SpawnManager() = default;
    ~SpawnManager();
    SpawnManager(const SpawnManager&) = delete;
    SpawnManager& operator=(const SpawnManager&) = delete;

    // Loads the element sheets and tops the burst pools up to their pre-created
    // counts (pools that already hold enough are left alone).
    void preloadResources();
    // Only the sheets (each read once per process): what a player sees on the board.
    static void loadSheets();

    // ---- elements
    // A new element of the type's class, autoreleased; null for types without one.
    static CandySprite* createCandySprite(CandyType type);
    // Takes the last pooled element of the kind's type (or creates one), runs
    // initWithKind; rotation 0, visible, z 0. The caller adds it to the scene.
    CandySprite* spawnCandySprite(const CandyKind& kind, Board* board);
    // Back to its pool; the node must already be out of the scene. An element that
    // already waits in its pool is refused (see above).
    void returnCandySprite(CandySprite* candy);

    // ---- effects
    // Loads the effect's layout; with `pooled` the node carries its type as user
    // data and is retained for the pool. Null for types above 4.
    engine::Node* createEffect(EffectType type, bool pooled);
    // Pops a pooled effect (or creates one); no animation started.
    engine::Node* spawnEffect(EffectType type);
    // Pops or creates, and plays `anim` once (the whole timeline when `anim` is
    // null or unknown) on a fresh timeline; at the end `done(node)` runs, the node
    // leaves its parent and returns to its pool. Null for types above 4.
    engine::Node* spawnEffect(EffectType type, const char* anim,
                              const std::function<void(engine::Node*)>& done);
    // Back to its pool; nodes that did not come from an effect pool are ignored.
    void returnEffect(engine::Node* node);
    // The one-shot destruction effect of a kind, loaded fresh (autoreleased), or null
    // (also whenever nothing is drawn: see engine::Director::isNothingDrawn).
    static engine::Node* createOneShowEffect(const CandyKind& kind);
    // Its layout file; empty when the kind has none.
    static std::string getOneShowEffectFile(const CandyKind& kind);

    // ---- score labels
    // A pooled label showing the score with thousands separators, tinted, opaque.
    engine::Label* spawnScoreLabel(int score, CandyColor color);
    // A new label as above, retained for the pool.
    engine::Label* createScoreLabel(int score, CandyColor color);
    void returnScoreLabel(engine::Label* label);

    // Releases every pooled object.
    void clear();

    // How many objects wait in pool `index` (0..59).
    int getPoolCount(int index) const;
    // True while the element waits in its pool: it is out of play, and no board
    // slot may name it. It looks in the pool of the element's type only.
    bool isPooled(const CandySprite* candy) const;

private:
    // A stack of retained nodes that grows by kPoolGrowStep entries.
    struct Pool {
        std::vector<engine::Node*> items;
        // False, and nothing changes, when the node already waits here.
        [[nodiscard]] bool push(engine::Node* node);
        engine::Node* pop();
        bool contains(const engine::Node* node) const;
    };
    // Adds the node to pool `index`, or refuses a second return loudly.
    void giveBack(int index, engine::Node* node, const char* what);
    void topUp(CandyType type, int count);
    void topUpEffect(EffectType type, int count);

    Pool pools_[kPoolCount];
};
