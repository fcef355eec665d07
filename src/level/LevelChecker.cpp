// The checker's entry points and its level-wide checks: moves, star scores,
// goals, colours, generated kinds and tutorials. Board checks are in
// LevelBoardChecks.cpp.
#include "level/LevelChecker.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <set>

#include "level/JsonRead.h"
#include "level/LevelCheckInternal.h"
#include "level/LevelInfo.h"
#include "level/LevelManager.h"
#include "level/TutorialInfo.h"

namespace {

using levelcheck::ElementCensus;

// The loader accepts a move count of 0 and puts no order on the scores, so both are judged here.
// Nothing stops at the first finding: the report can hold a move error and several score errors
// for one level.
void checkMovesAndScores(const LevelInfo& info, LevelReport& report) {
    if (info.moveCount < 1)
        report.error("movecount", "the level has no moves: \"movecount\" must be at least 1");
    for (int i = 0; i < 3; ++i)
        if (info.scores[i] < 0)
            report.error(jsonPathIndex("scores", i),
                         "a star score cannot be negative, found " + std::to_string(info.scores[i]));
    // Scores 0, 0, 0 fail the rising test and get that error alone, while 0, 100, 200 pass it and
    // get the warning below. A set such as -5, 0, 10 rises too, but the loop above has already
    // reported its negative value.
    if (!(info.scores[0] < info.scores[1] && info.scores[1] < info.scores[2]))
        report.error("scores", "star scores must rise strictly, found " + std::to_string(info.scores[0]) +
                                   ", " + std::to_string(info.scores[1]) + ", " +
                                   std::to_string(info.scores[2]));
    else if (info.scores[0] == 0)
        report.warning("scores[0]", "one star for a score of 0: the first star cannot be missed");
}

// Whether the level can bring an element that the goal counts onto a board.
bool canProduce(const LevelInfo& info, const ElementCensus& census, int id, std::string* why) {
    // Slot 0 is the built-in plain candy that LevelInfo::clear() puts there, so a search for
    // listed kinds starts at 1.
    auto generates = [&](InitCandyId kind) {
        for (int i = 1; i < info.genCount; ++i)
            if (info.genKinds[i] == toInt(kind)) return true;
        return false;
    };
    auto inColors = [&](int c) {
        for (int i = 0; i < info.colorCount; ++i)
            if (info.colors[i] == c) return true;
        return false;
    };
    const TargetId target = static_cast<TargetId>(id);
    // A colour goal has the colour number as its id, so the same id searches the list and indexes
    // the census. The reason is written before the answer is known; checkGoals reads it only when
    // the answer is false.
    if (id >= 1 && id <= kMatchColorCount) {
        *why = "colour " + std::to_string(id) + " is not in \"colors\" and no candy on a board has it";
        return inColors(id) || census.fixedColor[id];
    }
    // The first group needs no evidence from boards or lists, because the level brings these in
    // itself. Drops also need a way out, which checkGoals tests separately.
    switch (target) {
        case TargetId::Balloon:  // candies at the bottom rise as balloons
        case TargetId::Mark:     // marked candies are fed in
        case TargetId::Cup:
        case TargetId::Drop:
        case TargetId::Carpet:  // carpet rolls are fed in
        case TargetId::Alternator:
            return true;
        // One source out of three is enough: colour 8, which generateNewCandy turns into a
        // firework when it is drawn, a firework placed at the start, or a generated kind.
        case TargetId::Firework:
            *why = "no firework is on a board and \"colors\" has no 8";
            return inColors(8) || census.byType[toInt(CandyType::Firework)] > 0 ||
                   generates(InitCandyId::Firework);
        case TargetId::Music:
            *why = "there is no harp on a board and the level does not generate harps";
            return census.byType[toInt(CandyType::Harp)] > 0 || generates(InitCandyId::Harp);
        case TargetId::Mouse:
            *why = "there is no mousebox on a board and the level does not generate them";
            return census.byType[toInt(CandyType::Mousebox)] > 0 || generates(InitCandyId::Mousebox);
        default:
            break;
    }
    // The remaining goals are looked up by the element type they count. The None test has to come
    // first, so that a goal without a type neither indexes the census nor matches an Empty id.
    const CandyType type = getTargetCandyType(target);
    *why = "no such element is on a board and the level does not generate them";
    if (type == CandyType::None) return false;
    if (census.byType[toInt(type)] > 0) return true;
    // The generated kinds are still initial-element ids here, so each is translated before it is
    // compared. With level 0 a Rail id becomes a wagon, so it does not satisfy a goal for trains
    // or stations.
    for (int i = 1; i < info.genCount; ++i)
        if (LevelInfo::getCandyType(static_cast<InitCandyId>(info.genKinds[i]), 0) == type) return true;
    return false;
}

void checkGoals(const LevelInfo& info, const ElementCensus& census, LevelReport& report) {
    if (info.targetCount == 0) {
        report.warning("targets", "the level has no goals: it is won as soon as the board settles");
        return;
    }
    for (int i = 0; i < info.targetCount; ++i) {
        const int id = info.targets[i].id;
        for (int k = 0; k < i; ++k)
            if (info.targets[k].id == id)
                report.warning("targets", "goal " + std::to_string(id) + " (" + LevelChecker::targetName(id) +
                                              ") appears twice; the first takes every unit until it is done");
        std::string why;
        if (!canProduce(info, census, id, &why))
            report.designError("targets", "goal " + std::to_string(id) + " (" + LevelChecker::targetName(id) +
                                              ") cannot be reached: " + why);
        if (id == toInt(TargetId::Drop) && !census.hasDropExit)
            report.designError(
                "targets", "goal 20 (drops) cannot be reached: no cell of a board is a drop exit (bit 3)");
    }
}

void checkColors(const LevelInfo& info, LevelReport& report) {
    int matchColors = 0;
    for (int i = 0; i < info.colorCount; ++i) {
        if (info.colors[i] == toInt(CandyColor::Firework)) continue;
        bool repeated = false;
        for (int k = 0; k < i; ++k) repeated = repeated || info.colors[k] == info.colors[i];
        if (repeated) {
            report.warning("colors",
                           "colour " + std::to_string(info.colors[i]) + " is listed more than once");
        } else {
            ++matchColors;
        }
    }
    if (matchColors == 0) {
        report.designError("colors", "no match colour (1..7): the level cannot colour its candies");
    } else if (matchColors == 1) {
        report.designError(
            "colors",
            "only one match colour: every candy has it, so lines make themselves and the board "
            "cascades without end");
    } else if (matchColors < 3) {
        report.warning("colors",
                       "only " + std::to_string(matchColors) +
                           " match colours: a new candy cannot always avoid the colours of its upper "
                           "and left neighbours, so the board may start with lines already made");
    }
}

// A colour that carries nearly all the weight makes nearly every refill a line:
// the cascade after a move may never settle. Real levels stay far below; a level
// at 99 % takes minutes per move.
void checkColorWeights(const LevelInfo& info, LevelReport& report) {
    constexpr int kMaxSharePercent = 99;
    long long total = 0;
    long long byColor[toInt(CandyColor::Firework) + 1] = {};
    for (int i = 0; i < info.colorCount; ++i) {
        total += info.colorWeights[i];
        byColor[info.colors[i]] += info.colorWeights[i];
    }
    int distinct = 0;
    for (long long w : byColor) distinct += w > 0 ? 1 : 0;
    if (distinct < 2) return;  // one colour is its own error
    for (int c = 1; c <= toInt(CandyColor::Firework); ++c)
        if (byColor[c] * 100 >= total * kMaxSharePercent)
            report.designError(
                "colors", "colour " + std::to_string(c) + " has " + std::to_string(byColor[c] * 100 / total) +
                              " % of the colour weight (keep each colour below 99 %): nearly every "
                              "refill makes a line, and the cascades may never end");
}

// Finds listed kinds that can never appear, or that come out as plain candies. The findings are
// warnings because the level still plays: generateNewCandy falls back to a plain candy when a
// picked kind is not needed.
void checkGenKinds(const LevelInfo& info, const ElementCensus& census, LevelReport& report) {
    auto hasGoal = [&](TargetId id) {
        for (int i = 0; i < info.targetCount; ++i)
            if (info.targets[i].id == toInt(id)) return true;
        return false;
    };
    for (int i = 1; i < info.genCount; ++i) {
        const int id = info.genKinds[i];
        const std::string at = "genkinds (kind " + std::to_string(i) + ", id " + std::to_string(id) + ")";
        bool anyColumn = false;
        // The loader copies just the mask bits that stand for a column. A mask of 4096 has bit 12
        // alone, so it is not zero in the file but leaves all the columns off.
        for (bool c : info.genColumns[i]) anyColumn = anyColumn || c;
        if (!anyColumn)
            report.warning(at, "no column may create this kind (its column mask has none of bits 0..11)");
        // The loader takes ids up to 254, and getCandyType reads the unknown ones as plain
        // candies. No case below applies to them, hence the continue.
        if (id > kMaxKnownInitCandyId) {
            report.warning(at, "id " + std::to_string(id) + " is not an element; it makes plain candies");
            continue;
        }
        switch (static_cast<InitCandyId>(id)) {
            // Doors placed on a board are what raises the number of keys to create, so the census
            // decides here and not the goals.
            case InitCandyId::Key:
                if (census.byType[toInt(CandyType::Door)] == 0)
                    report.warning(at,
                                   "keys are only created while a door needs them, and no board has a door");
                break;
            case InitCandyId::Marked:
                if (!hasGoal(TargetId::Mark))
                    report.warning(
                        at, "marked candies are only created for a marks goal (13), and there is none");
                break;
            case InitCandyId::Ticket:
                if (!hasGoal(TargetId::Train))
                    report.warning(at, "tickets are only created for a trains goal (24), and there is none");
                break;
            case InitCandyId::Alternator:
                if (!hasGoal(TargetId::Alternator))
                    report.warning(
                        at, "alternators are only created for an alternators goal (32), and there is none");
                break;
            case InitCandyId::Rail:
            case InitCandyId::Table:
            case InitCandyId::Door:
            case InitCandyId::Umbrella:
                report.warning(at, "rail elements and 2 x 2 elements cannot enter a board from a source");
                break;
            default:
                break;
        }
    }
}

// The section of a finding's path that the loader reads as one piece: "movecount",
// "colors", ..., or "boards[i]" for a board.
std::string sectionOf(const std::string& path) {
    const size_t end = path.find_first_of(".[");
    std::string head = path.substr(0, end);
    if (head == "boards" && end != std::string::npos && path[end] == '[') {
        const size_t close = path.find(']', end);
        if (close != std::string::npos) head = path.substr(0, close + 1);
    }
    return head;
}

bool startsWith(const std::string& path, const std::string& prefix) {
    return path.compare(0, prefix.size(), prefix) == 0 &&
           (path.size() == prefix.size() || path[prefix.size()] == '.' || path[prefix.size()] == '[');
}

// A loader refusal ends the load, but a designer wants every finding of the file at
// once: the sections that read cleanly are still given the sense checks. Each
// refused section is swapped for a harmless stand-in, and the findings on it, and
// on the checks that look through it (the goals look at the colours, the kinds
// and every board; the tutorials at the first board and the moves), are dropped.
void checkWhatLoaded(const rapidjson::Value& root, LevelReport& report, size_t firstFinding) {
    std::set<std::string> failed;
    const std::vector<LevelFinding> refused(report.findings().begin() + static_cast<long>(firstFinding),
                                            report.findings().end());
    for (const LevelFinding& f : refused) {
        if (f.severity != FindingSeverity::Error) continue;
        const std::string section = sectionOf(f.path);
        if (section.empty() || section == "boards" || section == "targets")
            return;  // the file as a whole, or a list whose shape is broken
        failed.insert(section);
    }
    if (failed.empty() || !root.IsObject()) return;
    rapidjson::Document copy;
    copy.CopyFrom(root, copy.GetAllocator());
    auto& a = copy.GetAllocator();
    std::set<std::string> hidden = failed;
    bool boardFailed = false;
    for (const std::string& section : failed) {
        rapidjson::Value standIn;
        if (section == "movecount") {
            standIn.SetInt(1);
            hidden.insert("tutorials");
        } else if (section == "tutorials") {
            standIn.SetArray();
        } else if (section == "scores") {
            standIn.SetArray().PushBack(1, a).PushBack(2, a).PushBack(3, a);
        } else if (section == "colors" || section == "genkinds") {
            standIn.SetArray();
            if (section == "colors")
                for (int c = 1; c <= 3; ++c) standIn.PushBack(c, a).PushBack(1, a);
            hidden.insert("targets");
            hidden.insert("genkinds");
        } else if (section.rfind("boards[", 0) == 0) {
            // A full board of random candies stands in for a refused board.
            const int index = std::atoi(section.c_str() + 7);
            rapidjson::Value grid(rapidjson::kArrayType), empty(rapidjson::kArrayType);
            for (int r = 0; r < kBoardRows; ++r) {
                rapidjson::Value row(rapidjson::kArrayType), zeros(rapidjson::kArrayType);
                for (int c = 0; c < kBoardCols; ++c) {
                    row.PushBack(1, a);
                    zeros.PushBack(0, a);
                }
                grid.PushBack(row, a);
                empty.PushBack(zeros, a);
            }
            standIn.SetObject().AddMember("map", grid, a).AddMember("layout", empty, a);
            const auto boards = copy.FindMember("boards");
            if (boards == copy.MemberEnd() || !boards->value.IsArray() || index < 0 ||
                index >= static_cast<int>(boards->value.Size()))
                return;
            boards->value[static_cast<rapidjson::SizeType>(index)] = standIn;
            boardFailed = true;
            if (index == 0) hidden.insert("tutorials");
            hidden.insert("boards[" + std::to_string(index + 1) + "]");  // its link
            continue;
        } else {
            return;  // a section this function does not know: only the loader's findings
        }
        if (auto m = copy.FindMember(section.c_str()); m != copy.MemberEnd())
            m->value = standIn;
        else
            copy.AddMember(rapidjson::Value(section.c_str(), a), standIn, a);
    }
    if (boardFailed) {
        hidden.insert("targets");
        hidden.insert("genkinds");
    }
    LevelInfo info;
    LevelReport ignored;
    if (!info.initWithJson(copy, ignored)) return;
    LevelReport sense;
    LevelChecker::checkLevelInfo(info, sense);
    for (const LevelFinding& f : sense.findings()) {
        bool hide = false;
        for (const std::string& h : hidden) hide = hide || startsWith(f.path, h);
        if (hide) continue;
        if (f.severity == FindingSeverity::Warning)
            report.warning(f.path, f.message);
        else if (f.refusesLoad)
            report.error(f.path, f.message);
        else
            report.designError(f.path, f.message);
    }
}

// ---- the first turn's swap step on the opening board

// What a cell of the opening board is to the match rules where that is sure: a
// plain candy of a fixed colour without overlays (its colour), no cell (kNoCell),
// or anything else (kAnyColor: a random colour, an empty cell that the refill
// fills, an overlay, another element), which may be whatever a shape needs.
constexpr int kNoCell = -1;
constexpr int kAnyColor = 0;

int openingColor(const BoardInfo& board, int row, int col) {
    if (row < 0 || row >= kBoardRows || col < 0 || col >= kBoardCols || !board.cells[row][col].exists)
        return kNoCell;
    const InitCandyInfo& init = board.initCandies[row][col];
    const bool bare = init.frozen == 0 && init.tied == 0 && init.chained == 0 && init.curtain == 0;
    if (!bare || init.color < 1 || init.color > kMatchColorCount ||
        LevelInfo::getCandyType(static_cast<InitCandyId>(init.id), init.level) != CandyType::Color)
        return kAnyColor;
    return init.color;
}

// The first line of three fixed candies of one colour on the opening board (row by
// row); it clears before the first move.
bool findOpeningLine(const BoardInfo& board, pro::IntVec2* at) {
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            const int color = openingColor(board, r, c);
            if (color == kNoCell || color == kAnyColor) continue;
            if ((openingColor(board, r, c + 1) == color && openingColor(board, r, c + 2) == color) ||
                (openingColor(board, r + 1, c) == color && openingColor(board, r + 2, c) == color)) {
                *at = {r, c};
                return true;
            }
        }
    return false;
}

