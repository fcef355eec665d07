// The grid and its cells: building a board from the level (cells, portal links,
// background pieces, initial elements), the layer slots and the queries every
// other board topic uses.
//
// Sections:
//   construction and teardown
//   building the board       initWithLevel and its steps
//   layer slots
//   queries                  cells, candies, neighbours
//   positions and quiet
#include "board/Board.h"

#include <cstdio>
#include <string>

#include "board/BoardServices.h"
#include "board/BorderSprite.h"
#include "board/CandyList.h"
#include "board/CandySource.h"
#include "board/Cell.h"
#include "candies/BigCandySprite.h"
#include "candies/CandySprite.h"
#include "candies/SpawnManager.h"
#include "engine/Sprite.h"
#include "engine/Timeline.h"
#include "level/Level.h"
#include "level/LevelInfo.h"
#include "support/Util.h"

namespace {

// Hands out one list shared by all off-grid lookups, emptied on each call. A caller may loop over
// it freely, but an element added to it is lost at the next off-grid lookup.
pro::List<CandySprite*>& sharedEmptyTops() {
    static pro::List<CandySprite*> empty;
    empty.clear();  // nobody may keep anything in it
    return empty;
}

// Background rotations (degrees) of the drop-exit and portal markers by gravity,
// of belt pieces by belt type and of rail pieces by rail value.
float gravityRotation(int gravity) {
    // Values other than 2, 4 and 8, including 0, leave the marker unrotated.
    switch (gravity) {
        case 2:
            return -90.0f;
        case 4:
            return 180.0f;
        case 8:
            return 90.0f;
        default:
            return 0.0f;
    }
}

// Type 3 gives 90 degrees and type 8 gives 180; a type outside 0 to 12 is not looked up and gives
// 0, so a bad level value cannot read past the table.
float conveyerRotation(int type) {
    static const float kTable[13] = {0, 0, 0, 90, 90, -90, 0, 90, 180, -90, 0, 90, 180};
    return type >= 0 && type <= 12 ? kTable[type] : 0.0f;
}

// Same bounds rule as for belts, but with its own table: rail value 9 turns the piece by -90
// degrees and 12 by 180, while values 4 to 8 stay at 0.
float roadRotation(int road) {
    static const float kTable[13] = {0, 0, 0, 90, 0, 0, 0, 0, 0, -90, 0, 90, 180};
    return road >= 0 && road <= 12 ? kTable[road] : 0.0f;
}

// The pattern must hold exactly one int conversion. Results longer than 127 characters are cut
// off, since the buffer keeps one byte for the terminator.
std::string formatName(const char* pattern, int n) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

}  // namespace

// ---- construction and teardown

Board::Board(const BoardInfo& layout) : info(layout) {}

// The board owns its pending lists and its cells, but not its elements, which belong to the pool.
// The elements are handed back while the cells still exist, and the cells are deleted last.
Board::~Board() {
    for (CandyList* group : pendingLists) delete group;
    pendingLists.clear();
    returnElementsToPool();
    for (auto& row : cells)
        for (Cell*& cell : row) {
            delete cell;
            cell = nullptr;
        }
}

// Every element still in a layer goes back to its pool, out of the scene. An
// element listed in two places (an element of a layer that is also in a list) is
// returned once.
void Board::returnElementsToPool() {
    SpawnManager* pool = SpawnManager::getInstance();
    pro::List<CandySprite*> seen;
    // Takes the slot by reference so that it can be nulled even when the element was already
    // handed back through another slot. The `seen` check compares pointers only, so it never
    // touches an element that is back in the pool.
    auto giveBack = [&](CandySprite*& e) {
        if (!e) return;
        if (!seen.contains(e)) {
            seen.add(e);
            // Actions stop and the node leaves the scene before the element goes back, so that a
            // pooled element is not still being animated or drawn. The pool comes last because the
            // element may be handed out again from there.
            e->stopAllActions();
            e->removeFromParentAndCleanup(true);
            e->onExitBoard();
            pool->returnCandySprite(e);
        }
        e = nullptr;
    };
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            giveBack(candies[r][c]);
            giveBack(grounds[r][c]);
            giveBack(bottoms[r][c]);
            for (CandySprite*& top : tops[r][c]) giveBack(top);
            tops[r][c].clear();
        }
    // Copies: curtains and block areas leave their lists as they exit the board.
    for (pro::List<CandySprite*> list : {curtains, blockAreas, blockedCandies})
        for (CandySprite*& e : list) giveBack(e);
    // The loop above nulled only entries of its copies, so the members could still name returned
    // elements until they are cleared here.
    curtains.clear();
    blockAreas.clear();
    blockedCandies.clear();
}

