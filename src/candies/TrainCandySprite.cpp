// Trains, wagons and stations. Sections:
//   rails and headings   pure look-ups of the rail pieces
//   cars                 WagonCandySprite: linking, animations, the step of one car
//   locomotive           TrainCandySprite: set-up, driving, the end in the station
//   station              StationCandySprite
#include "candies/TrainCandySprite.h"

#include "board/Board.h"
#include "board/BoardServices.h"
#include "board/Cell.h"
#include "candies/CollectibleCandySprite.h"
#include "engine/Actions.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "level/BoardInfo.h"
#include "support/SoundManager.h"
#include "support/Util.h"

// Entry 0 is the empty name, which playOnce refuses, so index 0 means that the step needs no turn.
// The order of the others is fixed by the index numbers in kStraightTurns and kDiagonalTurns.
const std::array<std::string, 17> gTrainTurnNames = {
    "",
    "Up_LeftUp",
    "Up_RightUp",
    "RightUp_Up",
    "RightUp_Right",
    "Right_RightUp",
    "Right_RightDown",
    "RightDown_Down",
    "RightDown_Right",
    "Down_RightDown",
    "Down_LeftDown",
    "LeftDown_Down",
    "LeftDown_Left",
    "Left_LeftDown",
    "Left_LeftUp",
    "LeftUp_Up",
    "LeftUp_Left",
};

// A wagon looks the same after a half turn: a turn and the turn rotated by 180°
// share one animation.
const std::array<std::string, 17> gWagonTurnNames = [] {
    const char* const half[] = {"Up_LeftUp",     "Up_RightUp",  "RightUp_Up", "RightUp_Right",
                                "Right_RightUp", "Left_LeftUp", "LeftUp_Up",  "LeftUp_Left"};
    std::array<std::string, 17> names;
    // Entry i + 8 is entry i turned by 180°, so both take the same name: 9, Down_RightDown on the
    // locomotive, becomes half[0], Up_LeftUp. Entry 0 stays empty.
    for (int i = 1; i < 17; ++i) names[i] = half[(i - 1) % 8];
    return names;
}();

