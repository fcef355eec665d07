// The board's surroundings in a test, with no play field and no scene: what a
// board and its elements ask of the field around them, answered as the game does
// and recorded, so that rule tests build a level, swap, cascade and read the board
// without a MatchGameLayer.
//
// Nodes: a stage node stands for the field. It is entered by hand (so the actions
// and schedules of everything in it run whenever the director steps) and holds one
// child per field layer (BoardServices::LayerZ kZCells .. kZScores) and, at z 100,
// stand-ins for the screen around the field: the flight layer, the goal icons, the
// moves and the coin counter, at fixed points. Geometry is the game's: cells of
// gMatchDefCellSize from (0, 0), element scale 1, boards 12 rows apart.
//
// Ownership: the services own the level's boards and the candy sources of the
// enabled board, as the play field does, and delete them (the elements going back
// to their pools) before the stage; they do not own the level, which must outlive
// them. Effects are played as in the game; only the static-effect layer, which the
// play field keeps outside its layers, is recorded and ends at once.
//
//   Level level;  ...initWithText...
//   RecordingBoardServices services(&level);
//   ASSERT_TRUE(services.buildBoards());
//   Board* board = services.boards[0];
//   board->enable(true, services.sources);
//   // step the director; read services.scoreLabels, effects, spentBoosters ...
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardServices.h"
#include "level/CandyKind.h"
#include "support/List.h"

class CandySource;
class Level;

namespace testing_support {

// Nodes standing for the screen around the play field, children of `parent` at
// z 100 (held by the parent; the stand-ins keep a reference each until they go).
struct ScreenStandIns {
    explicit ScreenStandIns(engine::Node* parent);
    ~ScreenStandIns();
    ScreenStandIns(const ScreenStandIns&) = delete;
    ScreenStandIns& operator=(const ScreenStandIns&) = delete;
    engine::Node* targetIcon(int targetIndex) const;

    engine::Node* flightLayer = nullptr;
    engine::Node* targetIcons[3] = {};
    engine::Node* movesNode = nullptr;
    engine::Node* coinNode = nullptr;
};

class RecordingBoardServices : public BoardServices {
public:
    explicit RecordingBoardServices(Level* level);
    virtual ~RecordingBoardServices();
    RecordingBoardServices(const RecordingBoardServices&) = delete;
    RecordingBoardServices& operator=(const RecordingBoardServices&) = delete;

    // The level's boards, served by these services, linked and built (none
    // enabled); false when a board cannot be built.
    [[nodiscard]] bool buildBoards();

    // ---- what the board asks
    TurnState& turn() override;
    const engine::Size& getCellSize() const override { return cellSize; }
    float getElementScale() const override { return scale; }
    engine::Vec2 getCellPos(const Board* b, float row, float col) const override;
    engine::Node* getFieldNode() override { return stage_; }
    engine::Node* getLayer(int z) const override;
    Level* getLevel() const override { return level; }
    void showScoreLabel(int score, const engine::Vec2& pos, CandyColor color) override;
    using BoardServices::showEffect;
    engine::Node* showEffect(const char* file, const std::function<void(engine::Node*)>& onCreate,
                             const char* anim, const engine::Vec2& pos, float rotation, float scale,
                             const std::function<void(engine::Node*)>& onEnd, int z) override;
    void showParticle(const CandyKind& kind, const engine::Vec2& pos, float rotation, float scale,
                      float duration, int z) override;
    void showStaticEffect(const char* file, const char* anim, const std::function<void()>& onEnd) override;
    engine::Node* getFlightLayer() override { return screen->flightLayer; }
    engine::Node* getTargetIconNode(int targetIndex) override { return screen->targetIcon(targetIndex); }
    engine::Node* getMovesNode() override { return screen->movesNode; }
    engine::Node* getCoinNode() override { return screen->coinNode; }
    void onAddBonusCoin(int coins) override { bonusCoins += coins; }
    BoosterType getStartItemType(int slot) const override;
    [[nodiscard]] bool spendBooster(BoosterType type) override;

    // ---- the board's surroundings
    Level* level = nullptr;
    pro::List<Board*> boards;         // owned
    pro::List<CandySource*> sources;  // of the enabled board, owned
    engine::Size cellSize;            // points
    float scale = 1.0f;
    // Start-item slots 0..2 and the player's stock of each booster.
    BoosterType startItems[3] = {BoosterType::None, BoosterType::None, BoosterType::None};
    std::map<BoosterType, int> boosterStock;

    // ---- what was asked, in order
    struct ScoreLabel {
        int score;
        engine::Vec2 pos;
        CandyColor color;
    };
    std::vector<ScoreLabel> scoreLabels;     // each label shown (score > 0)
    std::vector<std::string> effects;        // layout effects: "file" or "file anim"
    std::vector<CandyKind> particles;        // destruction effects, by kind
    std::vector<std::string> staticEffects;  // static-layer effects, as effects
    std::vector<BoosterType> spentBoosters;  // each booster taken from the stock
    int bonusCoins = 0;

    std::unique_ptr<ScreenStandIns> screen;  // in the stage

private:
    engine::Node* stage_ = nullptr;  // held
    engine::Node* layers_[kZScores + 1] = {};
};

}  // namespace testing_support
