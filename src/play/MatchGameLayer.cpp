// The play field's service half: set-up of the layers and boards, enabling and
// showing boards, positions, placing elements, score labels and effects.
//
// Sections:
//   set-up and boards
//   positions
//   elements (placing them is BoardServices.cpp's)
//   feedback (the one-shot effects are BoardServices.cpp's)
#include "play/MatchGameLayer.h"

#include <algorithm>
#include <cmath>

#include "board/Board.h"
#include "board/CandySource.h"
#include "board/Cell.h"
#include "candies/CandySprite.h"
#include "candies/SpawnManager.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "level/GameTrace.h"
#include "level/Level.h"
#include "play/PlaySceneInterface.h"
#include "support/SoundManager.h"

namespace {

// Score labels: the font's figures are drawn for a 90-point cell, so a label of
// three figures at full size fills a whole 75-point cell and the labels of a line
// run into one string. Each label is shrunk to fit most of its cell, and every
// other cell's label starts a little higher, so that neighbours stay apart.
constexpr float kScoreLabelScale = 0.7f;
constexpr float kScoreLabelWidthShare = 0.8f;
constexpr float kScoreLabelStagger = 0.28f;  // cell heights
// A label starts a little smaller and springs to its size.
constexpr float kScoreLabelPop = 0.6f;
constexpr float kScoreLabelPopSeconds = 0.15f;
// How far above its start a new label must find no other (cell heights).
constexpr float kScoreLabelReach = 0.5f;
// A label faded below this opacity no longer keeps new labels from its place.
constexpr uint8_t kScoreLabelFaded = 128;

}  // namespace

ScoreLabelPlacement placeScoreLabel(const engine::Vec2& pos, float textWidth, const engine::Size& cell) {
    ScoreLabelPlacement placed;
    placed.scale = kScoreLabelScale;
    if (textWidth > 0.0f)
        placed.scale = std::min(placed.scale, kScoreLabelWidthShare * cell.width / textWidth);
    const int col = static_cast<int>(std::floor(pos.x / cell.width + 0.5f));
    const int row = static_cast<int>(std::floor(-pos.y / cell.height + 0.5f));
    placed.start = pos;
    if (((row + col) & 1) != 0) placed.start.y += kScoreLabelStagger * cell.height;
    return placed;
}

// ---- set-up and boards

MatchGameLayer* MatchGameLayer::create(Level* lv, PlaySceneInterface* playScene) {
    return engine::createObject<MatchGameLayer>(lv, playScene);
}

MatchGameLayer::~MatchGameLayer() { deleteBoards(); }

void MatchGameLayer::onEnter() {
    Layer::onEnter();
    // Puts the node where the world's zero point falls in this layer, which cancels the layer's
    // own offset. initWithLevel does the same, but create runs it before the layer can have a
    // parent, so the final place is known only here.
    staticEffects_->setPosition(convertToNodeSpace(engine::Vec2::ZERO));
}

void MatchGameLayer::deleteBoards() {
    Board::deleteBoards(boards, sources);
    board = nullptr;
}

TurnState& MatchGameLayer::turn() { return level->turn; }
const TurnState& MatchGameLayer::turn() const { return level->turn; }

engine::Node* MatchGameLayer::getFlightLayer() { return scene ? scene->getFlightLayer() : nullptr; }
engine::Node* MatchGameLayer::getTargetIconNode(int targetIndex) {
    return scene ? scene->getTargetIconNode(targetIndex) : nullptr;
}
engine::Node* MatchGameLayer::getMovesNode() { return scene ? scene->getMovesNode() : nullptr; }
engine::Node* MatchGameLayer::getCoinNode() { return scene ? scene->getCoinNode() : nullptr; }
void MatchGameLayer::onAddBonusCoin(int coins) {
    if (scene) scene->onAddBonusCoin(coins);
}

