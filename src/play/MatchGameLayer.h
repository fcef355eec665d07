// The play field of one level: a layer inside the play scene that owns the
// level's boards and their candy sources, places every element on screen, and
// serves the boards what they ask of their surroundings (board/BoardServices.h:
// screen positions, new elements, score labels, one-shot effects, the start items). It also turns touches
// into swaps and taps and runs the main loop of play (explosions, refill, turn hooks, hints, game end, bonus
// phase).
//
// Ownership: the layer owns its boards and the candy sources of the enabled board
// and deletes them when it is destroyed. It does not own the level (the level
// manager does) or the scene around it (which owns the layer). Elements belong to
// the element pools; while shown, the layer's child layers hold them too.
//
// Counters: `turn().lockCount` (level/TurnState.h) holds the element animations that must end before touches
// are taken and the game end is tested; whoever raises it lowers it when its
// animation ends.
//
// Scene graph: a container node (at `origin`) holds one layer per kind of content,
// drawn in this order (z): cell plates and borders 0, grounds 1, floor elements 2,
// floor decorations 3, effects below candies 4, candies 5, overlays 6, curtains 7,
// walls and portal markers 8, effects 9, score labels 10. The static-effect layer
// is a direct child of the play field at z 11.
//
// Playing a level without a screen (tests; the simulator uses GamePlayScene):
//
//   HeadlessPlayScene screen(runningScene);            // play/HeadlessPlayScene.h
//   MatchGameLayer* field = MatchGameLayer::create(&level, &screen);
//   runningScene->addChild(field);
//   screen.startLevel(field, onOpened);               // as the play scene does
//   // step the director (1/60 s a frame): the boards are presented, the start
//   // goals banner closes after 2 s, the start items land, play state becomes 3.
//
// The game takes a move when isWaitingForInput() is true: state Playing, not
// paused or ended, the board settled (busyCount 0, checkQuiet(), no lockCount,
// no group waiting), no turn pending, and the level neither won nor out of moves
// (the game-end test would end it in the next frame). A move is a touch through the event dispatcher at the
// world points getTouchPoint(row, col) gives: begin on the cell, move at least
// half a cell towards the neighbour (the swap acts at once), end; a tap is a
// begin and an end on the same cell (a special needs two taps).
//
// Event trace (level/GameTrace.h): the field reports each judged move (the swap
// judgement after the tutorial check; a special's second tap judges 1) and each
// new turn with the moves left.
//
// The loop and the touch listener start when the field is on the running scene
// and its level has been started (startLevel), whichever comes last: a field
// that is never started (the play-field tests) runs no loop of its own.
//
// Definitions: MatchGameLayer.cpp (set-up, boards, positions, elements, feedback);
// MatchGameLayerFlow.cpp (level opening, board changes, main loop, turns, game
// end, bonus phase); MatchGameLayerTouch.cpp (touch input); MatchGameLayerBoosters.cpp.
#pragma once

#include <functional>
#include <string>

#include "board/BoardServices.h"
#include "engine/Scene.h"
#include "engine/Types.h"
#include "level/CandyKind.h"
#include "level/CandyTypes.h"
#include "level/TurnState.h"
#include "support/Grid.h"
#include "support/List.h"

namespace engine {
class Event;
class FiniteTimeAction;
class Touch;
}  // namespace engine

class Board;
class CandySource;
class CandySprite;
class Level;
class PlaySceneInterface;
class SpawnManager;
struct TutorialInfo;

// Where a score label of a destroyed element starts and how large it is drawn:
// small enough that the labels of a line leave gaps between them, and every other
// cell's label (by its cell's row + column) a little higher than its neighbours'.
// `pos` is the element's point in the container, `textWidth` the label's width at
// scale 1, `cell` the cell size (points).
struct ScoreLabelPlacement {
    engine::Vec2 start;
    float scale = 1.0f;
};
ScoreLabelPlacement placeScoreLabel(const engine::Vec2& pos, float textWidth, const engine::Size& cell);

class MatchGameLayer : public engine::Layer, public BoardServices {
public:
    // The layers' z values are BoardServices::LayerZ.
    static constexpr int kLayerCount = 11;
    // Boards are stacked downwards this many rows apart.
    static constexpr int kBoardRowStride = 12;

    // A play field for the level inside the scene (both not owned; the scene may
    // be null in tools that have no screen around the board). Null when the level
    // is null or its boards cannot be built.
    static MatchGameLayer* create(Level* level, PlaySceneInterface* scene);
    ~MatchGameLayer() override;
    // Puts the static-effect layer at the world origin once the field is placed.
    void onEnter() override;
    // Starts the loop and the touch listener when the level has been started.
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    // The main loop of play, once per frame (seconds).
    void update(float dt) override;

