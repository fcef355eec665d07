/*
 * Turns the JSON text of one level into a filled LevelInfo, reporting what is wrong with it on the
 * way. Parsing the text leads to a reset, then to one reader per section, each of which writes
 * straight into the members and answers whether its section can be used. Two grades of trouble run
 * through the readers: a wrong shape or an unreadable number is an error that fails the load,
 * while a goal, colour or generated kind with senseless values is dropped with a warning. A failed
 * load ends in the cleared state, so callers never meet a half-read level. Level then draws its
 * colours, new elements and goals from the arrays filled here.
 */
#include "level/LevelInfo.h"

#include "level/JsonRead.h"

namespace {

using leveljson::Value;

// An optional flat array of ints: null when absent; false (reported) when it is
// there but not an array.
bool findIntArray(const Value& root, const char* key, const char* shape, LevelReport& report,
                  const Value** out) {
    *out = leveljson::findMember(root, key);
    // Absence counts as success, so callers need two tests: the return value for a wrong shape,
    // then the pointer for a missing key.
    if (!*out) return true;
    // Only the outer shape is settled here; the elements are checked one by one when the caller
    // reads them with readInt.
    if (!(*out)->IsArray()) {
        report.error(
            key, std::string("expected a flat array of ") + shape + ", found " + leveljson::describe(**out));
        *out = nullptr;
        return false;
    }
    return true;
}

}  // namespace

// Puts every member back to the state of a level with nothing read. The readers depend on it: they
// append at targetCount, colorCount and genCount and leave members alone when a key is absent, so
// without the reset a second load would mix with the first.
void LevelInfo::clear() {
    moveLimited = true;
    moveCount = 0;
    targetCount = 0;
    for (LevelTarget& t : targets) t = LevelTarget{};
    for (int& s : scores) s = 0;
    colorCount = 0;
    for (int i = 0; i < kMaxColors; ++i) colors[i] = colorWeights[i] = 0;
    // Starts at 1 because slot 0 holds the built-in kind set up below; readGenKinds appends from
    // slot 1.
    genCount = 1;
    for (int i = 0; i < kMaxGenKinds; ++i) {
        genKinds[i] = genWeights[i] = 0;
        for (bool& c : genColumns[i]) c = false;
    }
    // The built-in first kind: plain candies, everywhere.
    genKinds[0] = toInt(InitCandyId::Color);
    // The file's kinds are drawn against this weight: one listed with 25 competes 25 to 100 with
    // plain candies. As this kind is open in all columns, the weighted draw in
    // Level::generateNewCandy has at least one candidate wherever the new element appears.
    genWeights[0] = 100;
    for (bool& c : genColumns[0]) c = true;
    boardCount = 0;
    boards.clear();
    tutorials.clear();
}

