// The play field's service half: set-up of the layers and boards, enabling and
// showing boards, positions, placing elements, score labels and effects.
//
// Sections:
//   set-up and boards
//   positions
//   elements
//   feedback
#include "play/MatchGameLayer.h"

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

// Plays a layout effect's timeline once: the named animation when it has one,
// else the whole timeline; `end` runs when it has played.
void playOnce(engine::Node* node, engine::Timeline* timeline, const char* anim, std::function<void()> end) {
    if (!timeline) {
        node->runAction(engine::CallFunc::create(std::move(end)));
        return;
    }
    node->runAction(timeline);
    if (anim && *anim && timeline->hasAnimation(anim)) {
        timeline->setAnimationEndCallFunc(anim, std::move(end));
        timeline->play(anim, false);
    } else {
        timeline->setLastFrameCallFunc(std::move(end));
        timeline->gotoFrameAndPlay(0, false);
    }
}

}  // namespace

// ---- set-up and boards

MatchGameLayer* MatchGameLayer::create(Level* lv, PlaySceneInterface* playScene) {
    return engine::createObject<MatchGameLayer>(lv, playScene);
}

MatchGameLayer::~MatchGameLayer() { deleteBoards(); }

void MatchGameLayer::onEnter() {
    Layer::onEnter();
    staticEffects_->setPosition(convertToNodeSpace(engine::Vec2::ZERO));
}

void MatchGameLayer::deleteBoards() {
    for (CandySource* s : sources) delete s;
    sources.clear();
    for (Board* b : boards) {
        for (auto& r : b->cells)
            for (Cell* c : r)
                if (c) c->source = nullptr;
        delete b;
    }
    boards.clear();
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
    const int count = level->info.boards.count();
    for (int i = 0; i < count; ++i) {
        if (!level->info.boards[i]) return false;
        Board* b = new Board(*level->info.boards[i]);
        b->layer = this;
        boards.add(b);
    }
    for (int i = 0; i + 1 < count; ++i)
        if (boards[i]->link == 1) boards[i]->nextBoard = boards[i + 1];
    for (Board* b : boards)
        if (!b->initWithLevel(level)) return false;
    boardIndex = 0;
    board = boards.empty() ? nullptr : boards[0];
    return true;
}

int MatchGameLayer::getBoardIndex(const Board* b) const {
    for (int i = 0; i < boards.count(); ++i)
        if (boards[i] == b) return i;
    return -1;
}

