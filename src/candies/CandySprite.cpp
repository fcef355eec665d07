// First version: the element base links; its definitions are being written by
// the board-lead share (this file and CandyDestroy.cpp).
#include "candies/CandySprite.h"

#include "board/Board.h"
#include "board/Cell.h"
#include "engine/Timeline.h"

CandySprite* CandySprite::create() { return engine::createObject<CandySprite>(); }
CandySprite::CandySprite() = default;
CandySprite::~CandySprite() = default;
bool CandySprite::init() { return Node::init(); }

bool CandySprite::initWithKind(const CandyKind& k, Board* b) {
    kind = k;
    board = b;
    state = ElementState::Off;
    row = col = -1;
    return true;
}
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
void CandySprite::destroy(int, ExplosionReason, int, bool, ExplosionReason, CandyColor) {
}  // board-lead share
void CandySprite::destroy(int, ExplosionReason, int, bool, const pro::IntVec2&) {}  // board-lead share
void CandySprite::destroyDelay(float, int, ExplosionReason, int, bool, ExplosionReason, CandyColor) {
}  // board-lead share
void CandySprite::onEnterBoard(Board* b) {
    state = ElementState::Idle;
    board = b;
}
void CandySprite::onExitBoard() {
    state = ElementState::Off;
    board = nullptr;
}
void CandySprite::refresh(bool) {}
void CandySprite::updateImage() {}  // board-lead share
float CandySprite::destroyByFunction(int, ExplosionReason, bool, bool, ExplosionReason, CandyColor) {
    return isCandyLayerType(kind.type) ? 0.13f : 0.0f;
}
void CandySprite::onAfterDestroy() {}
void CandySprite::onEndMove() {}  // board-lead share
void CandySprite::onAttach() {}
void CandySprite::onDetach() {}
Cell* CandySprite::getCell() const { return board ? board->getCell(row, col) : nullptr; }
void CandySprite::putOnBoard(int r, int c) {  // board-lead share
    row = r;
    col = c;
    state = ElementState::Idle;
}
void CandySprite::putOffBoard() { state = ElementState::Lifted; }  // board-lead share
void CandySprite::removeFromBoard() {}                             // board-lead share
void CandySprite::destroyImmediately(bool, bool) {}                // board-lead share
void CandySprite::onDestroy(bool, bool) {}                         // board-lead share
void CandySprite::destroyLatter(int, ExplosionReason, int, bool, ExplosionReason, CandyColor, float) {}
void CandySprite::destroyOthers(int, ExplosionReason, bool) {}
void CandySprite::destroyNeighbors(int, ExplosionReason, CandyColor) {}
bool CandySprite::destroyTop(int, ExplosionReason, int, bool, ExplosionReason, CandyColor) { return false; }
void CandySprite::destroyBottom(int, ExplosionReason, bool) {}
bool CandySprite::hasTop() const { return false; }
bool CandySprite::queryExplodableByNeighbor(ExplosionReason r, CandyColor c) const {
    return isExplodableByNeighbor(r, c);
}
void CandySprite::processDelayedDestroy() {}
bool CandySprite::needsTargetAction() const { return false; }
void CandySprite::reserveMoveTo(int r, int c) {  // board-lead share
    row = r;
    col = c;
}
void CandySprite::addNextMovePos(int, int, float) {}      // board-lead share
void CandySprite::addNextMovePos(int, int, bool, int) {}  // board-lead share
bool CandySprite::addNextMovePos(int, int, pro::Direction, pro::Direction) { return false; }
void CandySprite::startMoving() {}  // board-lead share
float CandySprite::getMoveLength() const { return path.getTimeLength(); }
int CandySprite::calcBorder() const { return 255; }
void CandySprite::playAnim(const std::string&, bool, const std::function<void()>& done) {
    if (done) done();
}
void CandySprite::showBonusCoinEffect() {}
bool CandySprite::isBottomLayer() const { return toInt(kind.type) >= 45 && toInt(kind.type) <= 47; }
bool CandySprite::isTopLayer() const { return toInt(kind.type) >= 48 && toInt(kind.type) <= 50; }