// Maps an element id from the level file to the type used in play. Level::getInitCandyKind casts a
// stored integer to InitCandyId, so a value without an enumerator can get here; it matches no case
// and drops through to the return at the end.
CandyType LevelInfo::getCandyType(InitCandyId id, int level) {
    switch (id) {
        case InitCandyId::Default:
        case InitCandyId::Color:
            return CandyType::Color;
        case InitCandyId::Key:
            return CandyType::Key;
        case InitCandyId::Timebomb:
            return CandyType::Timebomb;
        case InitCandyId::Balloon:
            return CandyType::Balloon;
        case InitCandyId::Padlock:
            return CandyType::Padlock;
        case InitCandyId::Firework:
            return CandyType::Firework;
        case InitCandyId::Minibomb:
            return CandyType::Minibomb;
        case InitCandyId::Horizontal:
            return CandyType::Horizontal;
        case InitCandyId::Vertical:
            return CandyType::Vertical;
        case InitCandyId::Bomb:
            return CandyType::Bomb;
        case InitCandyId::Rainbow:
            return CandyType::Rainbow;
        case InitCandyId::Carpetroll:
            return CandyType::Carpetroll;
        case InitCandyId::Book:
            return CandyType::Book;
        case InitCandyId::Paperbox:
            return CandyType::Paperbox;
        case InitCandyId::Paperbox2:
            return CandyType::Paperbox2;
        case InitCandyId::Cup:
            return CandyType::Cup;
        case InitCandyId::Stone:
            return CandyType::Stone;
        case InitCandyId::Sculpture:
            return CandyType::Sculpture;
        case InitCandyId::Drop:
            return CandyType::Drop;
        case InitCandyId::Mirror:
            return CandyType::Mirror;
        case InitCandyId::Lamp:
            return CandyType::Lamp;
        case InitCandyId::ExtraMove:
            return CandyType::ExtraMove;
        case InitCandyId::Bubble:
            return CandyType::Bubble;
        case InitCandyId::Purplebox:
            return CandyType::Purplebox;
        case InitCandyId::Candle:
            return CandyType::Candle;
        case InitCandyId::Cuckoo:
            return CandyType::Cuckoo;
        case InitCandyId::Lawnmower:
            return CandyType::Lawnmower;
        case InitCandyId::Harp:
            return CandyType::Harp;
        case InitCandyId::Telephone:
            return CandyType::Telephone;
        case InitCandyId::Button:
            return CandyType::Button;
        case InitCandyId::Mousebox:
            return CandyType::Mousebox;
        case InitCandyId::Rail:
            // One id covers three types, told apart by level: 1 gives a train, 2 a station, and
            // any other value, 0 included, a wagon.
            return level == 1 ? CandyType::Train : level == 2 ? CandyType::Station : CandyType::Wagon;
        case InitCandyId::Table:
            return CandyType::Table;
        case InitCandyId::Door:
            return CandyType::Door;
        case InitCandyId::Umbrella:
            return CandyType::Umbrella;
        case InitCandyId::Marked:
            return CandyType::Marked;
        case InitCandyId::Ticket:
            return CandyType::Ticket;
        case InitCandyId::Alternator:
            return CandyType::Alternator;
        case InitCandyId::Empty:
            // An empty cell gives None, not a plain candy, which keeps it apart from unknown ids.
            return CandyType::None;
    }
    return CandyType::Color;  // any other id reads as a plain candy
}

// Steps are found by their position in the list, so step 0 belongs to turn 0. A turn outside the
// list gives null, which callers must expect. The pointer leads into tutorials and goes stale once
// the level is cleared or loaded again.
const TutorialInfo* LevelInfo::getTutorialInfo(int turn) const {
    if (turn < 0 || turn >= tutorials.count()) return nullptr;
    return &tutorials[turn];
}

bool LevelInfo::initWithText(const std::string& text, LevelReport& report) {
    rapidjson::Document doc;
    if (!leveljson::parseDocument(text, doc, report)) {
        // The other overload, which clears first, isn't reached when parsing fails, so the
        // previous level has to be wiped here.
        clear();
        return false;
    }
    return initWithJson(doc, report);
}

// For callers that need only the verdict: the findings go to a local report and are lost on
// return.
bool LevelInfo::initWithJson(const rapidjson::Value& root) {
    LevelReport report;
    return initWithJson(root, report);
}

bool LevelInfo::initWithJson(const rapidjson::Value& root, LevelReport& report) {
    clear();
    if (!root.IsObject()) {
        report.error("", "expected the level to be a JSON object, found " + leveljson::describe(root));
        return false;
    }
    bool ok = true;
    // A missing move count isn't an error at this point; it stays at the 0 set by clear().
    if (const Value* v = leveljson::findMember(root, "movecount"))
        ok = leveljson::readInt(*v, "movecount", report, &moveCount, 0, kMaxMoveCount) && ok;
    // The call stands to the left of && on purpose. Written as "ok && readTargets(...)", the first
    // bad section would stop the later readers from running, and the designer would see one
    // section's errors per attempt instead of all of them.
    ok = readTargets(root, report) && ok;
    ok = readScores(root, report) && ok;
    ok = readColors(root, report) && ok;
    ok = readGenKinds(root, report) && ok;
    ok = readBoards(root, report) && ok;
    ok = readTutorials(root, report) && ok;
    moveLimited = true;
    // Sections that read well have already written their members, so they are wiped along with the
    // bad ones.
    if (!ok) clear();
    return ok;
}