namespace {

constexpr int kSoundStart = 66;
constexpr int kSoundStep = 67;
constexpr float kStepSeconds = 0.4f;
constexpr float kCarriedSeconds = 0.2f;  // each of shrinking and growing

// ---- rails and headings

bool isHorizontal(int piece) { return piece == 1 || piece == 2; }
bool isVertical(int piece) { return piece == 3 || piece == 4; }
bool isCurve(int piece) { return piece > 4; }

bool onGrid(const pro::IntVec2& p) {
    return p.row >= 0 && p.row < kBoardRows && p.col >= 0 && p.col < kBoardCols;
}

pro::IntVec2 nextRail(const pro::IntVec2& p, int piece) {
    return BoardInfo::getNextConveyerPos(p, static_cast<ConveyerType>(piece));
}
pro::IntVec2 prevRail(const pro::IntVec2& p, int piece) {
    return BoardInfo::getPrevConveyerPos(p, static_cast<ConveyerType>(piece));
}

// Direction bits of a step to an orthogonal neighbour, 0 for anything else.
int stepDirection(const pro::IntVec2& from, const pro::IntVec2& to) {
    const pro::IntVec2 d = to - from;
    // Rows grow downwards, so 1 is up, 2 left, 4 down and 8 right. A diagonal heading is the sum
    // of two, such as 9 for up and right.
    if (d == pro::IntVec2(-1, 0)) return 1;
    if (d == pro::IntVec2(0, -1)) return 2;
    if (d == pro::IntVec2(1, 0)) return 4;
    if (d == pro::IntVec2(0, 1)) return 8;
    return 0;
}

// The heading of a car leaving a cell of this piece in the step direction; in a
// curve the diagonal between entry and exit.
struct HeadingRule {
    int dir;
    bool vertical;  // the straight pieces the direction runs along
    int curveA, headingA, curveB, headingB;
};
// Piece and heading codes share numbers but not meanings. A car leaving curve piece 10 upwards
// came in moving right, so its heading is 9 (1 + 8); leaving the same piece to the left it came in
// moving down and gets 6 (4 + 2).
constexpr HeadingRule kHeadings[] = {
    {1, true, 10, 9, 11, 3},
    {2, false, 10, 6, 9, 3},
    {4, true, 9, 12, 12, 6},
    {8, false, 12, 9, 11, 12},
};

// Gives 0 when the step is not to an orthogonal neighbour or the piece does not lead that way;
// heading 0 has neither a standing animation nor a turn.
int headingFor(int dir, int piece) {
    for (const HeadingRule& r : kHeadings) {
        if (r.dir != dir) continue;
        if (r.vertical ? isVertical(piece) : isHorizontal(piece)) return dir;
        if (piece == r.curveA) return r.headingA;
        if (piece == r.curveB) return r.headingB;
        return 0;
    }
    return 0;
}

// Turn animations of a car heading straight into a curve piece.
struct CurveAhead {
    int piece, index;
};
struct StraightTurns {
    int heading;
    CurveAhead curves[2];
};
// Each pair is a curve piece ahead and an index into the turn names: heading 1 (up) into piece 9
// gives 1, Up_LeftUp, and into piece 12 gives 2, Up_RightUp.
constexpr StraightTurns kStraightTurns[] = {
    {1, {{9, 1}, {12, 2}}},
    {2, {{12, 13}, {11, 14}}},
    {4, {{11, 9}, {10, 10}}},
    {8, {{10, 5}, {9, 6}}},
};

// A car heading diagonally (in a curve) into a straight piece, or from its curve
// into another: it straightens to `straight` with animation `index` first.
struct CurveToCurve {
    int from, to1, to2, straight, index;
};
struct DiagonalTurns {
    int heading, horizontal, vertical;
    CurveToCurve curves[2];
};
// Heading 3 (up and left) into a vertical piece gives 15, LeftUp_Up. From curve 11 into curve 9
// the first curve entry applies: again animation 15, but the heading becomes 1, so that the second
// look-up sees a car going straight up.
constexpr DiagonalTurns kDiagonalTurns[] = {
    {3, 16, 15, {{11, 9, 12, 1, 15}, {9, 11, 12, 2, 16}}},
    {9, 4, 3, {{10, 9, 12, 1, 3}, {12, 9, 10, 8, 4}}},
    {6, 12, 11, {{10, 11, 12, 2, 12}, {12, 10, 11, 4, 11}}},
    {12, 8, 7, {{11, 9, 10, 8, 8}, {9, 10, 11, 4, 7}}},
};

// A ticket finds the locomotives and hands them its step through these hooks.
[[maybe_unused]] const bool kTicketHooksSet = [] {
    TicketCandySprite::isLocomotive = [](const CandySprite* e) {
        const auto* t = dynamic_cast<const TrainCandySprite*>(e);
        return t && !t->prev;
    };
    TicketCandySprite::giveTicket = [](CandySprite* e) {
        if (auto* t = dynamic_cast<TrainCandySprite*>(e)) t->addTicket();
    };
    return true;
}();

bool isStation(const CandySprite* e) { return e && e->kind.type == CandyType::Station; }

WagonCandySprite* wagonAt(const Board* b, const pro::IntVec2& p) {
    CandySprite* e = b && onGrid(p) ? b->getCandy(p) : nullptr;
    return e && e->kind.type == CandyType::Wagon ? dynamic_cast<WagonCandySprite*>(e) : nullptr;
}

float layerScaleOf(const Board* b) { return b && b->layer ? b->layer->getElementScale() : 1.0f; }

}  // namespace

// ---- cars

WagonCandySprite* WagonCandySprite::create() { return engine::createObject<WagonCandySprite>(); }

bool WagonCandySprite::initWithKind(const CandyKind& k, Board* b) {
    // Elements are pooled, so the links and the arrived flag of an earlier train must not survive
    // into this one.
    prev = nullptr;
    next = nullptr;
    moveTo = pro::IntVec2::MINUS_ONE;
    arrived = false;
    heading = 0;
    midTurn = false;
    if (!CandySprite::initWithKind(k, b)) return false;
    // Remembered because playTurn doubles the timeline's speed for a turn in two parts and has to
    // return to it.
    baseSpeed = timeline ? timeline->getTimeSpeed() : 1.0f;
    return true;
}