// ---- building the board

bool Board::initWithLevel(Level* lv) {
    // The layer must be set before this call, as buildBoards does. A second call is refused,
    // because building again would replace the cells without deleting the first ones.
    if (!lv || !layer || built_) return false;
    level = lv;
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            // A Cell is made for every grid position, even where the level has none; `info.exists`
            // tells the two apart. Later loops rely on this and use cells without a null check.
            cells[r][c] = new Cell(info.cells[r][c]);
            cells[r][c]->board = this;
            if (cells[r][c]->info.exists && cells[r][c]->info.dropExit) dropExits_.add(pro::IntVec2(r, c));
        }
    built_ = true;
    // The order matters: linking clears portal numbers without a partner and works out the
    // borders, and the background pieces then read both. An unpartnered portal therefore gets no
    // marker.
    linkPortalsAndBorders();
    addBackgroundPieces();
    placeInitialElements();
    return true;
}

// Creates the boards, links them, then builds each one. `out` must come in empty, because out[i]
// is taken to be board i of the level. On failure it returns false and leaves the boards made so
// far in `out`, where the caller can release them with deleteBoards.
bool Board::buildBoards(Level* lv, BoardServices* services, pro::List<Board*>& out) {
    const int count = lv->info.boards.count();
    for (int i = 0; i < count; ++i) {
        if (!lv->info.boards[i]) return false;
        Board* b = new Board(*lv->info.boards[i]);
        b->layer = services;
        out.add(b);
    }
    // A board whose link is 1 continues into the one after it. With links 1, 0, 1 the first board
    // gets the second as nextBoard, the second gets none, and the last one's link is ignored
    // because nothing follows it.
    for (int i = 0; i + 1 < count; ++i)
        if (out[i]->info.link == 1) out[i]->nextBoard = out[i + 1];
    // Building starts only once all boards exist and are linked, so a board's set-up can already
    // follow nextBoard.
    for (Board* b : out)
        if (!b->initWithLevel(lv)) return false;
    return true;
}

// Frees the sources first and then the boards, and leaves both lists empty. The sources are
// deleted through their list, so each must be listed there once, as enable() does.
void Board::deleteBoards(pro::List<Board*>& boards, pro::List<CandySource*>& sources) {
    for (CandySource* s : sources) delete s;
    sources.clear();
    for (Board* b : boards) {
        // The sources are already gone, so the cells' pointers to them are cleared before the
        // board and its cells are torn down.
        for (auto& r : b->cells)
            for (Cell* c : r)
                if (c) c->source = nullptr;
        delete b;
    }
    boards.clear();
}