    // ---- set-up and boards
    // Fields and layers, then initLevel(); false without a level.
    [[nodiscard]] bool initWithLevel(Level* level, PlaySceneInterface* scene);
    // One Board per board layout of the level, linked and built; false when a
    // board cannot be built.
    [[nodiscard]] bool initLevel();
    // The opening: presents the boards from the last to the first, hides all but
    // the first, shows the start goals banner; when it has closed, state StartItems
    // and done() (the start items are placed by the loop, then Playing).
    void startLevel(const std::function<void()>& done);
    // Moves the container from the last board's centre to the first's, pausing
    // 0.5 s on each (1.0 s on the last when there are several), then done().
    void showAllBoards(const std::function<void()>& done);
    // Goes on to the next board (about 2 s of waits and a move, the current board
    // locked meanwhile); false when the current board is the last.
    bool changeBoard();
    // Shows or hides the cells and elements of the board's extent.
    void showBoard(Board* b, bool visible);
    // Enabling puts cells and elements on the board and creates the candy sources;
    // disabling takes them off, deletes the sources and leaves the board locked
    // (its busyCount raised).
    void enableBoard(Board* b, bool enable);
    engine::Vec2 getBoardCenterPos(Board* b) const;
    // Index of the board in `boards`, -1 when it is not one of them.
    int getBoardIndex(const Board* b) const;

    // ---- positions (row and column may be fractional)
    // Container coordinates of a cell position of board b (boards 12 rows apart).
    engine::Vec2 getCellPos(const Board* b, float row, float col) const override;
    // (getCellWorldPos, the same in world coordinates, is BoardServices's.)
    // The cell under a container point, rows counted over all boards.
    pro::IntVec2 fromPointToPos(const engine::Vec2& p) const;
    // The same on the current board.
    pro::IntVec2 fromPointToBoardPos(const engine::Vec2& p) const;

    // ---- elements: placing them is BoardServices's (a carpet or bubble floor grows
    // in from nothing over 0.5 s), from the pools at `scale`.
    Level* getLevel() const override { return level; }

    // ---- feedback
    // Adds the score to the level (the only way score reaches it) and shows a
    // label that springs up at placeScoreLabel's start, rises one cell in 1 s and
    // fades in its second half; nothing for score <= 0.
    void showScoreLabel(int score, const engine::Vec2& pos, CandyColor color) override;
    // Where a new label of that placement and unscaled text size starts so that it
    // covers no label still on screen (its own start when every nearby place is taken).
    engine::Vec2 clearOfLiveLabels(const ScoreLabelPlacement& placed, const engine::Size& text) const;
    // The one-shot effects are BoardServices's, in the container's effect layers.
    // A layout effect in the static-effect layer at (320, -320).
    void showStaticEffect(const char* file, const char* anim, const std::function<void()>& onEnd) override;
    // Praise for a big turn: 20000 "brilliant", 15000 "excellent", 10000 "luxurious".
    void showHighScoreEffect(int score);

    // ---- boosters and continues (called by the scene)
    bool canUseBooster(BoosterType type) const;
    bool useBooster(BoosterType type, CandySprite* t1, CandySprite* t2, std::function<void()> done);
    void applyStartItem(BoosterType type, int count);
    void onFailedContinue();

    // ---- turn hooks, game end, bonus phase, input and the main loop
    // The board's pre-turn phases; sets preTurnDone when they are all done.
    void onBeforeNewTurn();
    void onFirstTurnStart();
    // Praise for the last turn, one move spent, the five-left effect, the board's
    // turn-start hooks, the tutorial of the new turn.
    void onNewTurnStart();
    // On a settled board: a lost level tells the scene (true); a won one pays for
    // a scoring last move, shows the end banner and then starts the bonus phase
    // (true); otherwise false.
    bool checkGameEnd();
    // One step of the bonus phase on a settled board: specials first, then the
    // moves left into specials, then the end of bonus time 0.6 s later.
    void stepBonusTime(float dt);
    // Shows the tutorial step of turn `turnCount` through the scene, if the level
    // has one and the board can still make its move (else the step is dropped).
    void showTutorial();
    // Whether the board can make the move a swap or tap step shows (true for the
    // other steps).
    bool tutorialMovePossible(const TutorialInfo& step) const;
    // Gives up this turn's swap or tap step when the board, settled for the player,
    // can no longer make its move (the opening cascade, a refill or a reshuffle
    // moved the candies it shows): the step closes and every move is taken.
    void dropTutorialWithoutMove();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // ---- for tools and tests
    // The game takes a move now (see the top of this file).
    bool isWaitingForInput() const;
    // World point of the centre of cell (row, col) of the current board, where a
    // touch lands on that cell.
    engine::Vec2 getTouchPoint(int row, int col) const;

