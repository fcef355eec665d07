// A level file's JSON in the text form (LevelText.h). Each key of the level has a
// line of its own words when its value fits them, and a "json" line otherwise, so
// that nothing is lost; the boards' grids are the exception: they must be grids.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <map>
#include <vector>

#include "level/CellInfo.h"
#include "level/JsonRead.h"
#include "level/LevelText.h"
#include "level/LevelTextCodes.h"

namespace {

using rapidjson::Value;
using namespace leveltext;

// The writer escapes control characters inside strings, so the result is a single line without a
// line break or NUL, whatever the value holds. jsonLine and writeTutorials rely on that.
std::string compact(const Value& v) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    v.Accept(w);
    return buffer.GetString();
}

// The key goes out as a quoted JSON string too, so a key with spaces or quotes in it still has a
// clear end before the value.
std::string jsonLine(const std::string& indent, const Value& key, const Value& value) {
    return indent + "json " + compact(key) + " " + compact(value) + "\n";
}

// True for an empty array as well, so callers that need entries test for that themselves. A value
// such as 3.0, or one beyond 32 bits, is no int here and sends its list to the JSON form.
bool allInts(const Value& a) {
    if (!a.IsArray()) return false;
    for (const Value& e : a.GetArray())
        if (!e.IsInt()) return false;
    return true;
}

// A name that reads back as the same number (a name, or the number itself).
template <typename Name, typename Read>
bool nameFor(int value, Name name, Read read, std::string* out) {
    *out = name(value);
    // *out already holds the name at this point, even if the check below fails, so a caller may
    // use it only after a true result.
    int back = 0;
    return read(*out, &back) && back == value;
}

// Writes one "goal" line per slot. The lines gather in a local text and reach *out only when the
// whole list fits, so a false result adds nothing and toText can fall back to a json line for the
// list.
bool writeGoals(const Value& v, std::string* out) {
    if (!v.IsArray() || v.Empty()) return false;
    std::string text;
    for (const Value& slot : v.GetArray()) {
        if (!slot.IsObject() || slot.MemberCount() != 2) return false;
        auto m = slot.MemberBegin();
        // The members are matched by position, not looked up: a slot with "count" before "target"
        // is refused, because the goal line could not tell that order from the usual one.
        if (m[0].name != "target" || m[1].name != "count" || !m[0].value.IsInt() || !m[1].value.IsInt())
            return false;
        const int target = m[0].value.GetInt(), count = m[1].value.GetInt();
        std::string name;
        if (!nameFor(target, goalName, readGoal, &name)) return false;
        // Only the pair 0, 0 becomes "goal none". Target 0 with count 5 keeps its name and its
        // count, so the 5 survives.
        text +=
            target == 0 && count == 0 ? "goal none\n" : "goal " + name + " " + std::to_string(count) + "\n";
    }
    *out += text;
    return true;
}

// The list is flat, a colour and its number in turn: [1, 30, 2, 40] gives "colours", the name of
// 1, "30,", the name of 2 and "40" on one line. An odd length or a colour without a name that
// reads back refuses the whole list.
bool writeColours(const Value& v, std::string* out) {
    if (!allInts(v) || v.Empty() || v.Size() % 2 != 0) return false;
    std::string text = "colours";
    for (rapidjson::SizeType i = 0; i < v.Size(); i += 2) {
        std::string name;
        if (!nameFor(v[i].GetInt(), colourName, readColour, &name)) return false;
        text += (i == 0 ? " " : ", ") + name + " " + std::to_string(v[i + 1].GetInt());
    }
    *out += text + "\n";
    return true;
}