bool LevelInfo::readTargets(const rapidjson::Value& root, LevelReport& report) {
    const Value* list = leveljson::findMember(root, "targets");
    if (!list) {
        report.error("targets", "missing: a level needs three goal slots (empty ones have target 0)");
        return false;
    }
    if (!list->IsArray()) {
        report.error("targets",
                     "expected an array of three goal objects, found " + leveljson::describe(*list));
        return false;
    }
    // Exactly three slots are read below, so a shorter list must be turned away before it is
    // indexed. A longer one only earns a warning.
    if (list->Size() < kMaxTargets) {
        report.error("targets", "expected three goal slots (empty ones have target 0), found " +
                                    std::to_string(list->Size()));
        return false;
    }
    if (list->Size() > kMaxTargets)
        report.warning("targets",
                       "has " + std::to_string(list->Size()) + " entries; only the first 3 are goals");
    bool ok = true;
    for (int i = 0; i < kMaxTargets; ++i) {
        const Value& entry = (*list)[i];
        const std::string path = jsonPathIndex("targets", i);
        if (!entry.IsObject()) {
            report.error(path, "expected an object with \"target\" and \"count\", found " +
                                   leveljson::describe(entry));
            ok = false;
            continue;
        }
        // Keys that are missing leave these zeros in place, so an empty object {} counts as an
        // empty slot.
        int target = 0, count = 0;
        bool entryOk = true;
        if (const Value* v = leveljson::findMember(entry, "target"))
            entryOk = leveljson::readInt(*v, jsonPathKey(path, "target"), report, &target) && entryOk;
        // The lower bound is left open with INT_MIN so that a count of 0 or -3 reaches the warning
        // below and costs only this goal, rather than failing the level as an unreadable number
        // does.
        if (const Value* v = leveljson::findMember(entry, "count"))
            entryOk = leveljson::readInt(*v, jsonPathKey(path, "count"), report, &count, INT_MIN,
                                         kMaxTargetCount) &&
                      entryOk;
        if (!entryOk) {
            ok = false;
            continue;
        }
        // Both values must be 0 to pass silently. Target 0 with count 5 goes on to the warning
        // about an unknown goal, and target 5 with count 0 to the one about the count.
        if (target == 0 && count == 0) continue;  // an empty slot
        if (target < 1 || target > kMaxTargetId) {
            report.warning(
                jsonPathKey(path, "target"),
                "goal " + std::to_string(target) + " does not exist (goals are 1..34); it is skipped");
            continue;
        }
        if (count < 1) {
            report.warning(jsonPathKey(path, "count"), "a goal needs a count of at least 1, found " +
                                                           std::to_string(count) + "; it is skipped");
            continue;
        }
        // Accepted goals are packed to the front, so their index can differ from the slot in the
        // file: slots (3, 20), (0, 0), (12, 5) give targetCount 2 with goal 12 at index 1. Loops
        // such as the one in Level::trainGoalOpen stop at targetCount and rely on there being no
        // gaps.
        targets[targetCount++] = {target, count, count};
    }
    return ok;
}

bool LevelInfo::readScores(const rapidjson::Value& root, LevelReport& report) {
    const Value* list = leveljson::findMember(root, "scores");
    if (!list) {
        report.error("scores", "missing: a level needs the scores for one, two and three stars");
        return false;
    }
    // IsArray has to come first, since Size() may only be asked of an array; the message below
    // makes the same distinction. Values after the third are ignored without a warning.
    if (!list->IsArray() || list->Size() < 3) {
        report.error("scores", "expected an array of 3 star scores, found " +
                                   (list->IsArray() ? std::to_string(list->Size()) + " values"
                                                    : leveljson::describe(*list)));
        return false;
    }
    bool ok = true;
    for (int i = 0; i < 3; ++i)
        ok = leveljson::readInt((*list)[i], jsonPathIndex("scores", i), report, &scores[i]) && ok;
    return ok;
}