// Enabling visits the board's extent counted from row 0 and column 0 (through its
// last used row and column), so that every existing cell is seen.
void Board::enable(bool enable, pro::List<CandySource*>& sources) {
    for (int r = 0; r <= info.maxRow && r < kBoardRows; ++r)
        for (int c = 0; c <= info.maxCol && c < kBoardCols; ++c) {
            Cell* cell = getCell(r, c);
            if (!cell) continue;
            // The elements are looked up once, before the cell enters or leaves the board, and the
            // same ones are then used in both branches.
            CandySprite* candy = getCandy(r, c);
            CandySprite* bottom = getBottomCandy(r, c);
            CandySprite* ground = getGroundCandy(r, c);
            pro::List<CandySprite*>& tops = getTopCandies(r, c);
            if (enable) {
                cell->onEnterBoard(this);
                // Only a source cell without a source gets a new one, so enabling a board twice
                // does not create a second. The new source is listed at once, which lets the
                // failure path below remove it in the same way as an older one.
                if (cell->isSource && !cell->source) {
                    cell->source = new CandySource();
                    sources.add(cell->source);
                }
                // Runs on each enabling, also for a source kept from before. If the source cannot
                // be set up for this cell it is dropped from the list, deleted and unlinked
                // together, so neither side keeps a dangling pointer.
                if (cell->source && !cell->source->initWithCell(cell, this, level)) {
                    sources.remove(cell->source);
                    delete cell->source;
                    cell->source = nullptr;
                }
                // The candy and the floor element enter the board before they are refreshed, so
                // refresh can already use the board. The ground element further down enters too
                // but is not refreshed.
                for (CandySprite* e : {candy, bottom}) {
                    if (!e) continue;
                    e->onEnterBoard(this);
                    e->refresh(false);
                }
                for (CandySprite* top : tops) {
                    if (!top) continue;
                    top->onEnterBoard(this);
                    top->refresh(false);
                }
                if (ground) ground->onEnterBoard(this);
            } else {
                cell->onExitBoard();
                // The source belongs to the cell only while the board is enabled; the next
                // enabling makes a fresh one.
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
        active = true;
        // The lock count is reset, not lowered by one: after two disablings a single enabling
        // brings it back to 0. Locks still held from before the enabling are forgotten, so whoever
        // held one must not release it afterwards.
        busyCount = 0;
    } else {
        active = false;
        ++busyCount;  // a disabled board stays locked
    }
}

// Portal entrances link to the first exit of their number (row by row) and exits
// to the first entrance; a number without partner is dropped.
void Board::linkPortalsAndBorders() {
    // Searches row by row and returns the first existing cell that passes. It reads cells without
    // a null check, so the whole grid must have been created first.
    auto findCell = [this](auto test) -> Cell* {
        for (auto& row : cells)
            for (Cell* c : row)
                if (c->info.exists && test(c)) return c;
        return nullptr;
    };
    for (auto& row : cells)
        for (Cell* cell : row) {
            if (!cell->info.exists) continue;
            if (cell->info.holeIn > 0) {
                const int n = cell->info.holeIn;
                // Several entrances may share one exit, but the exit points back to just one of
                // them. With entrances numbered 3 at (0,1) and (0,4) and one exit numbered 3, both
                // lead to that exit, and the exit names (0,1).
                cell->holeExit = findCell([n](Cell* c) { return c->info.holeOut == n; });
                // Clearing the number turns the cell into an ordinary one for the code that reads
                // it later, such as the marker drawing.
                if (!cell->holeExit) cell->info.holeIn = 0;
            }
            if (cell->info.holeOut > 0) {
                const int n = cell->info.holeOut;
                cell->holeEntrance = findCell([n](Cell* c) { return c->info.holeIn == n; });
                if (!cell->holeEntrance) cell->info.holeOut = 0;
            }
        }
    // Borders get their own pass, after all portal numbers have settled.
    for (auto& row : cells)
        for (Cell* cell : row) cell->border = cell->calcBorder(this);
}

// Creates the pictures behind and around the candies, cell by cell, and puts them into the shared
// layers. Each piece is also registered with its cell through addNode, so that the cell can reach
// its own pieces. Positions come from getCellPos, sizes from the cell width.
void Board::addBackgroundPieces() {
    const float s = layer->getCellSize().width;
    engine::Node* plates = layer->getLayer(BoardServices::kZCells);
    engine::Node* decorations = layer->getLayer(BoardServices::kZDecorations);
    engine::Node* walls = layer->getLayer(BoardServices::kZWalls);
    // Every piece is named after its resource so that it can be found again.
    auto place = [](engine::Node* node, const std::string& name, const engine::Vec2& pos, float scale,
                    float rotation, engine::Node* parent, int z) {
        node->setName(name);
        node->setPosition(pos);
        node->setScale(scale);
        node->setRotation(rotation);
        parent->addChild(node, z);
    };
    // A picture scaled to exactly one cell.
    auto cellSized = [this](engine::Node* node) {
        // A picture that reports no size keeps the scale it has, which avoids a division by zero.
        const engine::Size& size = node->getContentSize();
        if (size.width > 0 && size.height > 0)
            node->setScale(layer->getCellSize().width / size.width,
                           layer->getCellSize().height / size.height);
    };

    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            Cell* cell = cells[r][c];
            const CellInfo& ci = cell->info;
            const engine::Vec2 p = getCellPos(static_cast<float>(r), static_cast<float>(c));
            if (ci.exists) {
                if (BorderSprite4* border = BorderSprite4::create("match/elems/cell_border.csb")) {
                    // Uses the border worked out in linkPortalsAndBorders, which must have run
                    // before.
                    border->setBorder(cell->border);
                    place(border, "match/elems/cell_border.csb", p, s / 102.0f, 0.0f, plates, 0);
                    cell->addNode(border);
                } else {
                    // Without its document the cell still needs a first piece: it
                    // carries the enabled flag and the cell's timed hits.
                    engine::Node* stand = engine::Node::create();
                    place(stand, "match/elems/cell_border.csb", p, 1.0f, 0.0f, plates, 0);
                    cell->addNode(stand);
                }
                // The parity of row plus column makes a checkerboard: cell (2, 3) gives 5 % 2 = 1
                // and so plate_bg_1.png, and its side neighbours get plate_bg_0.png.
                const std::string plateName = formatName("match/images/board/plate_bg_%d.png", (r + c) % 2);
                engine::Sprite* plate = engine::Sprite::create(plateName);
                place(plate, plateName, p, s / 101.0f, 0.0f, plates, 0);
                cell->addNode(plate);

                const float rot = gravityRotation(ci.gravity);
                // Adds one of the walls-layer markers, turned with the cell's gravity. A marker
                // whose document cannot be loaded is left out and the cell works without it.
                auto marker = [&](const char* file) {
                    engine::Node* node = pro::Util::loadCsb(file, "", true, nullptr);
                    if (!node) return;
                    place(node, file, p, s / 100.0f, rot, walls, 0);
                    cell->addNode(node);
                };
                // A cell that both spawns candies and lets them drop out shows no exit marker.
                if (ci.dropExit && !ci.spawner) marker("match/elems/drop_out.csb");
                if (ci.holeIn >= 1) marker("match/elems/hole_in.csb");
                if (ci.holeOut >= 1) marker("match/elems/hole_out.csb");

                if (ci.conveyer != 0) {
                    // Belt types up to 4 use the straight picture and higher ones the curve; the
                    // rotation table then turns the picture for the exact type.
                    const char* beltName = ci.conveyer <= 4 ? "match/images/board/conveyer_straight.png"
                                                            : "match/images/board/conveyer_curve.png";
                    engine::Sprite* belt = engine::Sprite::create(beltName);
                    place(belt, beltName, p, 1.0f, conveyerRotation(ci.conveyer), decorations, 0);
                    // Must come after place(), which sets the scale itself and would overwrite the
                    // fitted one.
                    cellSized(belt);
                    cell->addNode(belt);
                }
                if (ci.changerColor != 0) {
                    const std::string rugName =
                        formatName("match/images/candy/DyeRug_%d.png", ci.changerColor);
                    engine::Sprite* rug = engine::Sprite::create(rugName);
                    // The rug goes in at order 1 so that it lies above a belt or rail of the same
                    // cell, which share its layer at order 0.
                    place(rug, rugName, p, s / 90.0f, 0.0f, decorations, 1);
                    cell->addNode(rug);
                }
                if (ci.road != 0) {
                    const char* railName = ci.road == 1 || ci.road == 3
                                               ? "match/images/board/RoadNodeNormal.png"
                                               : "match/images/board/RoadNodeTurn.png";
                    engine::Sprite* rail = engine::Sprite::create(railName);
                    place(rail, railName, p, 1.0f, roadRotation(ci.road), decorations, 0);
                    cellSized(rail);
                    cell->addNode(rail);
                }
            }
            // Called for non-existing cells as well, because walls of the left and upper
            // neighbours can still meet at this cell's corner.
            addWallPieces(r, c);
        }
}