// Showing and enabling visit the board's extent counted from row 0 and column 0
// (through its last used row and column), so that every existing cell is seen.
void MatchGameLayer::showBoard(Board* b, bool visible) {
    if (!b) return;
    for (int r = 0; r <= b->maxRow && r < kBoardRows; ++r)
        for (int c = 0; c <= b->maxCol && c < kBoardCols; ++c) {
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
    if (!b) return;
    for (int r = 0; r <= b->maxRow && r < kBoardRows; ++r)
        for (int c = 0; c <= b->maxCol && c < kBoardCols; ++c) {
            Cell* cell = b->getCell(r, c);
            if (!cell) continue;
            CandySprite* candy = b->getCandy(r, c);
            CandySprite* bottom = b->getBottomCandy(r, c);
            CandySprite* ground = b->getGroundCandy(r, c);
            pro::List<CandySprite*>& tops = b->getTopCandies(r, c);
            if (enable) {
                cell->onEnterBoard(b);
                if (cell->isSource && !cell->source) {
                    cell->source = new CandySource();
                    sources.add(cell->source);
                }
                if (cell->source && !cell->source->initWithCell(cell, b, level)) {
                    sources.remove(cell->source);
                    delete cell->source;
                    cell->source = nullptr;
                }
                for (CandySprite* e : {candy, bottom}) {
                    if (!e) continue;
                    e->onEnterBoard(b);
                    e->refresh(false);
                }
                for (CandySprite* top : tops) {
                    if (!top) continue;
                    top->onEnterBoard(b);
                    top->refresh(false);
                }
                if (ground) ground->onEnterBoard(b);
            } else {
                cell->onExitBoard();
                if (cell->source) {
                    sources.remove(cell->source);
                    delete cell->source;
                    cell->source = nullptr;
                }
                if (candy) candy->onExitBoard();
                if (bottom) bottom->onExitBoard();
                for (CandySprite* top : tops)
                    if (top) top->onExitBoard();
                if (ground) ground->onExitBoard();
                tops.clear();
            }
        }
    if (enable) {
        b->active = true;
        b->busyCount = 0;
    } else {
        b->active = false;
        ++b->busyCount;  // a disabled board stays locked
    }
}

engine::Vec2 MatchGameLayer::getBoardCenterPos(Board* b) const {
    const int index = getBoardIndex(b);
    if (!b || index < 0) return origin;
    const float col = static_cast<float>(b->minCol) + static_cast<float>(b->maxCol - b->minCol) * 0.5f;
    const float row = static_cast<float>(b->minRow) + static_cast<float>(b->maxRow - b->minRow) * 0.5f +
                      static_cast<float>(kBoardRowStride * index);
    return {origin.x + cellSize.width * col, origin.y - row * cellSize.height};
}

// ---- positions

engine::Vec2 MatchGameLayer::getCellPos(const Board* b, float row, float col) const {
    const int index = b ? getBoardIndex(b) : 0;
    const float stacked = static_cast<float>(kBoardRowStride * (index < 0 ? 0 : index)) + row;
    return {origin.x + cellSize.width * col, origin.y - stacked * cellSize.height};
}

engine::Vec2 MatchGameLayer::getCellWorldPos(const Board* b, const pro::IntVec2& pos) const {
    return layers_[kZCells]->convertToWorldSpace(
        getCellPos(b, static_cast<float>(pos.row), static_cast<float>(pos.col)));
}

pro::IntVec2 MatchGameLayer::fromPointToPos(const engine::Vec2& p) const {
    return {static_cast<int>(std::floor((origin.y - p.y) / cellSize.height + 0.5f)),
            static_cast<int>(std::floor((p.x - origin.x) / cellSize.width + 0.5f))};
}

pro::IntVec2 MatchGameLayer::fromPointToBoardPos(const engine::Vec2& p) const {
    pro::IntVec2 pos = fromPointToPos(p);
    pos.row -= kBoardRowStride * boardIndex;
    return pos;
}

engine::Node* MatchGameLayer::getLayer(int z) const {
    return z >= 0 && z < kLayerCount ? layers_[z] : nullptr;
}

// ---- elements

CandySprite* MatchGameLayer::spawnPlaced(const CandyKind& kind) {
    CandySprite* e = spawner->spawnCandySprite(kind, nullptr);
    if (!e) return nullptr;
    level->onGenerateNewCandy(kind);
    e->setScale(scale);
    return e;
}

engine::Vec2 MatchGameLayer::getCenteredPos(const Board* b, int row, int col, const CandySprite* e) const {
    const pro::IntVec2 size = e->getCandySize();
    return getCellPos(b, static_cast<float>(row) + static_cast<float>(size.row - 1) * 0.5f,
                      static_cast<float>(col) + static_cast<float>(size.col - 1) * 0.5f);
}

CandySprite* MatchGameLayer::addNewCandy(int row, int col, const CandyKind& kind, Board* b) {
    CandySprite* e = spawnPlaced(kind);
    if (!e) return nullptr;
    e->setPosition(getCenteredPos(b, row, col, e));
    layers_[kZCandies]->addChild(e);
    e->row = row;
    e->col = col;
    if (b) b->setCandy(row, col, e);
    GameTrace::created(row, col, e->kind);
    e->onEnterBoard(b);
    e->refresh(true);
    return e;
}

CandySprite* MatchGameLayer::addNewGroundCandy(int row, int col, const CandyKind& kind, Board* b) {
    CandySprite* e = spawnPlaced(kind);
    if (!e) return nullptr;
    e->setPosition(getCenteredPos(b, row, col, e));
    layers_[kZGrounds]->addChild(e);
    e->row = row;
    e->col = col;
    if (b) b->setGroundCandy(row, col, e);
    GameTrace::created(row, col, e->kind);
    e->onEnterBoard(b);
    return e;
}

CandySprite* MatchGameLayer::addNewBottomCandy(int row, int col, const CandyKind& kind, Board* b) {
    CandySprite* e = spawnPlaced(kind);
    if (!e) return nullptr;
    e->setPosition(getCellPos(b, static_cast<float>(row), static_cast<float>(col)));
    layers_[kZBottoms]->addChild(e);
    e->row = row;
    e->col = col;
    if (b) b->setBottomCandy(row, col, e);
    GameTrace::created(row, col, e->kind);
    e->onEnterBoard(b);
    if (kind.type == CandyType::Carpet || kind.type == CandyType::Bubble) {
        e->setScale(0.0f);
        e->runAction(engine::Sequence::create(engine::ScaleTo::create(0.5f, scale),
                                              engine::CallFunc::create([e] { e->refresh(true); })));
    }
    return e;
}

CandySprite* MatchGameLayer::addNewTopCandy(int row, int col, const CandyKind& kind, Board* b) {
    CandySprite* e = spawnPlaced(kind);
    if (!e) return nullptr;
    e->setPosition(getCellPos(b, static_cast<float>(row), static_cast<float>(col)));
    layers_[kZTops]->addChild(e);
    e->row = row;
    e->col = col;
    if (b) b->addTopCandy(row, col, e);
    GameTrace::created(row, col, e->kind);
    e->onEnterBoard(b);
    e->refresh(true);
    return e;
}

CandySprite* MatchGameLayer::addNewCurtainCandy(int row, int col, const CandyKind& kind, Board* b) {
    CandySprite* e = spawnPlaced(kind);
    if (!e) return nullptr;
    e->setPosition(getCellPos(b, static_cast<float>(row), static_cast<float>(col)));
    layers_[kZCurtains]->addChild(e);
    e->row = row;
    e->col = col;
    GameTrace::created(row, col, e->kind);
    e->onEnterBoard(b);
    e->refresh(true);
    return e;
}

void MatchGameLayer::addChildCandy(int row, int col, CandySprite* e, Board* b) {
    if (!e) return;
    e->setPosition(getCenteredPos(b, row, col, e));
    e->setScale(scale);
    if (e->getParent() != layers_[kZCandies]) {
        engine::RefPtr<CandySprite> keep = e;
        if (e->getParent()) e->removeFromParentAndCleanup(false);
        layers_[kZCandies]->addChild(e);
    }
    e->onEnterBoard(b);
    e->refresh(true);
}

void MatchGameLayer::addTopCandy(CandySprite* e, Board* b) {
    if (!e) return;
    engine::RefPtr<CandySprite> keep = e;
    if (e->getParent() != layers_[kZTops]) {
        if (e->getParent()) e->removeFromParentAndCleanup(false);
        layers_[kZTops]->addChild(e);
    }
    e->setPosition(getCellPos(b, static_cast<float>(e->row), static_cast<float>(e->col)));
    e->refresh(true);
}

// ---- feedback

void MatchGameLayer::showScoreLabel(int score, const engine::Vec2& pos, CandyColor color) {
    if (score <= 0) return;
    level->addScore(score);
    engine::Label* label = spawner->spawnScoreLabel(score, color);
    if (!label) return;
    label->stopAllActions();
    label->setPosition(pos);
    layers_[kZScores]->addChild(label);
    SpawnManager* pool = spawner;
    label->runAction(engine::Sequence::create(
        engine::Spawn::create(
            engine::EaseSineOut::create(engine::MoveBy::create(1.0f, {0.0f, cellSize.height})),
            engine::Sequence::create(engine::DelayTime::create(0.5f), engine::FadeOut::create(0.5f))),
        engine::CallFunc::create([label, pool] {
            label->removeFromParentAndCleanup(true);
            pool->returnScoreLabel(label);
        })));
}

engine::Node* MatchGameLayer::showEffect(const char* file, const std::function<void(engine::Node*)>& onCreate,
                                         const char* anim, const engine::Vec2& pos, float rotation,
                                         float effectScale, const std::function<void(engine::Node*)>& onEnd,
                                         int z) {
    if (!file) return nullptr;
    engine::Timeline* timeline = nullptr;
    engine::Node* node = engine::LayoutLoader::createNodeWithTimeline(file, &timeline);
    if (!node) return nullptr;
    if (onCreate) onCreate(node);
    node->setPosition(pos);
    node->setRotation(rotation);
    node->setScale(effectScale * scale);
    layers_[kZEffects]->addChild(node, z);
    playOnce(node, timeline, anim, [node, onEnd] {
        if (onEnd) onEnd(node);
        node->removeFromParentAndCleanup(true);
    });
    return node;
}

engine::Node* MatchGameLayer::showEffect(const char* file, const char* anim, const engine::Vec2& pos,
                                         float effectScale, const std::function<void(engine::Node*)>& onEnd,
                                         int z) {
    return showEffect(file, nullptr, anim, pos, 0.0f, effectScale, onEnd, z);
}

engine::Node* MatchGameLayer::showEffect(const char* file, const char* anim, const engine::Vec2& pos,
                                         float rotation, float effectScale,
                                         const std::function<void(engine::Node*)>& onEnd, int z) {
    return showEffect(file, nullptr, anim, pos, rotation, effectScale, onEnd, z);
}

void MatchGameLayer::showEffect(engine::Node* node, const engine::Vec2& pos, float rotation,
                                float effectScale, engine::FiniteTimeAction* action, int z) {
    if (!node) return;
    node->setPosition(pos);
    node->setRotation(rotation);
    node->setScale(effectScale * scale);
    layers_[kZEffects]->addChild(node, z);
    if (action) node->runAction(action);
}

void MatchGameLayer::showBelowEffect(engine::Node* node, const engine::Vec2& pos, float rotation,
                                     float effectScale, engine::FiniteTimeAction* action, int z) {
    if (!node) return;
    node->setPosition(pos);
    node->setRotation(rotation);
    node->setScale(effectScale * scale);
    layers_[kZBelowEffects]->addChild(node, z);
    if (action) node->runAction(action);
}

void MatchGameLayer::showParticle(const CandyKind& kind, const engine::Vec2& pos, float rotation,
                                  float effectScale, float duration, int z) {
    engine::Node* node = SpawnManager::createOneShowEffect(kind);
    if (!node) return;
    showEffect(node, pos, rotation, effectScale,
               engine::Sequence::create(engine::DelayTime::create(duration), engine::RemoveSelf::create()),
               z);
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
    playOnce(node, timeline, anim, [node, onEnd] {
        if (onEnd) onEnd();
        node->removeFromParentAndCleanup(true);
    });
}

void MatchGameLayer::showHighScoreEffect(int score) {
    const char* name = nullptr;
    int sound = 0;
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
    if (scene) scene->showBuiltinEffect(name, false, nullptr);
}