bool LevelInfo::readColors(const rapidjson::Value& root, LevelReport& report) {
    const Value* list = nullptr;
    if (!findIntArray(root, "colors", "(colour, weight) pairs", report, &list)) return false;
    // The list is optional here, and without it colorCount stays 0.
    if (!list) return true;
    const int size = static_cast<int>(list->Size());
    if (size % 2 != 0)
        report.warning("colors", "has an odd number of values; the last one has no weight and is ignored");
    bool ok = true;
    // The bound j + 1 < size keeps the weight's index inside the list: with 5 values, j takes 0
    // and 2, and the value at index 4 is never read.
    for (int j = 0; j + 1 < size; j += 2) {
        int color = 0, weight = 0;
        const bool colorOk = leveljson::readInt((*list)[j], jsonPathIndex("colors", j), report, &color);
        const bool weightOk = leveljson::readInt((*list)[j + 1], jsonPathIndex("colors", j + 1), report,
                                                 &weight, INT_MIN, kMaxWeight);
        if (!colorOk || !weightOk) {
            ok = false;
            continue;
        }
        // A pair out of range is dropped without touching ok, so a list made up only of such pairs
        // still succeeds and leaves colorCount at 0.
        if (color < 1 || color > toInt(CandyColor::Firework) || weight < 1) {
            report.warning(jsonPathIndex("colors", j),
                           "pair (" + std::to_string(color) + ", " + std::to_string(weight) +
                               ") is skipped: colours are 1..7 (8 = fireworks) and weights at least 1");
            continue;
        }
        // Guards the fixed arrays before the write. It comes after the range check, so skipped
        // pairs use up no room: nine pairs of which one has weight 0 still fit. Repeated colours
        // aren't merged; each pair takes a slot of its own.
        if (colorCount == kMaxColors) {
            report.error(jsonPathIndex("colors", j), "more than 8 colour pairs; a level holds at most 8");
            ok = false;
            break;
        }
        colors[colorCount] = color;
        colorWeights[colorCount] = weight;
        ++colorCount;
    }
    return ok;
}

// Appends the file's generated kinds after the built-in one. Each kind takes three values in a
// row, and genKinds, genWeights and genColumns share one index, so they must be filled together.
bool LevelInfo::readGenKinds(const rapidjson::Value& root, LevelReport& report) {
    const Value* list = nullptr;
    if (!findIntArray(root, "genkinds", "(id, weight, columns) triples", report, &list)) return false;
    if (!list) return true;
    const int size = static_cast<int>(list->Size());
    if (size % 3 != 0)
        report.warning("genkinds", "has " + std::to_string(size) + " values, not a multiple of 3; the last " +
                                       std::to_string(size % 3) + " are ignored");
    bool ok = true;
    for (int j = 0; j + 2 < size; j += 3) {
        int id = 0, weight = 0, mask = 0;
        bool entryOk = leveljson::readInt((*list)[j], jsonPathIndex("genkinds", j), report, &id);
        entryOk = leveljson::readInt((*list)[j + 1], jsonPathIndex("genkinds", j + 1), report, &weight,
                                     INT_MIN, kMaxWeight) &&
                  entryOk;
        entryOk =
            leveljson::readInt((*list)[j + 2], jsonPathIndex("genkinds", j + 2), report, &mask) && entryOk;
        if (!entryOk) {
            ok = false;
            continue;
        }
        if (id < 1 || id > 254 || weight < 1) {
            report.warning(jsonPathIndex("genkinds", j),
                           "triple (" + std::to_string(id) + ", " + std::to_string(weight) +
                               ", ...) is skipped: ids are 1..254 and weights at least 1");
            continue;
        }
        if (genCount == kMaxGenKinds) {
            report.error(jsonPathIndex("genkinds", j),
                         "more than 9 generated kinds; a level holds at most 9 besides plain candies");
            ok = false;
            break;
        }
        // The id is stored as the file gives it, as an initial-element id. Level::generateNewCandy
        // reads genKinds as CandyType values, so the ids must have been converted by the time
        // elements are generated.
        genKinds[genCount] = id;
        genWeights[genCount] = weight;
        // Bit c of the mask opens column c: a mask of 5 (binary 101) allows columns 0 and 2, and
        // -1 allows them all. The cast to unsigned keeps the shift well defined for negative
        // masks. With mask 0 the kind stays out of every grid column, though generateNewCandy
        // still considers it for a column off the grid.
        for (int c = 0; c < kBoardCols; ++c)
            genColumns[genCount][c] = ((static_cast<uint32_t>(mask) >> c) & 1u) != 0;
        ++genCount;
    }
    return ok;
}