// "all", "columns none", "columns 0-3 7" or "mask N" for other bits.
std::string columnsOf(int mask) {
    // Bit c stands for column c. With 12 columns, 4095 has every bit set and gives "all"; 4096 and
    // -1 have bits outside the board and stay numbers, so no bit is dropped.
    if (mask == (1 << kBoardCols) - 1) return "all";
    if (mask < 0 || mask >= (1 << kBoardCols)) return "mask " + std::to_string(mask);
    if (mask == 0) return "columns none";
    std::string out = "columns";
    for (int c = 0; c < kBoardCols; ++c) {
        if (!(mask & (1 << c))) continue;
        // Stretches the run while the next column is set too. For 143 (bits 0 to 3 and 7) it goes
        // from 0 to 3 and adds "0-3"; later 7 stands alone and adds "7".
        int end = c;
        while (end + 1 < kBoardCols && (mask & (1 << (end + 1)))) ++end;
        out += " " + std::to_string(c) + (end > c ? "-" + std::to_string(end) : "");
        // The loop's ++c then moves past the run, so its columns are not listed twice.
        c = end;
    }
    return out;
}

// The list is flat triples of element, number and column mask, with one "generate" line for each.
// As in writeGoals, *out changes only when all triples fit.
bool writeGenKinds(const Value& v, std::string* out) {
    if (!allInts(v) || v.Empty() || v.Size() % 3 != 0) return false;
    std::string text;
    for (rapidjson::SizeType i = 0; i < v.Size(); i += 3) {
        std::string name;
        if (!nameFor(v[i].GetInt(), elementName, readElement, &name)) return false;
        text += "generate " + name + " " + std::to_string(v[i + 1].GetInt()) + " " +
                columnsOf(v[i + 2].GetInt()) + "\n";
    }
    *out += text;
    return true;
}