// Whether the candy of colour `color` that a swap moves to `cell` can line up three
// or a square there, when every cell of unknown colour takes the colour it needs.
// `from` is the cell it left, which now holds `fromColor`.
bool swapCanLineUp(const BoardInfo& board, pro::IntVec2 cell, int color, pro::IntVec2 from, int fromColor) {
    auto partner = [&](int r, int c) {
        const int at = r == from.row && c == from.col ? fromColor : openingColor(board, r, c);
        return at == kAnyColor || at == color;
    };
    int up = 0, down = 0, left = 0, right = 0;
    while (partner(cell.row - up - 1, cell.col)) ++up;
    while (partner(cell.row + down + 1, cell.col)) ++down;
    while (partner(cell.row, cell.col - left - 1)) ++left;
    while (partner(cell.row, cell.col + right + 1)) ++right;
    if (up + down >= 2 || left + right >= 2) return true;
    for (const int dr : {-1, 1})
        for (const int dc : {-1, 1})
            if (partner(cell.row + dr, cell.col) && partner(cell.row, cell.col + dc) &&
                partner(cell.row + dr, cell.col + dc))
                return true;
    return false;
}

// A first-turn swap step whose swap the opening board may not take: the game
// gives such a step up and the player plays freely, so the lesson is lost.
void checkFirstSwapStep(const LevelInfo& info, const TutorialInfo& step, const std::string& at,
                        LevelReport& report) {
    const BoardInfo& board = *info.boards[0];
    const pro::IntVec2 a = step.cells[0], b = step.cells[1];
    pro::IntVec2 line;
    if (findOpeningLine(board, &line)) {
        report.warning(at,
                       "the board opens with a line of three at " + levelcheck::cellName(line.row, line.col) +
                           ", which clears before the first move: the candies that fall may leave " +
                           levelcheck::cellName(a.row, a.col) + " and " + levelcheck::cellName(b.row, b.col) +
                           " without the swap the step shows, and the game then gives the step up");
        return;
    }
    const int colorA = openingColor(board, a.row, a.col);
    const int colorB = openingColor(board, b.row, b.col);
    if (colorA <= kAnyColor || colorB <= kAnyColor) return;  // random or special: not sure
    // A wall between the two is the board's rule to judge, not this one's.
    const CellInfo& lower = board.cells[std::max(a.row, b.row)][std::max(a.col, b.col)];
    if (lower.walls & (a.row != b.row ? 1 : 2)) return;
    if (swapCanLineUp(board, b, colorA, a, colorB) || swapCanLineUp(board, a, colorB, b, colorA)) return;
    report.warning(at, "the swap of " + levelcheck::cellName(a.row, a.col) + " and " +
                           levelcheck::cellName(b.row, b.col) +
                           " lines up nothing on the board as it opens, whatever colours its random cells "
                           "get: the game gives the step up and the player plays freely");
}