bool MatchGameLayer::initWithLevel(Level* lv, PlaySceneInterface* playScene) {
    if (!Layer::init() || !lv) return false;
    level = lv;
    scene = playScene;
    spawner = SpawnManager::getInstance();
    cellSize = gMatchDefCellSize;
    scale = 1.0f;
    scaledCellSize = cellSize * scale;
    origin = engine::Vec2::ZERO;
    state = PlayState::SetUp;
    startItemsDone = false;
    tickTimer = hintTimer = bonusTimer = 0.0f;
    turn() = TurnState{};  // a new game of the level
    turnPending = preTurnDone = false;
    boosterMode = false;
    selected = lastTapped = nullptr;

    container_ = engine::Node::create();
    addChild(container_, 0, "container");
    static const char* const kNames[kLayerCount] = {"cells",         "grounds", "bottoms", "decorations",
                                                    "below_effects", "candies", "tops",    "curtains",
                                                    "walls",         "effects", "scores"};
    for (int z = 0; z < kLayerCount; ++z) {
        layers_[z] = engine::Node::create();
        container_->addChild(layers_[z], z, kNames[z]);
    }
    staticEffects_ = engine::Node::create();
    staticEffects_->setPosition(convertToNodeSpace(engine::Vec2::ZERO));
    addChild(staticEffects_, kZStaticEffects, "static_effects");
    return initLevel();
}

bool MatchGameLayer::initLevel() {
    deleteBoards();
    if (!Board::buildBoards(level, this, boards)) return false;
    boardIndex = 0;
    board = boards.empty() ? nullptr : boards[0];
    return true;
}

// Compares pointers. Null or an unlisted board gives -1, which getCellPos treats as the first
// board and getBoardCenterPos answers with origin.
int MatchGameLayer::getBoardIndex(const Board* b) const {
    for (int i = 0; i < boards.count(); ++i)
        if (boards[i] == b) return i;
    return -1;
}

// Showing visits the board's extent counted from row 0 and column 0 (through its
// last used row and column), so that every existing cell is seen.
void MatchGameLayer::showBoard(Board* b, bool visible) {
    if (!b) return;
    for (int r = 0; r <= b->info.maxRow && r < kBoardRows; ++r)
        for (int c = 0; c <= b->info.maxCol && c < kBoardCols; ++c) {
            Cell* cell = b->getCell(r, c);
            if (!cell) continue;
            cell->setVisible(visible);
            auto show = [visible](CandySprite* e) {
                if (!e) return;
                e->setVisible(visible);
                if (visible) e->refresh(false);
            };
            show(b->getCandy(r, c));
            show(b->getBottomCandy(r, c));
            for (CandySprite* top : b->getTopCandies(r, c)) show(top);
        }
}

void MatchGameLayer::enableBoard(Board* b, bool enable) {
    if (b) b->enable(enable, sources);
}

engine::Vec2 MatchGameLayer::getBoardCenterPos(Board* b) const {
    const int index = getBoardIndex(b);
    if (!b || index < 0) return origin;
    const float col =
        static_cast<float>(b->info.minCol) + static_cast<float>(b->info.maxCol - b->info.minCol) * 0.5f;
    const float row = static_cast<float>(b->info.minRow) +
                      static_cast<float>(b->info.maxRow - b->info.minRow) * 0.5f +
                      static_cast<float>(kBoardRowStride * index);
    return {origin.x + cellSize.width * col, origin.y - row * cellSize.height};
}

// ---- positions

engine::Vec2 MatchGameLayer::getCellPos(const Board* b, float row, float col) const {
    const int index = b ? getBoardIndex(b) : 0;
    // Boards are stacked downwards in one row count: row 3 of the second board counts as
    // kBoardRowStride + 3. A null or unlisted board is taken as the first. Rows grow downwards
    // while y grows upwards, hence the subtraction below. Fractions are allowed; getCenteredPos
    // relies on them.
    const float stacked = static_cast<float>(kBoardRowStride * (index < 0 ? 0 : index)) + row;
    return {origin.x + cellSize.width * col, origin.y - stacked * cellSize.height};
}

pro::IntVec2 MatchGameLayer::fromPointToPos(const engine::Vec2& p) const {
    // Adding 0.5 before floor picks the nearest cell centre: with cells 70 wide, a point 34 right
    // of origin gives column 0 and one 36 right gives 1. Floor matters for points outside: 40 to
    // the left gives -1, where a plain cast would give 0. The result is not limited to the grid,
    // so callers must check it.
    return {static_cast<int>(std::floor((origin.y - p.y) / cellSize.height + 0.5f)),
            static_cast<int>(std::floor((p.x - origin.x) / cellSize.width + 0.5f))};
}