// Tutorial text that a line holds as it stands: no line breaks or other control
// characters, nothing blank at either end.
bool plainLine(const std::string& s) {
    if (s.empty() || s.front() == ' ' || s.back() == ' ') return false;
    // Read as unsigned, so the bytes of UTF-8 letters, 0x80 and up, pass; as signed chars they
    // could be negative and count as control characters. A tab is refused anywhere in the text.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

// Writes a step as kind, placement, cells and text: num [1, 1, 4, 5, 4, 6] with key "Swap" gives
// "tutorial swap at-place 4,5 4,6: Swap". Returns false, with *out untouched, for a step that does
// not have exactly this shape.
bool writeTutorialStep(const Value& step, std::string* out) {
    if (step.IsObject() && step.MemberCount() == 0) {
        *out += "tutorial none\n";
        return true;
    }
    if (!step.IsObject() || step.MemberCount() != 2) return false;
    auto m = step.MemberBegin();
    if (m[0].name != "num" || m[1].name != "key" || !allInts(m[0].value) || !m[1].value.IsString())
        return false;
    const Value& num = m[0].value;
    // Built with the stored length, so a NUL inside the text is kept and plainLine refuses it; a
    // plain C string would end there and lose the rest.
    const std::string text(m[1].value.GetString(), m[1].value.GetStringLength());
    // The size test must come before num[0] and num[1] are read below. An odd size would leave a
    // row without its column.
    if (num.Size() < 2 || num.Size() % 2 != 0 || !plainLine(text)) return false;
    const int kind = num[0].GetInt(), place = num[1].GetInt();
    std::string line = "tutorial ";
    line += kind == 1 ? "swap" : kind == 0 ? "show" : "kind " + std::to_string(kind);
    line += place == 1 ? " at-place" : place == 2 ? " at-bottom" : " place " + std::to_string(place);
    for (rapidjson::SizeType i = 2; i < num.Size(); i += 2)
        line += " " + std::to_string(num[i].GetInt()) + "," + std::to_string(num[i + 1].GetInt());
    *out += line + ": " + text + "\n";
    return true;
}

// The fallback is made step by step: one unusual step becomes a "tutorial json" line while its
// neighbours keep their words. The caller has checked that v is an array.
void writeTutorials(const Value& v, std::string* out) {
    for (const Value& step : v.GetArray()) {
        std::string line;
        if (!writeTutorialStep(step, &line)) {
            line = "tutorial json " + compact(step) + "\n";
        }
        *out += line;
    }
}

// A 9 x 12 grid of codes, read as the game reads them.
bool readGrid(const Value& v, const std::string& path, int32_t grid[kBoardRows][kBoardCols],
              LevelReport& report) {
    if (!v.IsArray() || v.Size() != kBoardRows) {
        report.error(path, std::string("the text form draws 9 rows of 12 codes, found ") +
                               (v.IsArray() ? std::to_string(v.Size()) + " rows" : leveljson::describe(v)));
        return false;
    }
    // From here on a fault does not stop the reading, so one run reports the bad rows and cells of
    // the whole grid.
    bool ok = true;
    for (int r = 0; r < kBoardRows; ++r) {
        const std::string rowPath = jsonPathIndex(path, r);
        if (!v[r].IsArray() || v[r].Size() != kBoardCols) {
            report.error(rowPath, std::string("the text form draws rows of 12 codes, found ") +
                                      (v[r].IsArray() ? std::to_string(v[r].Size()) + " codes"
                                                      : leveljson::describe(v[r])));
            ok = false;
            continue;
        }
        for (int c = 0; c < kBoardCols; ++c) {
            const std::string cellPath = jsonPathIndex(rowPath, c);
            // readCode stands before "&& ok" so that it still runs, and reports, after an earlier
            // cell has failed.
            ok = leveljson::readCode(v[r][c], cellPath, report, &grid[r][c]) && ok;
            // A negative code has the same 32 bits as a large unsigned one: -1 is written as
            // 4294967295. That changes the JSON's spelling, hence a warning and not an error.
            if (v[r][c].IsInt() && v[r][c].GetInt() < 0)
                report.warning(cellPath, "written back unsigned, as " +
                                             std::to_string(static_cast<uint32_t>(v[r][c].GetInt())) +
                                             " (the same code)");
        }
    }
    return ok;
}

// Second codes as (row, column, value) triples that the grid's symbols can carry:
// on the grid, in reading order, each cell once, no 0 and no sign, so that they
// come back as the same list.
bool readTriples(const Value& v, int32_t grid[kBoardRows][kBoardCols]) {
    if (!v.IsArray() || v.Empty() || v.Size() % 3 != 0) return false;
    int last = -1;
    for (rapidjson::SizeType i = 0; i < v.Size(); i += 3) {
        if (!v[i].IsInt() || !v[i + 1].IsInt() || !v[i + 2].IsUint() || v[i + 2].GetUint() == 0) return false;
        const int r = v[i].GetInt(), c = v[i + 1].GetInt();
        // Cells are numbered row * 12 + column, so (0, 11) is 11 and (1, 0) is 12. Requiring each
        // number to exceed the last refuses both a repeated cell and a list out of order.
        if (!isOnGrid(r, c) || r * kBoardCols + c <= last) return false;
        last = r * kBoardCols + c;
    }
    // Filled in a second pass, after the whole list has passed: a refused list leaves the grid all
    // zero, and its codes do not show up in the symbols as well as in the json line.
    for (rapidjson::SizeType i = 0; i < v.Size(); i += 3)
        grid[v[i].GetInt()][v[i + 1].GetInt()] = static_cast<int32_t>(v[i + 2].GetUint());
    return true;
}

// The 26 capitals must stay in front, as gridBlock takes the first letter of its longer symbols
// from them. The characters '#' and '=' are left out: the file's comment lines open with one and
// the legend uses the other after a symbol.
const char* const kSymbolPool = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789*+%&@!?$^~";

// One grid with its legend: the symbols of the cells, in the order first met.
std::string gridBlock(const char* title, CellLayer layer, const int32_t first[kBoardRows][kBoardCols],
                      const int32_t second[kBoardRows][kBoardCols]) {
    // Cells are keyed by both codes together, so two cells with the same first code but different
    // second codes get separate symbols. "order" keeps the order of first meeting, which the map,
    // sorted by pair, would lose.
    std::map<uint64_t, std::string> symbolOf;
    std::vector<uint64_t> order;
    std::map<std::string, bool> taken;
    size_t width = 1;
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            const uint64_t pair = pairOf(first[r][c], second[r][c]);
            if (symbolOf.count(pair)) continue;
            std::string symbol = preferredSymbol(layer, pair);
            // Runs only while the symbol is taken. It tries the 72 pool characters, then a capital
            // with the counter behind it: i = 72 gives "U72", as 72 % 26 is 20. The growing number
            // means the search finds a free symbol.
            for (size_t i = 0; taken.count(symbol); ++i)
                symbol = i < std::char_traits<char>::length(kSymbolPool)
                             ? std::string(1, kSymbolPool[i])
                             : std::string(1, kSymbolPool[i % 26]) + std::to_string(i);
            taken[symbol] = true;
            symbolOf[pair] = symbol;
            order.push_back(pair);
            width = std::max(width, symbol.size());
        }
    std::string out = std::string("  ") + title + "\n";
    for (int r = 0; r < kBoardRows; ++r) {
        std::string row = "   ";
        for (int c = 0; c < kBoardCols; ++c) {
            const std::string& s = symbolOf[pairOf(first[r][c], second[r][c])];
            // Pads to the widest symbol so that the columns line up; the last column gets no
            // padding, which keeps blanks off the line's end.
            row += " " + s + std::string(c + 1 < kBoardCols ? width - s.size() : 0, ' ');
        }
        out += row + "\n";
    }
    for (uint64_t pair : order) {
        std::string line = "    " + symbolOf[pair] + " =";
        const std::vector<std::string> features = describeCell(layer, pair);
        for (size_t i = 0; i < features.size(); ++i) line += (i ? ", " : " ") + features[i];
        out += line + "\n";
    }
    return out;
}

