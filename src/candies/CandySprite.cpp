// The element base: kind and picture, the base answers of the rule queries, the
// board layers, movement along recorded paths with the landing bounce, and the
// borders of connected areas. The destroy pipeline lives in CandyDestroy.cpp.
//
// Sections:
//   life and picture
//   queries
//   board and layers
//   movement
//   borders and animations
#include "candies/CandySprite.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "board/Board.h"
#include "board/BoardServices.h"
#include "board/BorderSprite.h"
#include "board/Cell.h"
#include "candies/SpawnManager.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "engine/LayoutLoader.h"
#include "engine/Sprite.h"
#include "engine/Timeline.h"
#include "level/Level.h"
#include "support/Util.h"

namespace {

// Seconds a fall waits after landing before the bounce starts.
constexpr float kBounceDelay = 0.05f;
// Draw order of an overlay riding on its falling candy.
constexpr int kCarriedTopZ = 1000;

bool isBorderedType(CandyType t) { return t == CandyType::Bubble || t == CandyType::Carpet; }

// The picture name of a kind, formatted once per kind: elements coming back from
// their pools ask for the same few names over and over.
struct KindHash {
    size_t operator()(const CandyKind& k) const {
        const auto bits = (static_cast<uint64_t>(static_cast<uint32_t>(toInt(k.type))) << 40) ^
                          (static_cast<uint64_t>(static_cast<uint32_t>(toInt(k.color))) << 32) ^
                          (static_cast<uint64_t>(static_cast<uint32_t>(k.level)) << 8) ^
                          static_cast<uint64_t>(static_cast<uint32_t>(k.extra));
        return std::hash<uint64_t>{}(bits);
    }
};
const std::string& frameNameOf(const CandyKind& kind) {
    static std::unordered_map<CandyKind, std::string, KindHash> names;
    auto it = names.find(kind);
    if (it == names.end()) it = names.emplace(kind, getCandySpriteFrameName(kind)).first;
    return it->second;
}

bool endsWithCsb(const std::string& name) {
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".csb") == 0;
}

// Artwork of these types is drawn for a larger cell.
float layoutDivisor(CandyType t) {
    switch (t) {
        case CandyType::Candle:
        case CandyType::Table:
        case CandyType::BlockArea:
            return 100.0f;
        default:
            return 90.0f;
    }
}

// The rail piece start animation of trains and wagons; null when the piece has none.
const char* railAnimation(int road) {
    switch (road) {
        case 1:
            return "Left";
        case 3:
            return "Up";
        case 9:
        case 11:
            return "LeftUp";
        case 10:
        case 12:
            return "RightUp";
        default:
            return nullptr;
    }
}

}  // namespace

// ---- life and picture

CandySprite* CandySprite::create() { return engine::createObject<CandySprite>(); }
CandySprite::CandySprite() = default;
CandySprite::~CandySprite() = default;
bool CandySprite::init() { return Node::init(); }

bool CandySprite::initWithKind(const CandyKind& k, Board* b) {
    kind = k;
    board = b;
    state = ElementState::Off;
    row = col = -1;
    detached = false;
    skipNextHit = false;
    path.clear();
    pendingDestroys = 0;
    destroying = false;
    function = CandyFunction::None;
    carriedTop = nullptr;
    returned_ = false;
    lifeOver_ = false;
    exitedBoard_ = nullptr;
    // A pooled element may have been faded out by its last fall or burst.
    setOpacity(255);
    if (body) {
        body->removeFromParentAndCleanup(true);
        body = nullptr;
    }
    timeline = nullptr;
    imageName.clear();
    updateImage();
    return true;
}

engine::Size CandySprite::getBoardCellSize() const {
    return board && board->layer ? board->layer->getCellSize() : gMatchDefCellSize;
}

float CandySprite::getLayerScale() const {
    return board && board->layer ? board->layer->getElementScale() : 1.0f;
}

