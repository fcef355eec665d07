/*
 * Builds a small node tree in place of the play field, answers a board's questions from that tree
 * and the level, and logs requests in vectors for tests to read. Boards must be built before
 * getCellPos can tell them apart, since it goes by their place in the board list. Score labels and
 * boosters change the level's score or the stock as well as the log. Layout effects and particles
 * are logged and then passed on to the base class.
 */
#include "board/RecordingBoardServices.h"

#include "board/Board.h"
#include "board/CandySource.h"
#include "candies/CandySprite.h"
#include "candies/SpawnManager.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "level/Level.h"

namespace testing_support {

namespace {

constexpr int kBoardRowStride = 12;  // as the play field stacks its boards

}  // namespace

// ---- the screen's stand-ins

ScreenStandIns::ScreenStandIns(engine::Node* parent) {
    // The extra retain keeps the raw pointers valid even if a node is detached from the parent;
    // the destructor gives that reference back.
    auto make = [parent](const char* name, float x, float y) {
        engine::Node* n = engine::Node::create();
        n->setName(name);
        n->setPosition(x, y);
        n->retain();
        if (parent) parent->addChild(n, 100);
        return n;
    };
    flightLayer = make("flight_layer", 0.0f, 0.0f);
    movesNode = make("moves", 100.0f, 650.0f);
    coinNode = make("coins", 1200.0f, 650.0f);
    for (int i = 0; i < 3; ++i)
        targetIcons[i] = make("target_icon", 200.0f + 100.0f * static_cast<float>(i), 650.0f);
}

ScreenStandIns::~ScreenStandIns() {
    // Detaching comes first, while the struct's own reference still keeps the node alive.
    for (engine::Node* n :
         {flightLayer, movesNode, coinNode, targetIcons[0], targetIcons[1], targetIcons[2]}) {
        n->removeFromParentAndCleanup(true);
        n->release();
    }
}

engine::Node* ScreenStandIns::targetIcon(int targetIndex) const {
    return targetIndex >= 0 && targetIndex < 3 ? targetIcons[targetIndex] : nullptr;
}

// ---- the services

RecordingBoardServices::RecordingBoardServices(Level* forLevel)
    : level(forLevel), cellSize(gMatchDefCellSize) {
    stage_ = engine::Node::create();
    stage_->setName("stage");
    stage_->retain();
    // Layers are held only as children of the stage, and the array is indexed directly by z.
    for (int z = kZCells; z <= kZScores; ++z) {
        layers_[z] = engine::Node::create();
        stage_->addChild(layers_[z], z);
    }
    screen = std::make_unique<ScreenStandIns>(stage_);
    stage_->onEnter();  // runs like a node on the running scene
}

RecordingBoardServices::~RecordingBoardServices() {
    // The boards go first: they hand their elements back to the pools and may
    // still look at the level.
    Board::deleteBoards(boards, sources);
    // Reset by hand because members are destroyed only after this body, when the stage has already
    // been released.
    screen.reset();
    stage_->onExit();
    stage_->cleanup();
    stage_->release();
}

bool RecordingBoardServices::buildBoards() { return Board::buildBoards(level, this, boards); }

TurnState& RecordingBoardServices::turn() { return level->turn; }

engine::Vec2 RecordingBoardServices::getCellPos(const Board* b, float row, float col) const {
    // A null or unlisted board counts as the first one. For row 2, column 3 of the second board,
    // stacked is 12 + 2 = 14, giving (3 * width, -14 * height).
    const int index = b ? boards.indexOf(const_cast<Board*>(b)) : 0;
    const float stacked = static_cast<float>(kBoardRowStride * (index < 0 ? 0 : index)) + row;
    return {cellSize.width * col, -stacked * cellSize.height};
}

engine::Node* RecordingBoardServices::getLayer(int z) const {
    return z >= kZCells && z <= kZScores ? layers_[z] : nullptr;
}

void RecordingBoardServices::showScoreLabel(int score, const engine::Vec2& pos, CandyColor color) {
    if (score <= 0) return;
    level->addScore(score);
    scoreLabels.push_back({score, pos, color});
}

engine::Node* RecordingBoardServices::showEffect(const char* file,
                                                 const std::function<void(engine::Node*)>& onCreate,
                                                 const char* anim, const engine::Vec2& pos, float rotation,
                                                 float effectScale,
                                                 const std::function<void(engine::Node*)>& onEnd, int z) {
    // An empty animation name is logged like a null one, without a trailing space.
    if (file) effects.push_back(anim && *anim ? std::string(file) + " " + anim : std::string(file));
    return BoardServices::showEffect(file, onCreate, anim, pos, rotation, effectScale, onEnd, z);
}

void RecordingBoardServices::showParticle(const CandyKind& kind, const engine::Vec2& pos, float rotation,
                                          float effectScale, float duration, int z) {
    particles.push_back(kind);
    BoardServices::showParticle(kind, pos, rotation, effectScale, duration, z);
}

void RecordingBoardServices::showStaticEffect(const char* file, const char* anim,
                                              const std::function<void()>& onEnd) {
    if (!file) return;
    staticEffects.push_back(anim && *anim ? std::string(file) + " " + anim : std::string(file));
    // The end callback runs before this call returns; with a null file it does not run.
    if (onEnd) onEnd();
}

BoosterType RecordingBoardServices::getStartItemType(int slot) const {
    return slot >= 0 && slot < 3 ? startItems[slot] : BoosterType::None;
}

bool RecordingBoardServices::spendBooster(BoosterType type) {
    // Using find avoids adding an entry for an unstocked type. With a stock of 1, the first call
    // succeeds and the second returns false, logging nothing.
    auto it = boosterStock.find(type);
    if (it == boosterStock.end() || it->second <= 0) return false;
    --it->second;
    spentBoosters.push_back(type);
    return true;
}

}  // namespace testing_support