// Works in two passes. The first reads the grids and decides which second-code lists they carry;
// the second writes the members in their own order. One pass would not do, since the "map" block
// needs the codes of a "map2" that comes after it. *out is touched only on success.
bool writeBoard(const Value& board, const std::string& path, std::string* out, LevelReport& report) {
    int32_t map[kBoardRows][kBoardCols] = {}, layout[kBoardRows][kBoardCols] = {};
    int32_t map2[kBoardRows][kBoardCols] = {}, layout2[kBoardRows][kBoardCols] = {};
    // Which members the grids carry: "map2" and "layout2" when they come right
    // after "layout" in the form the grids give back.
    std::vector<bool> folded(board.MemberCount(), false);
    bool hasMap = false, hasLayout = false, ok = true;
    rapidjson::SizeType i = 0;
    for (auto m = board.MemberBegin(); m != board.MemberEnd(); ++m, ++i) {
        // In "layout", "map2", "layout2" both lists can fold. If "map2" could not, it needs a json
        // line of its own, and "layout2" after it then gets one too. Testing i first keeps m[-1]
        // off the start of the members.
        const bool afterLayout = i > 0 && (m[-1].name == "layout" || (m[-1].name == "map2" && folded[i - 1]));
        // A board draws one map and one layout: a second one could not come back.
        if ((m->name == "map" && hasMap) || (m->name == "layout" && hasLayout)) {
            report.error(jsonPathKey(path, m->name.GetString()), std::string("the board has a second '") +
                                                                     m->name.GetString() +
                                                                     "': the text form draws one of each");
            return false;
        }
        if (m->name == "layout") hasLayout = true;
        if (m->name == "map") {
            hasMap = true;
            ok = readGrid(m->value, jsonPathKey(path, "map"), map, report) && ok;
        } else if (m->name == "layout") {
            ok = readGrid(m->value, jsonPathKey(path, "layout"), layout, report) && ok;
        } else if (m->name == "map2" && afterLayout && hasMap) {
            folded[i] = readTriples(m->value, map2);
        } else if (m->name == "layout2" && afterLayout) {
            folded[i] = readTriples(m->value, layout2);
        }
    }
    // Checked only after the loop, so that faults in both the map and the layout reach the report.
    if (!ok) return false;
    std::string text = "board\n";
    i = 0;
    for (auto m = board.MemberBegin(); m != board.MemberEnd(); ++m, ++i) {
        if (m->name == "map") {
            // map2 is all zero here when its list was not folded; that list is then written by the
            // json branch below.
            text += gridBlock("map", CellLayer::Map, map, map2);
        } else if (m->name == "layout") {
            text += gridBlock("layout", CellLayer::Layout, layout, layout2);
        } else if (folded[i]) {
            // Its codes already stand in the legend of the grid, so a line here would give them
            // twice.
            continue;
        } else if (m->name == "link" && m->value.IsInt()) {
            text += "  link " + std::to_string(m->value.GetInt()) + "\n";
        } else {
            text += jsonLine("  ", m->name, m->value);
        }
    }
    *out += text + "end\n";
    return true;
}

}  // namespace