void checkTutorials(const LevelInfo& info, LevelReport& report) {
    for (int i = 0; i < info.tutorials.count(); ++i) {
        const TutorialInfo& step = info.tutorials[i];
        const std::string at = jsonPathIndex("tutorials", i);
        if (!step.text) continue;  // an empty step
        if (i >= info.moveCount && info.moveCount > 0)
            report.warning(at, "shown at turn " + std::to_string(i) + ", but the level has only " +
                                   std::to_string(info.moveCount) + " moves");
        if (step.kind == 1) {
            const bool pair = step.cells.count() == 2;
            const pro::IntVec2 d = pair ? step.cells[1] - step.cells[0] : pro::IntVec2{};
            if (!pair || (d.row * d.row + d.col * d.col) != 1)
                report.warning(jsonPathKey(at, "num"),
                               "a swap step (kind 1) needs exactly two neighbouring cells");
            else if (i == 0 && info.boardCount > 0 &&
                     info.boards[0]->cells[step.cells[0].row][step.cells[0].col].exists &&
                     info.boards[0]->cells[step.cells[1].row][step.cells[1].col].exists)
                checkFirstSwapStep(info, step, jsonPathKey(at, "num"), report);
        }
        if (info.boardCount > 0) {
            for (const pro::IntVec2& p : step.cells)
                if (!info.boards[0]->cells[p.row][p.col].exists)
                    report.warning(jsonPathKey(at, "num"), "cell " + levelcheck::cellName(p.row, p.col) +
                                                               " is not part of the first board");
        }
    }
}

}  // namespace

