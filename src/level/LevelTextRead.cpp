// The game's JSON of a level in the text form (LevelText.h, docs/level-format.md).
// Every line is read on its own and every fault is reported with its line number;
// a board with a fault is left out of the result, which is not written then.
#include <rapidjson/document.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "level/CellInfo.h"
#include "level/LevelText.h"
#include "level/LevelTextCodes.h"

namespace {

using rapidjson::Value;
using namespace leveltext;

// Turns a level written as lines of words into a rapidjson document. The constructor cuts the text
// into trimmed, numbered lines without blanks and comments; read() then walks them with one
// cursor, at_, and hands each line or run of lines to a handler chosen by its first word. A
// handler moves the cursor past what it consumed and adds its member to the shared document, or
// reports a fault, which sets failed_ while reading goes on. Boards are the nested case: grids of
// symbols are looked up in a legend to give pairs of codes, which become the JSON grids once the
// whole board is read. LevelText's functions at the end wrap this for callers.
struct Line {
    int number;
    std::string text;  // trimmed
    std::vector<std::string> words;
};

// Strips blanks, tabs and the carriage return that getline leaves on text with CR LF line ends; a
// string of nothing else gives "".
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// Splits at white space of every kind the stream knows, which is more than trim() strips, so a
// trimmed line that is not empty can still have no words.
std::vector<std::string> wordsOf(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Reads a whole decimal number that must fill the string; *out keeps its old value on failure.
// Eleven characters is the length of the longest value, -2147483648, so longer input is refused
// before it is converted.
bool readInt(const std::string& s, int* out) {
    if (s.empty() || s.size() > 11) return false;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so '12x' leaves end on the 'x' and is
    // refused. The last character is tested as well because a string with a zero byte inside would
    // look finished to strtol.
    if (*end != '\0' || v < INT32_MIN || v > INT32_MAX ||
        !(std::isdigit(static_cast<unsigned char>(s.back()))))
        return false;
    *out = static_cast<int>(v);
    return true;
}

// Serves one text: construct it, call read() once, and take document() if that returned true. The
// cursor, the board count and the failure flag are not reset.
class Reader {
public:
    Reader(const std::string& text, LevelReport& report) : report_(report) {
        std::istringstream in(text);
        int n = 0;
        for (std::string raw; std::getline(in, raw);) {
            // Counted before blank lines and comments are skipped, so the number in a fault is the
            // one an editor shows.
            ++n;
            const std::string t = trim(raw);
            // '#' opens a comment only as the first character of a line; further on it is ordinary
            // text. A grid row or legend line therefore cannot begin with a symbol that starts
            // with '#', since it would be dropped here.
            if (t.empty() || t[0] == '#') continue;
            std::vector<std::string> words = wordsOf(t);
            if (words.empty()) continue;  // white space of other kinds only
            lines_.push_back({n, t, std::move(words)});
        }
        // A new Document is null, and members can be added only to an object; this is also what
        // makes an empty text come out as {}.
        doc_.SetObject();
    }

    // Each branch must move at_ on, or the loop would not end: the one-line kinds do it here,
    // group() and boards() do it themselves. A fault does not stop the loop, so one pass reports
    // the faults of the later lines too.
    bool read() {
        while (at_ < lines_.size()) {
            const Line& line = lines_[at_];
            const std::string& what = line.words[0];
            if (what == "moves") {
                scalarInt("movecount", line);
                ++at_;
            } else if (what == "scores") {
                intList("scores", line);
                ++at_;
            } else if (what == "colours" || what == "colors") {
                colours(line);
                ++at_;
            } else if (what == "goal") {
                group("targets", "goal", &Reader::goal);
            } else if (what == "generate") {
                group("genkinds", "generate", &Reader::generate);
            } else if (what == "tutorial") {
                group("tutorials", "tutorial", &Reader::tutorial);
            } else if (what == "board") {
                boards();
            } else if (what == "json") {
                json(doc_, line);
                ++at_;
            } else {
                fault(line, "'" + what +
                                "' starts no line of the text form (moves, goal, scores, colours, generate, "
                                "board, tutorial, json)");
                ++at_;
            }
        }
        return !failed_;
    }

    // Complete only after read() has returned true; after a fault the members concerned are absent
    // or partly filled.
    rapidjson::Document& document() { return doc_; }

private:
    using Alloc = rapidjson::Document::AllocatorType;
    // All values are built in the document's own allocator, so they can be moved from list to
    // object to document without a deep copy.
    Alloc& alloc() { return doc_.GetAllocator(); }

    // Besides reporting, this makes read() return false in the end, even where the caller has no
    // result of its own to pass back.
    void fault(const Line& line, const std::string& message) {
        report_.error("line " + std::to_string(line.number), message);
        failed_ = true;
    }

    // The key is copied into the allocator, so the pointer need not outlive the call. AddMember
    // does not look for a member of the same name: adding a key twice leaves two members, which
    // the count at the end of readBoard() relies on.
    void add(Value& object, const char* key, Value value) {
        object.AddMember(Value(key, alloc()), std::move(value), alloc());
    }

    // Exactly two words are accepted, so 'moves 20 5' is a fault and adds nothing.
    void scalarInt(const char* key, const Line& line) {
        int v = 0;
        if (line.words.size() != 2 || !readInt(line.words[1], &v))
            return fault(line, "'" + line.words[0] + "' takes one whole number");
        add(doc_, key, Value(v));
    }

    // The first bad number ends the line with a fault and the list is dropped, so the member is
    // either complete or absent.
    void intList(const char* key, const Line& line) {
        Value list(rapidjson::kArrayType);
        for (size_t i = 1; i < line.words.size(); ++i) {
            int v = 0;
            if (!readInt(line.words[i], &v))
                return fault(line, "'" + line.words[i] + "' is no whole number: '" + line.words[0] +
                                       "' takes a list of them");
            list.PushBack(v, alloc());
        }
        if (list.Empty()) return fault(line, "'" + line.words[0] + "' takes at least one number");
        add(doc_, key, std::move(list));
    }

    // "colours red 10, blue 10" -> [1, 10, 2, 10]
    void colours(const Line& line) {
        Value list(rapidjson::kArrayType);
        // Cuts off as many characters as the first word has, because both spellings, 'colours' and
        // 'colors', come here. The rest is split at commas: an empty piece between two commas is a
        // fault, while a single comma after the last pair yields no further piece.
        std::istringstream in(line.text.substr(line.words[0].size()));
        for (std::string pair; std::getline(in, pair, ',');) {
            const std::vector<std::string> w = wordsOf(pair);
            int colour = 0, weight = 0;
            if (w.size() != 2 || !readColour(w[0], &colour) || !readInt(w[1], &weight))
                return fault(line,
                             "'" + trim(pair) +
                                 "': a colour is its name (red, blue, green, yellow, purple, orange, pink, "
                                 "firework) or number and its weight, such as 'red 10'");
            list.PushBack(colour, alloc()).PushBack(weight, alloc());
        }
        if (list.Empty()) return fault(line, "'colours' takes at least one colour and its weight");
        add(doc_, "colors", std::move(list));
    }

    // Consecutive lines that start with the same word make one list.
    void group(const char* key, const char* word, bool (Reader::*entry)(const Line&, Value&)) {
        // The handler is called for each line of the run before its result is joined with ok; with
        // the operands the other way round, lines after the first fault would be skipped
        // unchecked. The list is added only if all its lines were good.
        Value list(rapidjson::kArrayType);
        bool ok = true;
        for (; at_ < lines_.size() && lines_[at_].words[0] == word; ++at_)
            ok = (this->*entry)(lines_[at_], list) && ok;
        if (ok) add(doc_, key, std::move(list));
    }

    // "goal drops 2" -> {"target": 20, "count": 2}; "goal none" -> {"target": 0, "count": 0}
    bool goal(const Line& line, Value& list) {
        int target = 0, count = 0;
        // For 'goal none' the reading below is skipped and target and count keep their zeros.
        const bool none = line.words.size() == 2 && line.words[1] == "none";
        if (!none && (line.words.size() != 3 || !readGoal(line.words[1], &target) ||
                      !readInt(line.words[2], &count))) {
            fault(line, "a goal is 'goal NAME COUNT' (such as 'goal drops 2') or 'goal none'");
            return false;
        }
        Value slot(rapidjson::kObjectType);
        add(slot, "target", Value(target));
        add(slot, "count", Value(count));
        list.PushBack(std::move(slot), alloc());
        return true;
    }

    // "generate drop 5 columns 0-3 7" -> [19, 5, 143]
    bool generate(const Line& line, Value& list) {
        const std::vector<std::string>& w = line.words;
        int id = 0, weight = 0, mask = 0;
        bool ok = w.size() >= 4 && readElement(w[1], &id) && readInt(w[2], &weight);
        if (ok && w[3] == "all") {
            // One bit for each column, column 0 lowest: with 12 columns this is 4095.
            mask = (1 << kBoardCols) - 1;
            ok = w.size() == 4;
        } else if (ok && w[3] == "mask") {
            // The number is taken as it stands; unlike the columns form, it is not checked against
            // the board's width.
            ok = w.size() == 5 && readInt(w[4], &mask);
        } else if (ok && w[3] == "columns") {
            ok = w.size() > 4;
            for (size_t i = 4; i < w.size() && ok; ++i) {
                // 'none' must be the only word after 'columns' and leaves the mask 0; next to
                // other columns it is read as a number and fails.
                if (w[i] == "none" && w.size() == 5) continue;
                // The search starts at the second character so that a leading minus is not taken
                // for the dash of a range: '-1' is read as the number -1 and then refused by the
                // range check.
                const size_t dash = w[i].find('-', 1);
                int from = 0, to = 0;
                ok = readInt(w[i].substr(0, dash), &from) &&
                     (dash == std::string::npos ? (to = from, true) : readInt(w[i].substr(dash + 1), &to)) &&
                     from >= 0 && from <= to && to < kBoardCols;
                // Sets the bits of both ends and all between: '0-3' gives 1 + 2 + 4 + 8 = 15, and
                // a following '7' adds 128, making 143. A column named twice changes nothing.
                for (int c = from; ok && c <= to; ++c) mask |= 1 << c;
            }
        } else {
            ok = false;
        }
        if (!ok) {
            fault(line,
                  "a generated kind is 'generate ELEMENT WEIGHT all', '... columns 0-3 7' (columns 0 to 11), "
                  "'... columns none' or '... mask N'");
            return false;
        }
        list.PushBack(id, alloc()).PushBack(weight, alloc()).PushBack(mask, alloc());
        return true;
    }

    // "tutorial swap at-place 4,5 5,5: Swap these\nto begin"
    bool tutorial(const Line& line, Value& list) {
        const std::vector<std::string>& w = line.words;
        if (w.size() == 2 && w[1] == "none") {
            // A step of 'none' is an empty object, so it still takes its place in the list.
            list.PushBack(Value(rapidjson::kObjectType), alloc());
            return true;
        }
        if (w.size() >= 2 && w[1] == "json") {
            Value v;
            // Takes what follows the first 'json' in the line, which is the second word, as the
            // first one is 'tutorial'. Any JSON value is accepted as a step.
            if (!parseJson(line, line.text.substr(line.text.find("json") + 4), &v)) return false;
            list.PushBack(std::move(v), alloc());
            return true;
        }
        // The first colon ends the head, so the text itself may contain more of them. Without a
        // colon the text stays empty, which is refused below. No escapes are decoded here: a
        // backslash and an 'n' stay two characters.
        const size_t colon = line.text.find(':');
        const std::string head = colon == std::string::npos ? line.text : line.text.substr(0, colon);
        const std::string text = colon == std::string::npos ? "" : trim(line.text.substr(colon + 1));
        const std::vector<std::string> h = wordsOf(head);
        Value num(rapidjson::kArrayType);
        size_t i = 1;
        int v = 0;
        bool ok = true;
        // The kind, then the place of the text box: each a word of its own or
        // "kind N" / "place N".
        struct Slot {
            const char* word;
            const char* one;
            int oneValue;
            const char* other;
            int otherValue;
        };
        // The order matters: the kind is read first and the place second, and they become the
        // first two numbers of 'num'. 'tutorial kind 3 at-bottom 4,5: Hi' gives [3, 2, 4, 5].
        const Slot slots[] = {{"kind", "swap", 1, "show", 0}, {"place", "at-place", 1, "at-bottom", 2}};
        for (const Slot& slot : slots) {
            int value = 0;
            if (i < h.size() && (h[i] == slot.one || h[i] == slot.other)) {
                value = h[i] == slot.one ? slot.oneValue : slot.otherValue;
            } else if (i + 1 < h.size() && h[i] == slot.word && readInt(h[i + 1], &v)) {
                value = v;
                // Steps over the slot's word; the increment at the end of the loop then steps over
                // its number.
                ++i;
            } else {
                ok = false;
                break;
            }
            num.PushBack(value, alloc());
            ++i;
        }
        // The remaining words of the head are ROW,COLUMN pairs without a blank around the comma,
        // appended flat after kind and place. There may be none at all, and they are not checked
        // against the size of the board.
        for (; ok && i < h.size(); ++i) {
            const size_t comma = h[i].find(',');
            int r = 0, c = 0;
            ok = comma != std::string::npos && readInt(h[i].substr(0, comma), &r) &&
                 readInt(h[i].substr(comma + 1), &c);
            if (ok) num.PushBack(r, alloc()).PushBack(c, alloc());
        }
        if (!ok || text.empty()) {
            fault(line,
                  "a tutorial step is 'tutorial swap|show at-place|at-bottom ROW,COLUMN ...: TEXT' "
                  "or 'tutorial none'");
            return false;
        }
        Value step(rapidjson::kObjectType);
        add(step, "num", std::move(num));
        add(step, "key", Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), alloc()));
        list.PushBack(std::move(step), alloc());
        return true;
    }

