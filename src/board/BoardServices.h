// What the board and the element families ask of the play field around them: where
// a cell is on screen, the layers elements and effects are drawn in, new elements
// placed at their cells, score labels, one-shot effects, where collected elements and
// bonus coins fly, the start items and their stock, and the state of the turn.
//
// The match game layer (play/MatchGameLayer.h) implements it for the game; the
// board tests' recording services (tests/board/RecordingBoardServices.h) stand in
// for it without a play field or a scene. Placing elements and playing effects are
// the same for every field and have their definitions here (BoardServices.cpp),
// on top of the layers, the geometry and the level.
// Ownership: a board keeps a plain pointer (Board::layer); the play field owns its
// boards, never the other way round, and outlives them. Nodes it returns belong to
// the scene graph; elements it makes belong to the element pools.
#pragma once

#include <functional>

#include "engine/Types.h"
#include "level/CandyKind.h"
#include "level/CandyTypes.h"
#include "level/TurnState.h"
#include "support/Grid.h"

namespace engine {
class FiniteTimeAction;
class Node;
class Timeline;
}  // namespace engine

class Board;
class CandySprite;
class Level;

class BoardServices {
public:
    // z values of the field's layers, drawn in this order.
    enum LayerZ : int {
        kZCells = 0,
        kZGrounds = 1,
        kZBottoms = 2,
        kZDecorations = 3,
        kZBelowEffects = 4,
        kZCandies = 5,
        kZTops = 6,
        kZCurtains = 7,
        kZWalls = 8,
        kZEffects = 9,
        kZScores = 10,
        kZStaticEffects = 11,
    };

    // ---- the turn: read and written by the rules (the level owns it)
    virtual TurnState& turn() = 0;

    // ---- geometry
    // The unscaled cell size, points.
    virtual const engine::Size& getCellSize() const = 0;
    // The element scale (1 on a board that fits the screen).
    virtual float getElementScale() const = 0;
    // Field coordinates of a (fractional) cell position of board b, and world
    // coordinates of a cell.
    virtual engine::Vec2 getCellPos(const Board* b, float row, float col) const = 0;
    // (the cell layer's transform applied to getCellPos).
    virtual engine::Vec2 getCellWorldPos(const Board* b, const pro::IntVec2& pos) const;
    // The field's node (for delayed actions and field-space conversions) and its
    // layer of one z (kZCells .. kZScores).
    virtual engine::Node* getFieldNode() = 0;
    virtual engine::Node* getLayer(int z) const = 0;

    // ---- elements
    // The level being played: it records the kind of each new element.
    virtual Level* getLevel() const = 0;
    // Each makes an element of the kind from the element pools (recorded with the
    // level, at the element scale), places it at its cell, adds it to its layer and
    // enters it on the board (b may be null: then no board slot is written). Null
    // when no element of the kind can be made.
    virtual CandySprite* addNewCandy(int row, int col, const CandyKind& kind, Board* b);
    virtual CandySprite* addNewGroundCandy(int row, int col, const CandyKind& kind, Board* b);
    virtual CandySprite* addNewBottomCandy(int row, int col, const CandyKind& kind, Board* b);
    virtual CandySprite* addNewTopCandy(int row, int col, const CandyKind& kind, Board* b);
    virtual CandySprite* addNewCurtainCandy(int row, int col, const CandyKind& kind, Board* b);
    // Places an existing element in the candy layer without touching board slots.
    virtual void addChildCandy(int row, int col, CandySprite* e, Board* b);
    // Puts an existing overlay at its row and column into the overlay layer.
    virtual void addTopCandy(CandySprite* e, Board* b);

    // ---- feedback
    // Adds the score to the level (the only way score reaches it) and shows a
    // rising label; nothing for score <= 0.
    virtual void showScoreLabel(int score, const engine::Vec2& pos, CandyColor color) = 0;
    // Loads a layout effect into the effects layer, plays `anim` once (the whole
    // timeline when null or unknown) and removes it at the end, after onEnd; the
    // node is scaled by scale x the element scale. Null when the file cannot be
    // loaded, and while nothing is drawn (engine::Director::isNothingDrawn) for an
    // effect without onCreate and onEnd: that one is only a picture.
    virtual engine::Node* showEffect(const char* file, const std::function<void(engine::Node*)>& onCreate,
                                     const char* anim, const engine::Vec2& pos, float rotation, float scale,
                                     const std::function<void(engine::Node*)>& onEnd, int z);
    engine::Node* showEffect(const char* file, const char* anim, const engine::Vec2& pos, float scale,
                             const std::function<void(engine::Node*)>& onEnd, int z);
    engine::Node* showEffect(const char* file, const char* anim, const engine::Vec2& pos, float rotation,
                             float scale, const std::function<void(engine::Node*)>& onEnd, int z);
    // Places an existing node in the effects layer (or below the candies) and runs
    // `action` on it when given.
    virtual void showEffect(engine::Node* node, const engine::Vec2& pos, float rotation, float scale,
                            engine::FiniteTimeAction* action, int z);
    virtual void showBelowEffect(engine::Node* node, const engine::Vec2& pos, float rotation, float scale,
                                 engine::FiniteTimeAction* action, int z);
    // The kind's one-shot destruction effect, removed after `duration` seconds.
    virtual void showParticle(const CandyKind& kind, const engine::Vec2& pos, float rotation, float scale,
                              float duration, int z);
    // A layout effect in the static-effect layer.
    virtual void showStaticEffect(const char* file, const char* anim, const std::function<void()>& onEnd) = 0;

    // ---- the screen around the field (null when there is none)
    // The layer flights and coin effects are drawn in; the goal icon of goal
    // `targetIndex`, the moves counter and the coin counter they fly to.
    virtual engine::Node* getFlightLayer() = 0;
    virtual engine::Node* getTargetIconNode(int targetIndex) = 0;
    virtual engine::Node* getMovesNode() = 0;
    virtual engine::Node* getCoinNode() = 0;
    // Bonus coins have landed on the coin counter.
    virtual void onAddBonusCoin(int coins) = 0;

    // ---- start items
    // The booster of start-item slot n (0..2).
    virtual BoosterType getStartItemType(int slot) const = 0;
    // Takes one booster of the type from the player's stock; false (nothing taken)
    // when there is none.
    [[nodiscard]] virtual bool spendBooster(BoosterType type) = 0;

private:
    CandySprite* spawnElement(const CandyKind& kind);
    CandySprite* addNew(const CandyKind& kind, int row, int col, Board* b, int layerZ);
    void placeEffect(engine::Node* node, int layerZ, const engine::Vec2& pos, float rotation, float scale,
                     engine::FiniteTimeAction* action, int z);

protected:
    // The position in the field of an element centred on the cells it covers.
    engine::Vec2 getCenteredPos(const Board* b, int row, int col, const CandySprite* e) const;
    // Plays a layout effect's timeline once (the named animation when it has one,
    // else the whole timeline, else nothing); `end` runs when it has played.
    static void playLayoutOnce(engine::Node* node, engine::Timeline* timeline, const char* anim,
                               std::function<void()> end);

    // Not deleted through this interface: the play field's owner deletes it.
    ~BoardServices() = default;
};