// The wall picture at a cell's upper-left corner joins the walls that meet there:
// 8 the left neighbour's upper wall, 4 the upper neighbour's left wall, 2 the own
// upper wall, 1 the own left wall.
void Board::addWallPieces(int r, int c) {
    Cell* cell = cells[r][c];
    const float s = layer->getCellSize().width;
    engine::Node* wallLayer = layer->getLayer(BoardServices::kZWalls);
    // A cell that does not exist has no walls of its own, whatever its data says; the neighbours
    // are held to the same rule below.
    const int own = cell->info.exists ? cell->info.walls : 0;
    const Cell* left = getCell(r, c - 1);
    const Cell* up = getCell(r - 1, c);
    // Wall bit 1 is a cell's upper wall and bit 2 its left wall. If a cell at (2, 3) has both and
    // its left neighbour has an upper wall, the sum is 8 + 0 + 2 + 1 = 11, so wall_11.png is
    // placed at (1.5, 2.5).
    const int w = ((left && left->info.exists && (left->info.walls & 1)) ? 8 : 0) +
                  ((up && up->info.exists && (up->info.walls & 2)) ? 4 : 0) + ((own & 1) ? 2 : 0) +
                  ((own & 2) ? 1 : 0);
    auto wallAt = [&](int n, float row, float col) {
        const std::string name = formatName("match/images/board/wall_%d.png", n);
        engine::Sprite* wall = engine::Sprite::create(name);
        wall->setName(name);
        wall->setPosition(getCellPos(row, col));
        wall->setScale(s / 164.0f);
        wallLayer->addChild(wall);
        cell->addNode(wall);
    };
    const float fr = static_cast<float>(r);
    const float fc = static_cast<float>(c);
    if (w != 0) wallAt(w, fr - 0.5f, fc - 0.5f);
    // Each cell draws only its upper-left corner, so the far ends of walls on the last row and
    // column have no later cell to draw them. The pieces are added here: 4 for a left wall ending
    // at the bottom edge, and 8 in the next line for an upper wall ending at the right edge.
    if (r == kBoardRows - 1 && (own & 2)) wallAt(4, fr + 0.5f, fc - 0.5f);
    if (c == kBoardCols - 1 && (own & 1)) wallAt(8, fr - 0.5f, fc + 0.5f);
}