void CandySprite::updateImage() {
    const int t = toInt(kind.type);
    if (kind.color == CandyColor::None && ((t >= 1 && t <= 7) || kind.type == CandyType::Firework)) {
        if (kind.type == CandyType::Firework) {
            kind.color = CandyColor::Firework;
        } else if (Level* lv = board && board->level ? board->level : Level::getCurrent()) {
            kind.color = lv->getRandomColor(CandyColor::None, CandyColor::None);
        }
    }
    imageName = frameNameOf(kind);
    imageDivisor = 90.0f;
    if (imageName.empty()) {
        if (body) {
            body->removeFromParentAndCleanup(true);
            body = nullptr;
        }
        timeline = nullptr;
        return;
    }
    if (!endsWithCsb(imageName)) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(body)) {
            (void)sprite->setSpriteFrame(imageName);  // a missing frame shows the placeholder, logged
        } else {
            if (body) body->removeFromParentAndCleanup(true);
            timeline = nullptr;
            body = engine::Sprite::createWithSpriteFrameName(imageName);
            addChild(body, 0, "body");
        }
        setBodyScale();
        return;
    }
    if (body) {
        // A layout body stays; families that change it do so on its children. The
        // body is scaled for a 90-unit cell again, whatever it was first drawn for.
        setBodyScale();
        return;
    }
    if (isBorderedType(kind.type)) {
        BorderSprite* border = kind.type == CandyType::Bubble
                                   ? static_cast<BorderSprite*>(BorderSprite2x::create(imageName))
                                   : static_cast<BorderSprite*>(BorderSprite2::create(imageName));
        imageDivisor = kind.type == CandyType::Bubble ? 92.0f : 100.0f;
        if (!border) return;  // the document is missing; the loader has said so
        border->setBorder(255);
        body = border;
        addChild(body, 0, "body");
        setBodyScale();
        return;
    }
    // A missing document shows the placeholder (the loader logs it once).
    engine::Timeline* loaded = nullptr;
    engine::Node* root = engine::LayoutLoader::createNodeOrPlaceholder(imageName, &loaded);
    timeline = loaded;
    // The element shows the document's "body"; a document without one is shown whole.
    engine::RefPtr<engine::Node> keepRoot = root;
    engine::Node* picture = root->getChildByName("body");
    if (!picture) picture = root;
    engine::RefPtr<engine::Node> keep = picture;
    if (picture != root) picture->removeFromParentAndCleanup(false);
    body = picture;
    body->setName("body");
    addChild(body, 0, "body");
    if (timeline) body->runAction(timeline.get());
    imageDivisor = layoutDivisor(kind.type);
    playStartAnimation();
    setBodyScale();
}

void CandySprite::playStartAnimation() {
    switch (kind.type) {
        case CandyType::Balloon: {
            const std::string picture =
                "match/images/candy/balloon_" + std::to_string(toInt(kind.color)) + ".png";
            if (engine::Node* main = pro::Util::getChildByName(body, "main"))
                if (auto* ball = dynamic_cast<engine::Sprite*>(pro::Util::getChildByName(main, "ball")))
                    (void)ball->setSpriteFrame(picture);
            playAnim("normal", true, nullptr);
            break;
        }
        case CandyType::Paperbox:
        case CandyType::Paperbox2:
            if (kind.level == 1)
                playAnim(kind.type == CandyType::Paperbox ? "extra1_nobear" : "extra1_withbear", true,
                         nullptr);
            else
                playAnim("extra" + std::to_string(kind.level), true, nullptr);
            break;
        case CandyType::Train:
        case CandyType::Wagon:
            if (const char* anim = railAnimation(kind.level)) playAnim(anim, false, nullptr);
            break;
        case CandyType::Firework:
            playAnim("spawn", false, nullptr);
            break;
        default:
            playAnim("spawn", false, [this] { playAnim("normal", true, nullptr); });
            break;
    }
}

void CandySprite::setBodyScale() {
    if (!body) return;
    body->setPosition(engine::Vec2::ZERO);
    body->setScale(gMatchDefCellSize.width / imageDivisor, gMatchDefCellSize.height / imageDivisor);
}

// ---- queries

pro::IntVec2 CandySprite::getCandySize() const { return pro::IntVec2::ONE; }
bool CandySprite::isExplodable() const { return true; }
bool CandySprite::isSinglyExplodable() const { return false; }
bool CandySprite::isMatchable() const { return false; }
bool CandySprite::isMovable() const { return false; }
bool CandySprite::isExplodableByNeighbor(ExplosionReason, CandyColor) const { return false; }
bool CandySprite::isEffectiveToNeighbors() const { return false; }
bool CandySprite::isConveyable() const { return true; }
bool CandySprite::isLinearBlockable() const { return false; }
bool CandySprite::isBottomCoverable() const { return false; }
bool CandySprite::isBottomLayer() const { return toInt(kind.type) >= 45 && toInt(kind.type) <= 47; }
bool CandySprite::isTopLayer() const { return toInt(kind.type) >= 48 && toInt(kind.type) <= 50; }

