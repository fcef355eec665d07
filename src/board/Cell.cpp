#include "board/Cell.h"

#include "board/Board.h"
#include "board/BoardServices.h"
#include "candies/CandySprite.h"
#include "engine/Actions.h"
#include "engine/Node.h"

namespace {

constexpr bool isFeedGravity(int g) { return g == 1 || g == 2 || g == 4 || g == 8; }

}  // namespace

Cell::Cell(const CellInfo& cellInfo) : info(cellInfo) {}

// ---- what stands here

CandySprite* Cell::getCandy() const { return board ? board->getCandy(info.row, info.col) : nullptr; }

CandySprite* Cell::getBottomCandy() const {
    return board ? board->getBottomCandy(info.row, info.col) : nullptr;
}

CandySprite* Cell::getTopmostCandy() const {
    if (!board) return nullptr;
    const pro::List<CandySprite*>& tops = board->getTopCandies(info.row, info.col);
    return tops.empty() ? nullptr : tops[tops.count() - 1];
}

// ---- neighbours

Cell* Cell::neighbor(int dRow, int dCol) const {
    return board ? board->getCell(info.row + dRow, info.col + dCol) : nullptr;
}

Cell* Cell::getTopCell() const { return neighbor(-1, 0); }
Cell* Cell::getLeftCell() const { return neighbor(0, -1); }
Cell* Cell::getBottomCell() const { return neighbor(1, 0); }
Cell* Cell::getRightCell() const { return neighbor(0, 1); }
Cell* Cell::getTopLeftCell() const { return neighbor(-1, -1); }
Cell* Cell::getLeftBottomCell() const { return neighbor(1, -1); }
Cell* Cell::getBottomRightCell() const { return neighbor(1, 1); }
Cell* Cell::getRightTopCell() const { return neighbor(-1, 1); }

// ---- walls

bool Cell::hasBottomWall() const {
    const Cell* below = getBottomCell();
    return below && below->info.exists && (below->info.walls & 1) != 0;
}

bool Cell::hasRightWall() const {
    const Cell* right = getRightCell();
    return right && right->info.exists && (right->info.walls & 2) != 0;
}

bool Cell::hasWall(pro::TDirection sides) const {
    if ((sides & 1) && (info.walls & 1)) return true;
    if ((sides & 2) && (info.walls & 2)) return true;
    if ((sides & 4) && hasBottomWall()) return true;
    if ((sides & 8) && hasRightWall()) return true;
    return false;
}

int Cell::calcBorder(const Board* b) const {
    if (!info.exists) return 0;
    int bits = 0;
    for (int i = 0; i < 8; ++i) {
        const pro::IntVec2 step = pro::directionStep(pro::directionAt(i));
        const Cell* n = b ? b->getCell(info.row + step.row, info.col + step.col) : nullptr;
        if (!n || !n->info.exists) bits |= 1 << i;
    }
    return bits;
}

// ---- background pieces

void Cell::addNode(engine::Node* node) {
    if (node) nodes.add(node);
}

engine::Node* Cell::findNode(const std::string& name) const {
    for (engine::Node* n : nodes)
        if (n && n->getName() == name) return n;
    return nullptr;
}

void Cell::setVisible(bool visible) {
    for (engine::Node* n : nodes)
        if (n) n->setVisible(visible);
}

// A missing cell may hold wall pieces of its neighbours' walls (so that they show
// and hide with the board) but is never enabled.
bool Cell::isEnabled() const { return info.exists && !nodes.empty() && nodes[0] && nodes[0]->isVisible(); }

void Cell::setEnabled(bool enabled) {
    setVisible(enabled);
    isSource = false;
    if (enabled && info.exists) isSource = computeIsSource();
}

void Cell::onEnterBoard(Board* b) {
    board = b;
    setEnabled(true);
}

void Cell::onExitBoard() {
    setVisible(false);
    isSource = false;
    board = nullptr;
}