// Fills the layers of each existing cell from the level data: candy, floor, overlays, curtain or
// block area, and ground. Cells are visited row by row, which placeInitialCandy depends on for its
// colour check.
void Board::placeInitialElements() {
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            if (!cells[r][c]->info.exists) continue;
            placeInitialCandy(r, c);
            const InitCandyInfo& init = info.initCandies[r][c];

            // Floor layer.
            CandyKind floor;
            // One number encodes both the kind and its level: 1 is a carpet, 2 to 4 a tile of
            // level 1 to 3, and 5 or 6 an ice cookie of level 1 or 2. So 3 becomes a tile of level
            // 2. Other values leave the type at None and add nothing.
            if (init.bottom == 1) floor = CandyKind(CandyType::Carpet);
            if (init.bottom >= 2 && init.bottom <= 4)
                floor = CandyKind(CandyType::Tile, CandyColor::None, init.bottom - 1);
            if (init.bottom == 5 || init.bottom == 6)
                floor = CandyKind(CandyType::IceCookie, CandyColor::None, init.bottom - 4);
            if (floor.type != CandyType::None) layer->addNewBottomCandy(r, c, floor, this);

            // Overlays, innermost first.
            const CandyKind overlays[3] = {
                CandyKind(CandyType::Frozen, CandyColor::None, init.frozen),
                CandyKind(CandyType::Tied, CandyColor::None, init.tied),
                CandyKind(CandyType::Chained, CandyColor::None, init.chained, init.chainGroup)};
            // A level below 1 means that the cell lacks this overlay. Each one is attached as soon
            // as it is added, unlike the block areas, which wait until all cells are filled.
            for (const CandyKind& k : overlays)
                if (k.level >= 1)
                    if (CandySprite* top = layer->addNewTopCandy(r, c, k, this)) top->onAttach();

            // The level data counts curtains from 1 because 0 means none, while the element's own
            // level starts at 0: a value of 3 becomes level 2.
            if (init.curtain >= 1 && init.curtain <= 3)
                layer->addNewCurtainCandy(
                    r, c, CandyKind(CandyType::Curtain, CandyColor::None, init.curtain - 1), this);
            if (init.blockArea)
                layer->addNewCurtainCandy(r, c,
                                          CandyKind(CandyType::BlockArea, CandyColor::None,
                                                    info.cells[r][c].areaParam1, info.cells[r][c].areaParam2),
                                          this);
            if (info.cells[r][c].groundSize != 0)
                layer->addNewGroundCandy(
                    r, c, CandyKind(CandyType::Ground, CandyColor::None, info.cells[r][c].groundSize), this);
        }

    // Once everything stands, padlocks link with the chains over their cells and
    // block areas cover their cells.
    linkPadlocksWithChains();
    for (CandySprite* area : blockAreas)
        if (area) area->onAttach();
}