int WagonCandySprite::railAt(const pro::IntVec2& p) const {
    // 0 means no rail piece, and also a missing board, a place off the grid or a cell that does
    // not exist.
    const Cell* cell = board && onGrid(p) ? board->getCell(p) : nullptr;
    return cell && cell->info.exists ? cell->info.road : 0;
}

TrainCandySprite* WagonCandySprite::getLocomotive() {
    WagonCandySprite* car = this;
    // A broken link cannot loop: a train is never longer than the grid.
    for (int n = 0; car->prev && n < kBoardRows * kBoardCols; ++n) car = car->prev;
    // A chain whose front car is a wagon has no locomotive, so callers must expect null.
    return car->kind.type == CandyType::Train ? static_cast<TrainCandySprite*>(car) : nullptr;
}

const char* WagonCandySprite::layoutFile() const {
    return kind.type == CandyType::Train ? "match/elems/train.csb" : "match/elems/wagon.csb";
}

const std::string& WagonCandySprite::turnName(int index) const {
    const auto& names = kind.type == CandyType::Train ? gTrainTurnNames : gWagonTurnNames;
    // An index outside the table falls back to the empty name instead of making at() throw.
    return names.at(index >= 0 && index < static_cast<int>(names.size()) ? index : 0);
}

std::string WagonCandySprite::standingName(int h) const {
    if (kind.type == CandyType::Train) {
        switch (h) {
            case 1:
                return "Up";
            case 2:
                return "Left";
            case 3:
                return "LeftUp";
            case 4:
                return "Down";
            case 6:
                return "LeftDown";
            case 8:
                return "Right";
            case 9:
                return "RightUp";
            case 12:
                return "RightDown";
            default:
                return "";
        }
    }
    // Opposite headings share an animation: 6 (down and left) and 9 (up and right) both give
    // LeftDown.
    switch (h) {
        case 1:
        case 4:
            return "Up";
        case 2:
        case 8:
            return "Left";
        case 3:
        case 12:
            return "LeftUp";
        case 6:
        case 9:
            return "LeftDown";
        default:
            return "";
    }
}

bool WagonCandySprite::playOnce(const std::string& name) {
    if (!timeline || name.empty() || !timeline->hasAnimation(name)) return false;
    timeline->play(name, false);
    return true;
}

void WagonCandySprite::initLinkWith(WagonCandySprite* ahead) {
    // Must be set before getLocomotive, which follows prev to the front. Each wagon joins the list
    // before the one behind it, so the list runs from front to tail.
    prev = ahead;
    next = nullptr;
    TrainCandySprite* loco = getLocomotive();
    if (loco && !loco->wagons.contains(this)) loco->wagons.add(this);
    const pro::IntVec2 pos = getPos();
    const int piece = railAt(pos);
    const pro::IntVec2 n = nextRail(pos, piece);
    // Of the two ends of the rail piece, the chain goes on at the one that does not lead to the
    // car ahead, whichever way round the piece lies.
    const pro::IntVec2 behind = ahead && n == ahead->getPos() ? prevRail(pos, piece) : n;
    WagonCandySprite* w = wagonAt(board, behind);
    // A wagon already in the chain closes a ring: the chain ends here.
    if (!w || w == ahead || w == this || (loco && loco->wagons.contains(w))) return;
    next = w;
    w->initLinkWith(this);
}

void WagonCandySprite::setCurrentDirection() {
    if (arrived) return;
    heading = headingFor(stepDirection(getPos(), moveTo), railAt(getPos()));
    if (!body) return;
    body->stopAllActions();
    engine::Timeline* fresh = engine::LayoutLoader::createTimeline(layoutFile());
    if (!fresh) return;
    timeline = fresh;
    timeline->setTimeSpeed(baseSpeed);
    body->runAction(fresh);
    const std::string name = standingName(heading);
    if (!name.empty() && fresh->hasAnimation(name)) fresh->play(name, true);
}