bool CandySprite::needsTargetAction() const {
    if (!isCandyLayer() || isSpecialType(kind.type)) return false;
    const Level* lv = board ? board->level : nullptr;
    return lv && lv->getAcceptableTarget(kind, true) != -1;
}

// ---- board and layers

void CandySprite::onEnterBoard(Board* b) {
    state = ElementState::Idle;
    board = b;
    exitedBoard_ = nullptr;
}

void CandySprite::onExitBoard() {
    if (board) exitedBoard_ = board;
    state = ElementState::Off;
    board = nullptr;
}

void CandySprite::onAttach() {}
void CandySprite::onDetach() {}
void CandySprite::onAfterDestroy() {}

bool CandySprite::onTurnHook(TurnHook /*hook*/) { return false; }

Cell* CandySprite::getCell() const { return board ? board->getCell(row, col) : nullptr; }

void CandySprite::putOnBoard(int r, int c) {
    row = r;
    col = c;
    const int t = toInt(kind.type);
    if (t == 44 || t == 51 || t == 52) return;
    if (board) {
        if (isBottomLayer()) {
            board->setBottomCandy(r, c, this);
        } else if (isTopLayer()) {
            board->addTopCandy(r, c, this);
            onAttach();
        } else if (isCandyLayer()) {
            board->setCandy(r, c, this);
        }
    }
    state = ElementState::Idle;
}

void CandySprite::putOffBoard() {
    if (board) {
        if (isBottomLayer()) {
            if (board->getBottomCandy(row, col) == this) board->setBottomCandy(row, col, nullptr);
        } else if (isTopLayer()) {
            onDetach();
            (void)board->getTopCandies(row, col).remove(this);
        } else if (isCandyLayer()) {
            if (board->getCandy(row, col) == this) board->setCandy(row, col, nullptr);
        }
    }
    state = ElementState::Lifted;
}

// Slots are cleared only while they still name this element, so that an element
// that has already taken the slot over is never unlinked by the one leaving.
void CandySprite::removeFromBoard() {
    Board* b = board ? board : exitedBoard_;
    if (detached || !b) return;
    if (isCandyLayer()) {
        if (b->getCandy(row, col) == this) b->setCandy(row, col, nullptr);
    } else if (kind.type == CandyType::Ground) {
        if (b->getGroundCandy(row, col) == this) b->setGroundCandy(row, col, nullptr);
    } else if (isBottomLayer()) {
        if (b->getBottomCandy(row, col) == this) b->setBottomCandy(row, col, nullptr);
    } else if (isTopLayer()) {
        (void)b->getTopCandies(row, col).remove(this);
    }
}

void CandySprite::destroyImmediately(bool lost, bool acquired) {
    removeFromBoard();
    onDestroy(lost, acquired);
}

// ---- movement

void CandySprite::reserveMoveTo(int r, int c) {
    if (board) {
        if (board->getCandy(row, col) == this) board->setCandy(row, col, nullptr);
        board->setCandy(r, c, this);
        pro::List<CandySprite*>& oldTops = board->getTopCandies(row, col);
        CandySprite* top = oldTops.empty() ? nullptr : oldTops.last();
        if (top && top->isMovable() && (r != row || c != col)) {
            top->onDetach();
            (void)oldTops.remove(top);
            top->row = r;
            top->col = c;
            board->addTopCandy(r, c, top);
            top->onAttach();
            carriedTop = top;
        }
    }
    row = r;
    col = c;
}

void CandySprite::addNextMovePos(int r, int c, float delay) {
    if (r == row && c == col) return;
    path.addDelay(delay);
    path.addSpawn();
    path.addMove(r - row, c - col, 0);
    reserveMoveTo(r, c);
    // Hidden until the spawn step fades it in.
    setOpacity(0);
    setVisible(false);
}

void CandySprite::addNextMovePos(int r, int c, bool /*flag*/, int extra) {
    path.addMove(r - row, c - col, extra);
    reserveMoveTo(r, c);
}

bool CandySprite::addNextMovePos(int r, int c, pro::Direction entranceDir, pro::Direction exitDir) {
    if ((r == row && c == col) || path.containsHoleIn(row, col)) return false;
    path.addHoleIn(row, col, entranceDir);
    path.addHoleOut(r, c, exitDir);
    reserveMoveTo(r, c);
    return true;
}