// The candy-layer element of one cell at set-up, avoiding the colours of the
// candies above and to the left so that the board starts without matches.
void Board::placeInitialCandy(int r, int c) {
    // The slot may already hold a part of a big element anchored at an earlier cell; that part
    // must not be overwritten.
    if (candies[r][c]) return;
    // Only these two neighbours matter, because the cells below and to the right are filled later
    // and will look back at this one. Where there is no neighbour, as at (0, 0), the colour to
    // avoid is None.
    const CandySprite* above = getCandy(r - 1, c);
    const CandySprite* left = getCandy(r, c - 1);
    const CandyColor avoid1 = above ? above->kind.color : CandyColor::None;
    const CandyColor avoid2 = left ? left->kind.color : CandyColor::None;
    CandyKind kind = level->getInitCandyKind(info, {r, c}, avoid1, avoid2);
    // The level may decide that a cell starts empty; then the slot stays null.
    if (kind.type == CandyType::None) return;

    const CellInfo& ci = info.cells[r][c];
    const InitCandyInfo& init = info.initCandies[r][c];
    if (kind.type == CandyType::Table || kind.type == CandyType::Door || kind.type == CandyType::Umbrella) {
        // The anchor covers its size; the other cells get parts that name it.
        (void)BigCandySprite::placeOnBoard(this, r, c, kind);
        return;
    }
    // The level's choice gives the type; details such as direction, group or rail value sit in
    // other data and are filled in here. This has to happen before addNewCandy, which creates the
    // element from the finished kind.
    if (kind.type == CandyType::Lawnmower) kind.extra = init.mowerDir;
    if (kind.type == CandyType::Firework) kind.color = CandyColor::Firework;
    if (kind.type == CandyType::Button) kind.extra = init.buttonGroup;
    if (kind.type == CandyType::Train || kind.type == CandyType::Wagon) kind.level = ci.road;
    CandySprite* e = layer->addNewCandy(r, c, kind, this);
    if (!e) return;
    if (kind.type == CandyType::Station) e->setLocalZOrder(1);
    if (kind.type == CandyType::Padlock) {
        // A padlock stays in the candy layer, where blasts, matches beside it and
        // the chain over it find it, but is drawn in the overlay layer above the
        // chain on its cell.
        layer->addTopCandy(e, this);
        e->setLocalZOrder(2);
    }
}

// ---- layer slots

void Board::setCandy(int row, int col, CandySprite* candy) {
    // Positions off the grid are ignored silently, so callers need no check of their own. Null
    // empties the slot, and an element that was there is neither removed from the scene nor
    // returned to the pool.
    if (!isOnGrid(row, col)) return;
    candies[row][col] = candy;
    // Placing a lamp sets this flag, and taking the lamp out of its slot again does not clear it.
    if (candy && candy->kind.type == CandyType::Lamp) lampsPlaced_ = true;
}

void Board::setGroundCandy(int row, int col, CandySprite* candy) {
    if (isOnGrid(row, col)) grounds[row][col] = candy;
}

void Board::setBottomCandy(int row, int col, CandySprite* candy) {
    if (isOnGrid(row, col)) bottoms[row][col] = candy;
}

// Returns the live list of the cell, not a copy: adding to it or clearing it changes the board.
// Off the grid it gives the shared empty list, so a loop over the result needs no bounds check.
pro::List<CandySprite*>& Board::getTopCandies(int row, int col) {
    return isOnGrid(row, col) ? tops[row][col] : sharedEmptyTops();
}

const pro::List<CandySprite*>& Board::getTopCandies(int row, int col) const {
    return isOnGrid(row, col) ? tops[row][col] : sharedEmptyTops();
}

// If a cell carries two overlays of the same type, the one added first is returned. Null entries
// in the list are skipped.
CandySprite* Board::getTopCandy(int row, int col, CandyType type) const {
    for (CandySprite* top : getTopCandies(row, col))
        if (top && top->kind.type == type) return top;
    return nullptr;
}