int WagonCandySprite::getStringForRotatingaction() {
    const int h = railAt(getPos());
    const int g = railAt(moveTo);
    // In the second look-up of a curve-to-curve turn midTurn protects the straight heading left by
    // the first; working it out from the cells again would bring back the diagonal.
    if (!midTurn) heading = headingFor(stepDirection(getPos(), moveTo), h);
    int index = 0;
    for (const StraightTurns& t : kStraightTurns)
        if (t.heading == heading) {
            for (const CurveAhead& c : t.curves)
                if (c.piece == g) index = c.index;
        }
    for (const DiagonalTurns& t : kDiagonalTurns) {
        if (t.heading != heading) continue;
        if (isHorizontal(g)) index = t.horizontal;
        if (isVertical(g)) index = t.vertical;
        for (const CurveToCurve& c : t.curves)
            if (h == c.from && (g == c.to1 || g == c.to2)) {
                // Going up out of curve 11 into curve 9, the first call turns heading 3 into 1 and
                // returns 15; the second finds heading 1 with piece 9 in kStraightTurns and
                // returns 1. The car plays LeftUp_Up, then Up_LeftUp.
                heading = c.straight;
                index = c.index;
                break;
            }
        break;
    }
    // Between two curves the car first straightens, then turns into the next one.
    if (isCurve(h) && isCurve(g)) midTurn = true;
    return index;
}

void WagonCandySprite::onBeforeMove() {
    // The target is the cell where the car ahead stands now, so move calls this for all wagons
    // before any car sets off.
    if (!arrived && prev) moveTo = prev->getPos();
}

void WagonCandySprite::playTurn() {
    if (!timeline) return;
    timeline->setTimeSpeed(baseSpeed);
    midTurn = false;
    const int i = getStringForRotatingaction();
    if (!midTurn) {
        (void)playOnce(turnName(i));
        return;
    }
    // Two animations have to fit into the time of one, hence the double speed. The second look-up
    // depends on the heading changed by the first, so their order matters.
    timeline->setTimeSpeed(2.0f * baseSpeed);
    const std::string first = turnName(i);
    const std::string second = turnName(getStringForRotatingaction());
    midTurn = false;
    engine::Timeline* t = timeline.get();
    const float speed = baseSpeed;
    // Each branch below ends here, even when neither animation exists; otherwise the timeline
    // would stay at double speed after the turn.
    auto restore = [t, speed] {
        t->setTimeSpeed(speed);
        t->clearLastFrameCallFunc();
    };
    if (playOnce(first)) {
        t->setLastFrameCallFunc([this, t, second, restore] {
            if (playOnce(second))
                t->setLastFrameCallFunc(restore);
            else
                restore();
        });
    } else if (playOnce(second)) {
        t->setLastFrameCallFunc(restore);
    } else {
        restore();
    }
}

void WagonCandySprite::doMove() {
    TrainCandySprite* loco = getLocomotive();
    if (arrived) {
        // An arrived car no longer walks but is still counted in pendingMoves. Without this report
        // the step would never finish.
        if (loco) loco->notifyMoveDone();
        return;
    }
    if (body) {
        body->stopAllActions();
        if (timeline) {
            // A callback left over from an unfinished turn would otherwise fire during the new
            // one. The timeline is then run again, because stopAllActions has stopped it too.
            timeline->clearLastFrameCallFunc();
            body->runAction(timeline.get());
        }
    }
    playTurn();
    putOffBoard();
    if (board)
        runAction(engine::Sequence::create(
            engine::MoveTo::create(kStepSeconds, board->getCellPos(static_cast<float>(moveTo.row),
                                                                   static_cast<float>(moveTo.col))),
            engine::CallFunc::create([this] { onAfterMove(); })));
    if (!loco) return;
    if (!prev) {
        // Only the front car gathers. isBlockedAhead has let it through only to a station, a
        // movable candy or an empty cell; the null of an empty cell is queued as well, and
        // dropCarried removes it without further action.
        CandySprite* ahead = board && onGrid(moveTo) ? board->getCandy(moveTo) : nullptr;
        if (!isStation(ahead)) loco->carried.add(ahead);
    }
    // The locomotive is the first to run doMove, so the tail finds its entry in the same step: the
    // candy in front of the train goes to the cell that the tail is leaving. A locomotive without
    // wagons does both jobs itself.
    if (!next) dropCarried();
}