// A cell creates new elements when nothing upstream can feed it: the scan along
// its gravity leaves the board, or it meets a solid gap with no diagonal cell
// beside it that the diagonal refill could pull from.
bool Cell::computeIsSource() const {
    if (info.spawner) return true;
    if (info.holeOut > 0 || !isFeedGravity(info.gravity) || !board) return false;

    const pro::IntVec2 up = pro::directionStep(static_cast<uint32_t>(info.gravity));
    // Gravity 1 and 2 scan to the grid's edge, 4 and 8 to the last used row or
    // column (the board's extent counted from row 0 and column 0, so that a board
    // whose cells start further in still ends where its last cells are).
    const int lastRow = board->info.maxRow;
    const int lastCol = board->info.maxCol;
    auto leftBoard = [&](int r, int c) {
        switch (info.gravity) {
            case 1:
                return r < 0;
            case 2:
                return c < 0;
            case 4:
                return r > lastRow || r >= kBoardRows;
            default:
                return c > lastCol || c >= kBoardCols;
        }
    };

    int r = info.row + up.row;
    int c = info.col + up.col;
    while (!leftBoard(r, c)) {
        const Cell* n = board->getCell(r, c);
        if (!n || n->info.exists || !n->info.passThrough) break;
        r += up.row;
        c += up.col;
    }
    if (leftBoard(r, c)) return true;

    const Cell* n = board->getCell(info.row + up.row, info.col + up.col);
    if (!n || n->info.exists || n->info.passThrough) return false;

    // A solid gap upstream: a diagonal neighbour beside it feeds the cell.
    const bool vertical = info.gravity == 1 || info.gravity == 4;
    const int nr = info.row + up.row;
    const int nc = info.col + up.col;
    const bool checkFirst = vertical ? info.col != 0 : info.row != 0;
    const bool checkSecond = vertical ? info.col != lastCol : info.row != lastRow;
    const Cell* first = vertical ? board->getCell(nr, nc - 1) : board->getCell(nr - 1, nc);
    const Cell* second = vertical ? board->getCell(nr, nc + 1) : board->getCell(nr + 1, nc);
    if (checkFirst && first && first->info.exists) return false;
    if (checkSecond && second && second->info.exists) return false;
    return true;
}

// ---- hits

void Cell::destroyDelay(float delay, pro::TDirection /*walls*/, bool floor, int uid, ExplosionReason reason,
                        bool /*flag*/) {
    if (!isEnabled() || !floor) return;
    nodes[0]->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay),
        engine::CallFunc::create([this, uid, reason] { destroyBottom(uid, reason, false); })));
}

void Cell::destroyBottom(int uid, ExplosionReason reason, bool /*flag*/) {
    if (!board) return;
    const CandySprite* candy = getCandy();
    if (candy && candy->isBottomCoverable()) return;
    for (const CandySprite* top : board->getTopCandies(info.row, info.col))
        if (top && top->isBottomCoverable()) return;
    CandySprite* floorElement = getBottomCandy();
    if (!floorElement) return;
    if (reason != ExplosionReason::Lawnmower) {
        floorElement->destroy({.uid = uid, .reason = reason});
        return;
    }
    // A lawnmower strips every level: hit again while a floor element is left that
    // is not already going and the last hit changed something (a floor that
    // ignores the hit would loop for ever).
    for (;;) {
        CandySprite* f = getBottomCandy();
        if (!f || f->destroying) break;
        const CandyKind before = f->kind;
        f->destroy({.uid = uid, .reason = reason});
        if (getBottomCandy() == f && !f->destroying && f->kind == before) break;
    }
}

void Cell::destroyWalls(pro::TDirection /*sides*/) {}

void Cell::spreadCarpet(float delay) {
    if (!isEnabled() || !board) return;
    const CandySprite* candy = getCandy();
    if (candy && (candy->kind.type == CandyType::Purplebox || candy->kind.type == CandyType::Harp)) return;
    nodes[0]->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay), engine::CallFunc::create([this] {
            if (!board || !board->layer || getBottomCandy()) return;
            board->layer->addNewBottomCandy(info.row, info.col, CandyKind(CandyType::Carpet), board);
        })));
}