void Board::addTopCandy(int row, int col, CandySprite* candy) {
    if (isOnGrid(row, col)) tops[row][col].add(candy);
}

// ---- queries

Cell* Board::getCell(const CellPredicate& pred) const {
    // Scans row by row and stops at the first match. Non-existing cells are offered too, so a
    // predicate that cares must test `info.exists` itself.
    for (auto& row : cells)
        for (Cell* cell : row)
            if (cell && pred(cell)) return cell;
    return nullptr;
}

// Appends to `list` without clearing it and returns how many were added, not its length. With
// `unique`, cells from earlier calls count as present: if the list holds A and B and the predicate
// takes A and C, only C is added and the result is 1.
int Board::getCells(const CellPredicate& pred, pro::List<Cell*>& list, bool unique) const {
    int n = 0;
    for (auto& row : cells)
        for (Cell* cell : row) {
            if (!cell || !pred(cell)) continue;
            if (unique && list.contains(cell)) continue;
            list.add(cell);
            ++n;
        }
    return n;
}

namespace {

// Appends the candy-layer element of every existing cell that `accept` takes, in
// board order; the predicate is called directly, not through another std::function.
template <class Accept>
int collectCandies(Cell* const (&cells)[kBoardRows][kBoardCols],
                   CandySprite* const (&candies)[kBoardRows][kBoardCols], const Accept& accept,
                   pro::List<CandySprite*>& list, bool unique) {
    int n = 0;
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            Cell* cell = cells[r][c];
            CandySprite* e = candies[r][c];
            // The predicate runs last, so it can rely on an existing cell and a non-null element.
            if (!cell || !cell->info.exists || !e || !accept(cell, e)) continue;
            if (unique && list.contains(e)) continue;
            list.add(e);
            ++n;
        }
    return n;
}

}  // namespace

int Board::getCandies(const CandyPredicate& pred, pro::List<CandySprite*>& list, bool unique) const {
    return collectCandies(cells, candies, pred, list, unique);
}

int Board::getAliveCandies(const CandyPredicate& pred, pro::List<CandySprite*>& list, bool unique) const {
    // Elements being destroyed are sorted out before the predicate is asked, so it sees only
    // living ones.
    return collectCandies(
        cells, candies, [&pred](Cell* cell, CandySprite* e) { return !e->isDestroying() && pred(cell, e); },
        list, unique);
}

// Fills both lists in step: the cell and the candy of one match are appended together. Either list
// may be null, and with both null the call just counts the matches. Unlike getAliveCandies it does
// not look for duplicates.
int Board::getAliveCellsAndCandies(const CandyPredicate& pred, pro::List<Cell*>* cellList,
                                   pro::List<CandySprite*>* candyList) const {
    int n = 0;
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            Cell* cell = cells[r][c];
            CandySprite* e = candies[r][c];
            if (!cell || !cell->info.exists || !e || e->isDestroying() || !pred(cell, e)) continue;
            if (cellList) cellList->add(cell);
            if (candyList) candyList->add(e);
            ++n;
        }
    return n;
}

// The result may be a cell whose `info.exists` is false, since the grid holds a Cell at every
// position; null means off the grid, no direction, or a wall in between.
Cell* Board::getNeighborCell(const pro::IntVec2& pos, pro::Direction8 dir, bool respectWalls) const {
    const pro::IntVec2 step = pro::directionStep(dir);
    if (step == pro::IntVec2::ZERO) return nullptr;
    Cell* from = getCell(pos);
    Cell* to = getCell(pos + step);
    if (!to) return nullptr;
    const uint32_t bits = pro::toBits(dir);
    // Walls stand only on the four sides, whose direction bits are 1, 2, 4 and 8. Directions with
    // higher bits are not checked, so a step along them passes walls even when `respectWalls` is
    // set.
    if (respectWalls && bits <= 8 && from && from->hasWall(bits)) return nullptr;
    return to;
}

Cell* Board::getNeighborCell(const Cell* cell, pro::Direction8 dir, bool respectWalls) const {
    return cell ? getNeighborCell(cell->getPos(), dir, respectWalls) : nullptr;
}