    // ---- the rest of the board's services (BoardServices.h)
    const engine::Size& getCellSize() const override { return cellSize; }
    float getElementScale() const override { return scale; }
    engine::Node* getFieldNode() override { return this; }
    engine::Node* getFlightLayer() override;
    engine::Node* getTargetIconNode(int targetIndex) override;
    engine::Node* getMovesNode() override;
    engine::Node* getCoinNode() override;
    void onAddBonusCoin(int coins) override;
    BoosterType getStartItemType(int slot) const override;
    [[nodiscard]] bool spendBooster(BoosterType type) override;

    // ---- layers
    engine::Node* getContainer() const { return container_; }
    // The container's layer of that z (kZCells .. kZScores).
    engine::Node* getLayer(int z) const override;
    engine::Node* getStaticEffectLayer() const { return staticEffects_; }
    PlaySceneInterface* getPlayScene() const { return scene; }
    // The scaled cell size (cellSize x scale).
    const engine::Size& getScaledCellSize() const { return scaledCellSize; }

    // ---- fields
    Level* level = nullptr;
    PlaySceneInterface* scene = nullptr;
    SpawnManager* spawner = nullptr;
    pro::List<Board*> boards;  // owned
    Board* board = nullptr;    // the current board
    int boardIndex = 0;
    pro::List<CandySource*> sources;  // of the enabled board, owned
    // Where the level is: being set up, its boards presented, the start items being
    // placed, in play, or in the bonus phase after it was won (in this order).
    enum class PlayState { SetUp, PresentingBoards, StartItems, Playing, BonusTime };
    PlayState state = PlayState::SetUp;
    bool startItemsDone = false;
    engine::Size cellSize;  // points
    float scale = 1.0f;     // element scale
    engine::Size scaledCellSize;
    engine::Vec2 origin;  // cell (0, 0) in the container
    // The turn state the board rules share with the field; the level owns it.
    TurnState& turn() override;
    const TurnState& turn() const;
    bool turnPending = false;
    bool preTurnDone = false;
    bool boosterMode = false;
    float tickTimer = 0.0f;
    float hintTimer = 0.0f;
    float bonusTimer = 0.0f;
    engine::Vec2 touchStart;
    pro::IntVec2 startCell;
    CandySprite* selected = nullptr;
    CandySprite* lastTapped = nullptr;
    pro::IntVec2 target;

    // A board that can go on no more ends the level instead of spinning for ever:
    // kMaxShufflesWithoutMove reshuffles in a row that leave no move, or more than
    // kMaxCascadeWaves explosion waves or kMaxUnsettledSeconds of play without the
    // board once waiting for the player (slow waves, such as fireworks that fly).
    // All are far beyond any real game (bot games of every shipped level never
    // reshuffled twice in a row, cascaded past 15 waves or went 12 s unsettled);
    // the level is lost, with no offer of extra moves, and stuckReason says why
    // (empty while playing).
    static constexpr int kMaxShufflesWithoutMove = 10;
    static constexpr int kMaxCascadeWaves = 200;
    static constexpr float kMaxUnsettledSeconds = 120.0f;
    int shufflesWithoutMove = 0;    // reshuffles since a move last existed
    int cascadeWaves = 0;           // explosion waves since the board last waited
    float unsettledSeconds = 0.0f;  // game seconds since the board last waited
    std::string stuckReason;

protected:
    ENGINE_ALLOW_CREATE;
    MatchGameLayer() = default;
    bool init(Level* level, PlaySceneInterface* scene) { return initWithLevel(level, scene); }

private:
    void deleteBoards();
    // ---- flow (MatchGameLayerFlow.cpp)
    void startLoop();
    // Ends the level as lost for a board that cannot go on (see stuckReason).
    void endStuck(const std::string& why);
    // The end banner has closed: state BonusTime and bonus time begins.
    void startBonusTime();
    // The bonus step that turns the moves left into specials; false when no
    // plain candy is there to take one.
    bool convertMovesLeft(int moves);
    // ---- touch (MatchGameLayerTouch.cpp)
    // True when the global play conditions refuse touches now (paused, ended,
    // not playing, an element animation holding lockCount).
    bool touchesRefused() const;
    // A swipe or tap became a move: the turn begins.
    void registerMove();
    void clearSelection();

    bool entered_ = false;      // the entry transition has finished
    bool started_ = false;      // startLevel has been called
    bool loopRunning_ = false;  // update scheduled, touch listener added
    bool bonusEnding_ = false;  // the 0.6 s before bonus time ends is running

    engine::Node* container_ = nullptr;
    engine::Node* layers_[kLayerCount] = {};
    engine::Node* staticEffects_ = nullptr;
};