void WagonCandySprite::dropCarried() {
    TrainCandySprite* loco = getLocomotive();
    if (!loco || loco->carried.empty() || !board) return;
    CandySprite* e = loco->carried[0];
    loco->carried.removeAt(0);
    if (!e) return;
    e->putOffBoard();
    // Copied because the callback runs only after 0.2 s of shrinking. Shrinking and growing
    // together take 0.4 s, as long as one step of the train.
    const int r = row;
    const int c = col;
    Board* b = board;
    e->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kCarriedSeconds, 0.0f), engine::CallFunc::create([e, r, c, b] {
            e->putOnBoard(r, c);
            e->setPosition(b->getCellPos(static_cast<float>(r), static_cast<float>(c)));
        }),
        engine::ScaleTo::create(kCarriedSeconds, layerScaleOf(b))));
}

void WagonCandySprite::onAfterMove() {
    TrainCandySprite* loco = getLocomotive();
    if (board && onGrid(moveTo) && isStation(board->getCandy(moveTo)))
        onArrive();
    else
        putOnBoard(moveTo.row, moveTo.col);
    // The report comes last: the final one of a step may run finishInStation, which destroys this
    // car, so nothing may touch the car afterwards.
    if (loco) loco->notifyMoveDone();
}

void WagonCandySprite::onArrive() {
    arrived = true;
    setVisible(false);
    // The station's position is taken over without putOnBoard. The wagon behind reads it in
    // onBeforeMove and so heads for the station too.
    row = moveTo.row;
    col = moveTo.col;
}

// ---- locomotive

TrainCandySprite* TrainCandySprite::create() { return engine::createObject<TrainCandySprite>(); }

bool TrainCandySprite::initWithKind(const CandyKind& k, Board* b) {
    wagons.clear();
    carried.clear();
    tickets = 0;
    prevPos = pro::IntVec2::MINUS_ONE;
    pendingMoves = 0;
    moving_ = false;
    return WagonCandySprite::initWithKind(k, b);
}

void TrainCandySprite::onEnterBoard(Board* b) {
    WagonCandySprite::onEnterBoard(b);
    // Links only the wagons that the board already holds, so they have to be in place before the
    // locomotive enters.
    resetPos(true);
}

void TrainCandySprite::resetPos(bool initial) {
    const pro::IntVec2 pos = getPos();
    const int piece = railAt(pos);
    const pro::IntVec2 n = nextRail(pos, piece);
    const pro::IntVec2 p = prevRail(pos, piece);
    if (!initial) {
        // The train takes the end it did not come from: at (3,3), coming from (3,2), with ends
        // (3,2) and (3,4), it goes on to (3,4).
        moveTo = n == prevPos ? p : n;
        prevPos = pos;
        return;
    }
    // At the start there is no previous cell to go by. The train faces the next end if that has a
    // rail piece and no wagon, otherwise the other end, and looks for its wagons on the opposite
    // side.
    const bool towardsNext = onGrid(n) && railAt(n) != 0 && !wagonAt(board, n);
    moveTo = towardsNext ? n : p;
    const pro::IntVec2 wagonSide = towardsNext ? p : n;
    prevPos = pos;
    wagons.clear();
    next = nullptr;
    if (WagonCandySprite* w = wagonAt(board, wagonSide)) {
        next = w;
        w->initLinkWith(this);
    }
    setCurrentDirection();
}

WagonCandySprite* TrainCandySprite::getLastCar() {
    WagonCandySprite* car = this;
    for (int n = 0; car->next && n < kBoardRows * kBoardCols; ++n) car = car->next;
    return car;
}

// A rail that leads off the grid, to a missing cell or to a cell without a rail
// piece and without a station stops the train as a blocked rail does.
bool TrainCandySprite::isBlockedAhead() const {
    if (!board || !onGrid(moveTo)) return true;
    const Cell* cell = board->getCell(moveTo);
    if (!cell || !cell->info.exists) return true;
    const CandySprite* ahead = board->getCandy(moveTo);
    // Tested before the rail piece, because a station is a valid target even on a cell whose road
    // is 0.
    if (isStation(ahead)) return false;
    if (cell->info.road == 0) return true;
    return ahead && !ahead->isMovable();
}