// Walks the level's keys in file order and appends the words or the json line for each. A value
// that does not fit its words is no error; a failed parse, a root that is no object or a board
// that cannot be drawn makes the result false and leaves *out as it was.
bool LevelText::toText(const std::string& json, std::string* out, LevelReport& report) {
    rapidjson::Document doc;
    if (!leveljson::parseDocument(json, doc, report)) return false;
    if (!doc.IsObject()) {
        report.error("", "expected the level to be a JSON object, found " + leveljson::describe(doc));
        return false;
    }
    std::string text =
        "# A Glimmerby level in the text form (docs/level-format.md); glimmerby-leveltext\n"
        "# turns it back into the game's JSON.\n";
    std::string lastKey;  // a key twice in a row keeps its second value as a json line
    bool ok = true;
    for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m) {
        const std::string key(m->name.GetString(), m->name.GetStringLength());
        const Value& v = m->value;
        // Goals, generators, boards and tutorials take a line or block per entry, so two such
        // lists in a row would run together as one. An empty first key equals the initial lastKey,
        // which does no harm: it would get a json line anyway.
        const bool repeated = key == lastKey;
        lastKey = key;
        std::string line;
        bool written = !repeated;
        if (repeated) {
        } else if (key == "movecount" && v.IsInt()) {
            line = "moves " + std::to_string(v.GetInt()) + "\n";
        } else if (key == "targets") {
            written = writeGoals(v, &line);
        } else if (key == "scores" && allInts(v) && !v.Empty()) {
            line = "scores";
            for (const Value& s : v.GetArray()) line += " " + std::to_string(s.GetInt());
            line += "\n";
        } else if (key == "colors") {
            written = writeColours(v, &line);
        } else if (key == "genkinds") {
            written = writeGenKinds(v, &line);
        } else if (key == "boards" && v.IsArray() && !v.Empty()) {
            // All entries are checked before the first is written: a single one that is no object
            // sends the whole list to one json line, and writeBoard may count on an object.
            for (rapidjson::SizeType b = 0; b < v.Size() && written; ++b) written = v[b].IsObject();
            for (rapidjson::SizeType b = 0; b < v.Size() && written; ++b)
                ok = writeBoard(v[b], jsonPathIndex("boards", static_cast<int>(b)), &line, report) && ok;
        } else if (key == "tutorials" && v.IsArray() && !v.Empty()) {
            writeTutorials(v, &line);
        } else {
            written = false;
        }
        // A line half filled by a writer that then failed is dropped here in favour of the whole
        // value as JSON.
        text += written ? line : jsonLine("", m->name, v);
    }
    // Tested after the loop, so the report covers the faults of all the boards.
    if (!ok) return false;
    *out = std::move(text);
    return true;
}