// The table is indexed by goal id, so its order must follow TargetId and it needs kMaxTargetId + 1
// entries. A new goal needs its name added at the matching place.
std::string LevelChecker::targetName(int id) {
    static const char* const kNames[] = {
        "none",       "colour 1",   "colour 2",    "colour 3", "colour 4",    "colour 5",   "colour 6",
        "colour 7",   "fireworks",  "paper boxes", "balloons", "books",       "candles",    "marks",
        "buttons",    "cups",       "music",       "lamps",    "lawnmowers",  "mice",       "drops",
        "sculptures", "telephones", "cuckoos",     "trains",   "tables",      "doors",      "umbrellas",
        "grounds",    "carpets",    "tiles",       "ties",     "alternators", "time bombs", "block areas"};
    if (id < 0 || id > kMaxTargetId) return "unknown";
    return kNames[id];
}

void LevelChecker::checkLevelInfo(const LevelInfo& info, LevelReport& report) {
    ElementCensus census;
    for (const auto& board : info.boards) levelcheck::checkBoard(info, *board, report, census);
    for (int i = 0; i + 1 < info.boardCount; ++i) {
        if (info.boards[i]->link != 1) {
            report.warning(jsonPathIndex("boards", i + 1),
                           "never played: board " + std::to_string(i) + " does not link on (\"link\": 1)");
            break;
        }
    }
    checkMovesAndScores(info, report);
    checkGoals(info, census, report);
    checkColors(info, report);
    checkColorWeights(info, report);
    checkGenKinds(info, census, report);
    checkTutorials(info, report);
}

void LevelChecker::checkLevel(const std::string& text, LevelReport& report) {
    rapidjson::Document doc;
    if (!leveljson::parseDocument(text, doc, report)) return;  // nothing to look at
    const size_t before = report.findings().size();
    LevelInfo info;
    if (info.initWithJson(doc, report))
        checkLevelInfo(info, report);
    else
        checkWhatLoaded(doc, report, before);
}

int LevelChecker::checkCatalogue(const std::string& text, LevelReport& report) {
    rapidjson::Document doc;
    return pro::LevelManager::parseCatalogue(text, doc, report);
}