    // The text must hold exactly one value: an empty text, or anything but white space after the
    // value, is a parse error. On failure *out is left alone and the fault is already reported.
    bool parseJson(const Line& line, const std::string& text, Value* out) {
        rapidjson::Document d(&alloc());
        // Full precision: a number comes back as the one the converter wrote down.
        d.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag>(text.c_str(),
                                                                                     text.size());
        if (d.HasParseError()) {
            fault(line, "'" + trim(text) + "' is no JSON value");
            return false;
        }
        // A deep copy, so the result does not depend on d, which ends with this call.
        out->CopyFrom(d, alloc());
        return true;
    }

    // json "KEY" VALUE: the member as it stands.
    void json(Value& object, const Line& line) {
        // Drops the word 'json', which both callers have checked to be the first word of the line.
        const std::string rest = trim(line.text.substr(4));
        rapidjson::Document key(&alloc());
        // The key's closing quote: the first one not escaped by a backslash.
        size_t close = std::string::npos;
        // A backslash skips the character after it. For "a\"b" 5 the quote at index 3 is passed
        // over and the one at index 5 closes the key, leaving ' 5' as the value. A rest that does
        // not begin with a quote never enters the loop.
        for (size_t i = 1; rest.size() > 1 && rest[0] == '"' && i < rest.size(); ++i) {
            if (rest[i] == '\\') {
                ++i;
            } else if (rest[i] == '"') {
                close = i;
                break;
            }
        }
        if (close == std::string::npos) return fault(line, "a json line is 'json \"KEY\" VALUE'");
        // The key is parsed as JSON, its quotes included, so its escapes are decoded; it is then
        // copied with its length, since it may contain a zero byte.
        key.Parse(rest.c_str(), close + 1);
        if (key.HasParseError() || !key.IsString()) return fault(line, "a json line is 'json \"KEY\" VALUE'");
        Value value;
        if (!parseJson(line, rest.substr(close + 1), &value)) return;
        object.AddMember(Value(key.GetString(), key.GetStringLength(), alloc()), std::move(value), alloc());
    }