bool TrainCandySprite::startMoving() {
    // stopMoving takes this count back. A blocked train also goes through move, which then calls
    // stopMoving, so the count stays balanced.
    if (board) ++board->busyCount;
    moving_ = true;
    if (isBlockedAhead()) {
        pro::SoundManager::playEffectSound(kSoundStart);
        return move();
    }
    const float s = layerScaleOf(board);
    // doMove stops only the actions of body, so this pulse on the car itself runs alongside the
    // first step; its four parts of 0.1 s last just as long.
    runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.2f * s), engine::ScaleTo::create(0.1f, s),
                                 engine::ScaleTo::create(0.1f, 0.9f * s), engine::ScaleTo::create(0.1f, s),
                                 engine::CallFunc::create([this, s] { setScale(s); })));
    if (engine::Node* smoke = pro::Util::getChildByName(body, "par_smoke")) {
        smoke->setVisible(true);
        smoke->resume();
    }
    pro::SoundManager::playEffectSound(kSoundStart);
    return move();
}

bool TrainCandySprite::move() {
    // Once the locomotive is in the station, the remaining steps cost no ticket and need no free
    // rail ahead. With two wagons, two such steps follow, one to bring in each wagon.
    if (!arrived) {
        if (tickets < 1 || isBlockedAhead()) {
            stopMoving();
            return false;
        }
        --tickets;
    }
    pro::SoundManager::playEffectSound(kSoundStep);
    for (WagonCandySprite* w : wagons) w->onBeforeMove();
    // Set before the first doMove, since arrived cars report during the calls below. With two
    // wagons the step waits for 3 reports.
    pendingMoves = wagons.count() + 1;
    // Copied: an arrived car reports at once, and the last report may end the train.
    const pro::List<WagonCandySprite*> cars = wagons;
    doMove();
    for (WagonCandySprite* w : cars) w->doMove();
    return true;
}

void TrainCandySprite::stopMoving() {
    // The flag lets a second call pass without lowering busyCount again.
    if (moving_ && board) --board->busyCount;
    moving_ = false;
    if (engine::Node* smoke = pro::Util::getChildByName(body, "par_smoke")) smoke->setVisible(false);
    setScale(layerScaleOf(board));
}

void TrainCandySprite::notifyMoveDone() {
    // Cars report one by one; only the last report of the step goes on, so no car starts the next
    // step before the others have landed.
    if (--pendingMoves > 0) return;
    pendingMoves = 0;
    if (tickets == 0)
        if (engine::Node* smoke = pro::Util::getChildByName(body, "par_smoke")) smoke->setVisible(false);
    if (getLastCar()->arrived) {
        finishInStation();
        return;
    }
    // Has to precede move, which tests and uses moveTo: until now that still names the cell just
    // reached. move then starts the next step or, out of tickets or blocked, stops the train.
    resetPos(false);
    (void)move();
}

void TrainCandySprite::finishInStation() {
    stopMoving();
    // Copied because the list is emptied before the cars are destroyed. Their links are cut as
    // well, so that no car keeps pointing at a destroyed one.
    const pro::List<WagonCandySprite*> cars = wagons;
    wagons.clear();
    carried.clear();
    next = nullptr;
    for (WagonCandySprite* w : cars) {
        w->prev = nullptr;
        w->next = nullptr;
        // onArrive gave the car the station's row and column; -1 parts it from that cell before it
        // is destroyed.
        w->row = -1;
        w->col = -1;
        w->destroyImmediately(false, false);
    }
    row = -1;
    col = -1;
    setVisible(true);
    destroyImmediately(false, false);
}

// ---- station

StationCandySprite* StationCandySprite::create() { return engine::createObject<StationCandySprite>(); }

void StationCandySprite::onEnterBoard(Board* b) {
    CandySprite::onEnterBoard(b);
    const pro::IntVec2 pos{row, col};
    const Cell* cell = b && onGrid(pos) ? b->getCell(pos) : nullptr;
    const int piece = cell ? cell->info.road : 0;
    const pro::IntVec2 linked = piece != 0 ? nextRail(pos, piece) : prevRail(pos, piece);
    // Stays chosen when the linked cell lies above or is no orthogonal neighbour at all.
    const char* open = "bottom";
    if (linked == pos + pro::IntVec2(0, 1))
        open = "right";
    else if (linked == pos + pro::IntVec2(0, -1))
        open = "left";
    else if (linked == pos + pro::IntVec2(1, 0))
        open = "top";
    // Sets all four side nodes, so exactly one name is shown whatever the layout had visible
    // before.
    for (const char* side : {"right", "left", "top", "bottom"})
        if (engine::Node* n = pro::Util::getChildByName(body, side)) n->setVisible(std::string(side) == open);
}