pro::IntVec2 MatchGameLayer::fromPointToBoardPos(const engine::Vec2& p) const {
    pro::IntVec2 pos = fromPointToPos(p);
    // Takes back the stacking done by getCellPos, for the current board only: with boardIndex 1,
    // row kBoardRowStride + 3 becomes 3, and a point on the first board gets a negative row.
    pos.row -= kBoardRowStride * boardIndex;
    return pos;
}

engine::Node* MatchGameLayer::getLayer(int z) const {
    return z >= 0 && z < kLayerCount ? layers_[z] : nullptr;
}

// ---- elements

// ---- feedback

engine::Vec2 MatchGameLayer::clearOfLiveLabels(const ScoreLabelPlacement& placed,
                                               const engine::Size& text) const {
    // In a cascade the next wave's labels start where the last wave's are still
    // rising: the new one takes the first of a few places near its cell where it
    // covers none of them, or its own place when every one is taken.
    const engine::Size size(text.width * placed.scale, text.height * placed.scale);
    const float h = cellSize.height;
    const engine::Vec2 tries[] = {{0.0f, 0.0f}, {0.0f, -0.4f * h}, {0.0f, 0.45f * h}, {0.0f, -0.8f * h}};
    for (const engine::Vec2& shift : tries) {
        const engine::Vec2 at = placed.start + shift;
        // Its box over the next moments: a young label climbs fast while an older
        // one above it has slowed down, so the box reaches half a cell higher.
        const engine::Rect box(at.x - size.width * 0.5f, at.y - size.height * 0.5f, size.width,
                               size.height + kScoreLabelReach * h);
        bool clear = true;
        for (const engine::Node* live : layers_[kZScores]->getChildren())
            if (live->getOpacity() >= kScoreLabelFaded && live->getBoundingBox().intersectsRect(box))
                clear = false;
        if (clear) return at;
    }
    return placed.start;
}

void MatchGameLayer::showScoreLabel(int score, const engine::Vec2& pos, CandyColor color) {
    if (score <= 0) return;
    level->addScore(score);
    engine::Label* label = spawner->spawnScoreLabel(score, color);
    if (!label) return;
    label->stopAllActions();
    ScoreLabelPlacement placed = placeScoreLabel(pos, label->getContentSize().width, cellSize);
    placed.start = clearOfLiveLabels(placed, label->getContentSize());
    label->setPosition(placed.start);
    label->setScale(placed.scale * kScoreLabelPop);
    layers_[kZScores]->addChild(label);
    SpawnManager* pool = spawner;
    label->runAction(engine::Sequence::create(
        engine::Spawn::create(
            engine::EaseSineOut::create(engine::MoveBy::create(1.0f, {0.0f, cellSize.height})),
            engine::EaseBackOut::create(engine::ScaleTo::create(kScoreLabelPopSeconds, placed.scale)),
            engine::Sequence::create(engine::DelayTime::create(0.5f), engine::FadeOut::create(0.5f))),
        engine::CallFunc::create([label, pool] {
            label->removeFromParentAndCleanup(true);
            pool->returnScoreLabel(label);
        })));
}

void MatchGameLayer::showStaticEffect(const char* file, const char* anim,
                                      const std::function<void()>& onEnd) {
    if (!file) return;
    engine::Timeline* timeline = nullptr;
    engine::Node* node = engine::LayoutLoader::createNodeWithTimeline(file, &timeline);
    if (!node) {
        if (onEnd) onEnd();
        return;
    }
    node->setPosition(320.0f, -320.0f);
    staticEffects_->addChild(node);
    playLayoutOnce(node, timeline, anim, [node, onEnd] {
        if (onEnd) onEnd();
        node->removeFromParentAndCleanup(true);
    });
}

void MatchGameLayer::showHighScoreEffect(int score) {
    const char* name = nullptr;
    int sound = 0;
    // Tested from the top down, so a score gets the highest word it reaches: 15000 gives
    // excellent, 14999 luxurious, and 9999 neither word nor sound.
    if (score >= 20000) {
        name = "brilliant";
        sound = 74;
    } else if (score >= 15000) {
        name = "excellent";
        sound = 75;
    } else if (score >= 10000) {
        name = "luxurious";
        sound = 76;
    }
    if (!name) return;
    pro::SoundManager::playEffectSound(sound);
    // Shown without waiting and without a callback. When there is no scene, the sound alone is
    // played.
    if (scene) scene->showBuiltinEffect(name, false, nullptr);
}