void CandySprite::startMoving() {
    state = ElementState::Lifted;
    if (carriedTop) {
        // The overlay rides on the candy; the candy's own scale carries it.
        pro::Util::changeParent(carriedTop, this);
        carriedTop->setLocalZOrder(kCarriedTopZ);
        carriedTop->setPosition(engine::Vec2::ZERO);
        carriedTop->setScale(1.0f);
    }
    // One list for every fall, emptied before the action starts (nothing here runs
    // game code that could start another fall while it is in use).
    static std::vector<engine::FiniteTimeAction*> actions;
    actions.clear();
    path.makeAction(actions, getBoardCellSize(), CandyPath::kUnitTime);
    actions.push_back(engine::CallFunc::create([this] { arrive(); }));
    engine::Sequence* fall = engine::Sequence::create(actions);
    actions.clear();
    runAction(fall);
    path.clear();
}

void CandySprite::arrive() {
    if (carriedTop) {
        CandySprite* top = carriedTop;
        carriedTop = nullptr;
        top->setScale(getLayerScale());
        if (board && board->layer) {
            board->layer->addTopCandy(top, board);
        } else if (getParent()) {
            pro::Util::changeParent(top, getParent());
            top->setPosition(getPosition());
        }
    }
    // A rainbow may have hit the element on its way; its pipeline owns the state then.
    if (!isDestroying()) state = ElementState::Idle;
    unschedule("onEndMove");
    scheduleOnce([this](float) { onEndMove(); }, kBounceDelay, "onEndMove");
}

float CandySprite::getMoveLength() const { return path.getTimeLength(); }

void CandySprite::onEndMove() {
    if (state != ElementState::Idle) return;
    const Cell* cell = getCell();
    if (!cell || !cell->exists()) return;
    const float h = getBoardCellSize().height;
    const float s = getLayerScale();
    using engine::MoveBy;
    using engine::ScaleTo;
    using engine::Spawn;
    runAction(engine::Sequence::create(
        engine::EaseSineOut::create(Spawn::create(MoveBy::create(0.12f, {0.0f, -0.08f * h}),
                                                  ScaleTo::create(0.12f, 1.05f * s, 0.82f * s))),
        engine::EaseSineIn::create(Spawn::create(MoveBy::create(0.09f, {0.0f, 0.088f * h}),
                                                 ScaleTo::create(0.09f, 0.94f * s, 1.05f * s),
                                                 engine::RotateTo::create(0.09f, 0.0f))),
        engine::EaseSineOut::create(
            Spawn::create(MoveBy::create(0.06f, {0.0f, -0.008f * h}), ScaleTo::create(0.06f, s)))));
}

// ---- borders and animations

namespace {

// The eight neighbours in border-bit order with their bits.
struct NeighborBit {
    int dRow;
    int dCol;
    int bit;
};
constexpr NeighborBit kNeighborBits[8] = {
    {-1, 0, 1}, {0, -1, 2}, {1, 0, 4}, {0, 1, 8}, {-1, -1, 16}, {1, -1, 32}, {1, 1, 64}, {-1, 1, 128},
};

}  // namespace

// The element of the same layer as `self` at (r, c), or null.
static CandySprite* sameLayerElement(const CandySprite* self, int r, int c) {
    const Board* b = self->board;
    if (self->isBottomLayer()) return b->getBottomCandy(r, c);
    if (self->isTopLayer()) return b->getTopCandy(r, c, self->kind.type);
    return b->getCandy(r, c);
}

int CandySprite::calcBorder() const {
    if (isDestroying() || !board) return 255;
    int mask = 0;
    for (const NeighborBit& n : kNeighborBits) {
        const CandySprite* other = sameLayerElement(this, row + n.dRow, col + n.dCol);
        if (!other || other->kind.type != kind.type) mask |= n.bit;
    }
    return mask;
}

void CandySprite::refresh(bool neighbours) {
    if (!isBorderedType(kind.type)) return;
    if (auto* border = dynamic_cast<BorderSprite*>(body)) border->setBorder(calcBorder());
    if (!neighbours || !board) return;
    for (const NeighborBit& n : kNeighborBits) {
        CandySprite* other = sameLayerElement(this, row + n.dRow, col + n.dCol);
        if (other && other != this && other->kind.type == kind.type) other->refresh(false);
    }
}

void CandySprite::playAnim(const std::string& name, bool loop, const std::function<void()>& done) {
    if (timeline && timeline->hasAnimation(name)) {
        if (done) timeline->setAnimationEndCallFunc(name, done);
        timeline->play(name, loop);
        return;
    }
    if (done) done();
}