// Looks at the first `n` directions, at most 8, and appends the accepted neighbours. Cells already
// in `list` are skipped and not counted.
int Board::getNeighborCells(const Cell* cell, const CandyPredicate& pred, pro::List<Cell*>& list,
                            bool respectWalls, int n) const {
    if (!cell) return 0;
    int added = 0;
    for (int i = 0; i < n && i < 8; ++i) {
        Cell* nb = getNeighborCell(cell, pro::directionAt(i), respectWalls);
        if (!nb || list.contains(nb)) continue;
        // The neighbour may be empty, so the predicate must cope with a null candy here, unlike in
        // the candy queries.
        if (!pred(nb, getCandy(nb->getRow(), nb->getCol()))) continue;
        list.add(nb);
        ++added;
    }
    return added;
}

int Board::getNeighborCells(const pro::List<Cell*>& from, const CandyPredicate& pred, pro::List<Cell*>& list,
                            bool respectWalls, int n) const {
    // Copy first: `from` may be `list` itself.
    const pro::List<Cell*> sources = from;  // NOLINT(performance-unnecessary-copy-initialization)
    int added = 0;
    // All sources add to the same list, so a cell that borders two of them is taken once. Cells
    // added during the call are not expanded themselves: passing the same list as `from` and
    // `list` grows an area by one ring per call.
    for (Cell* cell : sources) added += getNeighborCells(cell, pred, list, respectWalls, n);
    return added;
}

// Starts from the row and column stored in the candy and looks at four directions only. Neighbours
// without an existing cell or without an element are passed over before the predicate is asked.
int Board::getNeighborCandies(const CandySprite* candy, const CandyPredicate& pred,
                              pro::List<CandySprite*>& list, bool respectWalls) const {
    if (!candy) return 0;
    int added = 0;
    for (int i = 0; i < 4; ++i) {
        Cell* nb = getNeighborCell(pro::IntVec2{candy->row, candy->col}, pro::directionAt(i), respectWalls);
        if (!nb || !nb->info.exists) continue;
        CandySprite* e = getCandy(nb->getRow(), nb->getCol());
        if (!e || list.contains(e) || !pred(nb, e)) continue;
        list.add(e);
        ++added;
    }
    return added;
}

int Board::getNeighborCandies(const pro::List<CandySprite*>& from, const CandyPredicate& pred,
                              pro::List<CandySprite*>& list, bool respectWalls) const {
    // Copy first: `from` may be `list` itself.
    const pro::List<CandySprite*> sources = from;  // NOLINT(performance-unnecessary-copy-initialization)
    int added = 0;
    // As with cells, the list grows by one ring per call, and a candy next to several sources is
    // added once.
    for (CandySprite* e : sources) added += getNeighborCandies(e, pred, list, respectWalls);
    return added;
}

// Plain arithmetic on positions: neither walls nor `info.exists` is considered. `out` is written
// even when the result is false, so it may hold a position off the grid; a step up from row 0
// gives row -1. A direction that is not one of the four sides leaves the position unchanged and
// returns false.
bool Board::getNeighborPos(const pro::IntVec2& pos, pro::Direction dir, pro::IntVec2* out) const {
    const uint32_t bits = pro::toBits(dir);
    const bool side = bits == 1 || bits == 2 || bits == 4 || bits == 8;
    const pro::IntVec2 moved = side ? pos + pro::directionStep(dir) : pos;
    if (out) *out = moved;
    return side && isOnGrid(moved);
}

// ---- positions and quiet

engine::Vec2 Board::getCellPos(float row, float col) const {
    // Row and column may be fractions, which is how the wall pieces reach the corners between
    // cells: row - 0.5 is the upper edge of a row. Without a layer the result is the zero vector,
    // which looks like a real position.
    return layer ? layer->getCellPos(this, row, col) : engine::Vec2::ZERO;
}

engine::Vec2 Board::getCellWorldPos(const pro::IntVec2& pos) const {
    return layer ? layer->getCellWorldPos(this, pos) : engine::Vec2::ZERO;
}

// Only the candy layer is examined; overlays, floor elements and the lock count play no part.
// Elements that are still appearing count as quiet, empty slots are skipped, and a single element
// in another state makes the whole board busy.
bool Board::checkQuiet() const {
    for (auto& row : candies)
        for (const CandySprite* e : row)
            if (e && e->state != ElementState::Appearing && e->state != ElementState::Idle) return false;
    return true;
}