bool LevelInfo::readBoards(const rapidjson::Value& root, LevelReport& report) {
    const Value* list = leveljson::findMember(root, "boards");
    if (!list) {
        report.error("boards", "missing: a level needs at least one board");
        return false;
    }
    if (!list->IsArray()) {
        report.error("boards", "expected an array of board objects, found " + leveljson::describe(*list));
        return false;
    }
    if (list->Size() == 0) {
        report.error("boards", "is empty: a level needs at least one board");
        return false;
    }
    // Checked before any board is built, so an oversized list costs no work and the casts of
    // Size() to int below can't overflow.
    if (list->Size() > kMaxBoards) {
        report.error("boards", "has " + std::to_string(list->Size()) + " boards; a level holds at most " +
                                   std::to_string(kMaxBoards));
        return false;
    }
    boards.setSize(static_cast<int>(list->Size()));
    bool ok = true;
    for (int i = 0; i < static_cast<int>(list->Size()); ++i) {
        auto board = std::make_unique<BoardInfo>();
        // A board that fails is freed at the end of this pass and not added, but the loop goes on
        // so that faults in later boards are reported too. The index passed on is the one in the
        // file, which keeps the reported path right even after a failure.
        if (!board->init(i, (*list)[i], report, jsonPathIndex("boards", i))) {
            ok = false;
            continue;
        }
        boards.add(std::move(board));
    }
    // Taken from the boards really added, so boardCount and boards agree.
    boardCount = boards.count();
    return ok;
}

bool LevelInfo::readTutorials(const rapidjson::Value& root, LevelReport& report) {
    const Value* list = leveljson::findMember(root, "tutorials");
    // Tutorials are optional; without them getTutorialInfo answers null for every turn.
    if (!list) return true;
    if (!list->IsArray()) {
        report.error("tutorials",
                     "expected an array of tutorial objects, found " + leveljson::describe(*list));
        return false;
    }
    if (list->Size() > kMaxTutorials) {
        report.error("tutorials", "has " + std::to_string(list->Size()) + " steps; a level holds at most " +
                                      std::to_string(kMaxTutorials) + " (one for each turn of " +
                                      std::to_string(kMaxMoveCount) + " moves and the first)");
        return false;
    }
    // Room for every step at once: growing step by step would move every step
    // before it each time.
    tutorials.setSize(static_cast<int>(list->Size()));
    bool ok = true;
    for (int i = 0; i < static_cast<int>(list->Size()); ++i) {
        TutorialInfo step;
        // Unlike a board, a step that fails is still added, so each later step keeps the index
        // that ties it to its turn. The false result makes initWithJson clear the whole list
        // afterwards.
        if (!step.init(i, (*list)[i], report)) ok = false;
        tutorials.add(std::move(step));
    }
    return ok;
}