    // Reads a run of boards, each up to its 'end'. A faulty board does not keep the next ones from
    // being checked, but then the whole list is left out.
    void boards() {
        Value list(rapidjson::kArrayType);
        bool ok = true;
        while (at_ < lines_.size() && lines_[at_].words[0] == "board") {
            Value board(rapidjson::kObjectType);
            ok = readBoard(board) && ok;
            list.PushBack(std::move(board), alloc());
        }
        if (ok) add(doc_, "boards", std::move(list));
    }

    // A grid's 9 rows of 12 symbols and the legend under it; the cells' pairs of codes.
    bool readGrid(CellLayer layer, uint64_t cells[kBoardRows][kBoardCols]) {
        // On entry at_ is on the 'map' or 'layout' line; on return it is past the legend. The
        // pointers kept in rows stay valid because lines_ does not change after the constructor.
        const Line& title = lines_[at_++];
        std::vector<const Line*> rows;
        for (; at_ < lines_.size() && rows.size() < kBoardRows; ++at_) {
            // A second word '=' marks a legend line, so a grid with too few rows does not swallow
            // its legend. For the same reason '=' cannot be the symbol of a row's second cell.
            if (lines_[at_].words.size() > 1 && lines_[at_].words[1] == "=") break;
            rows.push_back(&lines_[at_]);
        }
        bool ok = true;
        if (rows.size() != kBoardRows) {
            fault(title, "'" + title.words[0] + "' is followed by 9 rows of 12 symbols, found " +
                             std::to_string(rows.size()) + " rows");
            // Reading goes on after a wrong number of rows, so the faults in the legend and in the
            // rows that are there get reported as well.
            ok = false;
        }
        std::map<std::string, uint64_t> legend;
        // Symbols already reported: a broken legend line, or the first cell of one
        // the legend lacks (its other cells are not reported again).
        std::set<std::string> reported;
        // The legend is read in full before any cell is looked up, as it stands below the rows
        // that use it.
        for (; at_ < lines_.size() && lines_[at_].words.size() > 1 && lines_[at_].words[1] == "="; ++at_) {
            const Line& l = lines_[at_];
            std::vector<std::string> features;
            std::istringstream in(l.text.substr(l.text.find('=') + 1));
            for (std::string f; std::getline(in, f, ',');) {
                std::string joined;
                // Joins the words of a feature with single blanks, so that extra spacing in the
                // text does not matter to readCell().
                for (const std::string& w : wordsOf(f)) joined += (joined.empty() ? "" : " ") + w;
                features.push_back(joined);
            }
            uint64_t pair = 0;
            std::string why;
            if (features.empty() || (features.size() == 1 && features[0].empty())) {
                fault(l,
                      "'" + l.words[0] + "' has no features (a map hole is 'hole', a plain candy 'candy')");
                ok = false;
            } else if (!readCell(layer, features, &pair, &why)) {
                fault(l, why);
                // Keeps the cells that use this symbol from being reported too: the legend line is
                // the one to mend.
                reported.insert(l.words[0]);
                ok = false;
            } else if (!legend.emplace(l.words[0], pair).second) {
                // emplace keeps the first meaning, and the cells are still looked up with that
                // one.
                fault(l, "'" + l.words[0] + "' is in the legend twice");
                ok = false;
            }
        }
        // Runs over the rows found, which may be fewer than the board has; cells that get no value
        // keep what the caller put there, zero in readBoard().
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            const Line& row = *rows[r];
            if (row.words.size() != kBoardCols) {
                fault(row, "a row has 12 symbols, found " + std::to_string(row.words.size()));
                ok = false;
                continue;
            }
            for (int c = 0; c < kBoardCols; ++c) {
                const auto found = legend.find(row.words[c]);
                if (found == legend.end()) {
                    // insert() tells whether the symbol is new, so an unknown symbol is reported
                    // at its first cell only, though each such cell makes the grid fail.
                    if (reported.insert(row.words[c]).second)
                        fault(row, "'" + row.words[c] + "' (column " + std::to_string(c) +
                                       ") is not in the " + title.words[0] + "'s legend");
                    ok = false;
                } else {
                    cells[r][c] = found->second;
                }
            }
        }
        return ok;
    }

    // The codes are written unsigned: one with its top bit set, such as -1, appears as 4294967295
    // and not as a negative number.
    Value gridValue(uint64_t cells[kBoardRows][kBoardCols], bool second) {
        Value grid(rapidjson::kArrayType);
        for (int r = 0; r < kBoardRows; ++r) {
            Value row(rapidjson::kArrayType);
            for (int c = 0; c < kBoardCols; ++c)
                row.PushBack(static_cast<uint32_t>(second ? secondCode(cells[r][c]) : firstCode(cells[r][c])),
                             alloc());
            grid.PushBack(std::move(row), alloc());
        }
        return grid;
    }

    // Lists the second codes that are not zero, row by row, as row, column, code in one flat
    // array: 5 at row 1, column 2 and 8 at row 3, column 0 give [1, 2, 5, 3, 0, 8]. If all are
    // zero the list is empty and the caller omits it.
    Value triples(uint64_t cells[kBoardRows][kBoardCols]) {
        Value list(rapidjson::kArrayType);
        for (int r = 0; r < kBoardRows; ++r)
            for (int c = 0; c < kBoardCols; ++c)
                if (const uint32_t v = static_cast<uint32_t>(secondCode(cells[r][c])))
                    list.PushBack(r, alloc()).PushBack(c, alloc()).PushBack(v, alloc());
        return list;
    }

    bool readBoard(Value& board) {
        const Line& start = lines_[at_++];
        bool ok = true;
        // A number is optional but must be the board's place in the text, counted from 1, and is
        // compared as text, so '01' does not pass for 1.
        if (start.words.size() > 2 ||
            (start.words.size() == 2 && start.words[1] != std::to_string(boardNumber_ + 1))) {
            fault(start,
                  "'board' stands alone or with its number (" + std::to_string(boardNumber_ + 1) + ")");
            ok = false;
        }
        // Counted even after a fault, so one wrong number does not make the boards after it look
        // wrong as well.
        ++boardNumber_;
        // Both grids start as zeros.
        uint64_t map[kBoardRows][kBoardCols] = {}, layout[kBoardRows][kBoardCols] = {};
        bool haveMap = false, haveLayout = false;
        for (;;) {
            if (at_ >= lines_.size()) {
                fault(start, "the board has no 'end'");
                return false;
            }
            const Line& line = lines_[at_];
            const std::string& what = line.words[0];
            if (what == "end" && line.words.size() == 1) {
                ++at_;
                break;
            }
            if ((what == "map" || what == "layout") && line.words.size() == 1) {
                bool& have = what == "map" ? haveMap : haveLayout;
                if (have) {
                    fault(line, "the board has a second '" + what + "'");
                    ok = false;
                }
                have = true;
                const bool isMap = what == "map";
                // A second grid of the same kind is read too, although it is a fault; otherwise
                // its rows would each be reported as unknown lines.
                ok = readGrid(isMap ? CellLayer::Map : CellLayer::Layout, isMap ? map : layout) && ok;
                // A null holds the grid's place, so the members come out in the order of the text;
                // the value is filled in below.
                add(board, isMap ? "map" : "layout", Value(rapidjson::kNullType));
                // Marks the place for both lists of second codes, right after the layout. They
                // wait until the board's end because the map may stand below the layout. The
                // letter after \x01 must not be a hexadecimal digit, or the escape would take it
                // in.
                if (!isMap) add(board, "\x01seconds", Value(rapidjson::kNullType));
            } else if (what == "link") {
                int v = 0;
                if (line.words.size() != 2 || !readInt(line.words[1], &v)) {
                    fault(line, "'link' takes one whole number (1: play moves on to the next board)");
                    ok = false;
                }
                add(board, "link", Value(v));
                ++at_;
            } else if (what == "json") {
                // A fault in here does not clear ok, but it sets failed_, so read() still returns
                // false.
                json(board, line);
                ++at_;
            } else {
                fault(line, "'" + what + "' starts no line of a board (map, layout, link, json, end)");
                ok = false;
                ++at_;
            }
        }
        // A board without its map or layout stands as it is: the checker says what
        // the game makes of it.
        if (!ok) return false;
        // The grids' values, and the second codes where the layout stands.
        Value out(rapidjson::kObjectType);
        // Rebuilds the board in its own order, with the placeholders replaced. Other members are
        // moved out, which leaves nulls behind in board; it is overwritten at the end.
        for (auto m = board.MemberBegin(); m != board.MemberEnd(); ++m) {
            const std::string key = m->name.GetString();
            if (key == "map") {
                add(out, "map", gridValue(map, false));
            } else if (key == "layout") {
                add(out, "layout", gridValue(layout, false));
            } else if (key == "\x01seconds") {
                Value map2 = triples(map), layout2 = triples(layout);
                if (!map2.Empty()) add(out, "map2", std::move(map2));
                if (!layout2.Empty()) add(out, "layout2", std::move(layout2));
            } else {
                out.AddMember(m->name, m->value, alloc());
            }
        }
        // A json line may supply 'map2' or 'layout2' itself. If the grids gave the same list, the
        // object now has two members of that name, and a reader of the JSON could take either one.
        for (auto m = out.MemberBegin(); m != out.MemberEnd(); ++m)
            if ((m->name == "map2" || m->name == "layout2") && m->value.IsArray()) {
                int n = 0;
                for (auto k = out.MemberBegin(); k != out.MemberEnd(); ++k) n += k->name == m->name;
                if (n > 1) {
                    fault(start, std::string("the board's second codes come twice: from the ") +
                                     (m->name == "map2" ? "map" : "layout") +
                                     "'s legend and from a json line");
                    return false;
                }
            }
        board = std::move(out);
        return true;
    }

    // Held by reference: the report must outlive the Reader.
    LevelReport& report_;
    // Filled by the constructor and not changed afterwards, so the handlers may keep references
    // into it.
    std::vector<Line> lines_;
    // Index of the next line to read.
    size_t at_ = 0;
    // Boards begun so far, faulty ones included.
    int boardNumber_ = 0;
    bool failed_ = false;
    rapidjson::Document doc_;
};

}  // namespace

// Anything whose first character is not '{' counts as the text form, an empty text included, and
// so does JSON that starts with an array.
bool LevelText::isTextForm(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    return first == std::string::npos || text[first] != '{';
}

// On failure *out keeps its old value and the reasons are in the report.
bool LevelText::toJson(const std::string& text, std::string* out, LevelReport& report) {
    Reader reader(text, report);
    if (!reader.read()) return false;
    // An empty text is the empty level {}: the checker says what it lacks.
    *out = formatJson(reader.document());
    return true;
}

// JSON is passed on exactly as given, neither parsed nor laid out anew, so true does not mean that
// it is well formed.
bool LevelText::asJson(const std::string& text, std::string* json, LevelReport& report) {
    if (!isTextForm(text)) {
        *json = text;
        return true;
    }
    return toJson(text, json, report);
}
