/*
 * Translates the 64-bit pair of codes of one board cell into a list of feature phrases and back,
 * and goals, elements and colours between numbers and names. Two field tables, one for each layer,
 * drive both directions: describeCell walks the table and writes a phrase for each field that
 * needs one, and readCell finds the field of each phrase and ORs its value back into place.
 * Numbers without a name are written as digits, so unknown values survive the trip.
 * preferredSymbol builds on describeCell to suggest one character for a cell.
 */
#include "level/LevelTextCodes.h"

#include <cstdlib>

namespace leveltext {

namespace {

// One bit field of a cell's pair of codes. A value with a phrase of its own is
// written as that phrase ("belt left>right"); any other non-zero value as the
// field's word and the number ("belt 14"). A value 0 is left out unless it has a
// phrase ("hole", "candy").
struct Field {
    // Counted from the low bit of the whole pair, so fields of the second code start at 32.
    int shift;
    int width;
    // A null word is allowed only where every non-zero value has a phrase, because describeCell
    // builds a string from the word for the values that have none.
    const char* word;  // for values without a phrase; null when every value has one
    std::vector<NamedCode> phrases;
};

constexpr int kSecond = 32;  // the second code's bits in the pair

// The fields cover all 64 bits without gaps or overlaps, so no bit of a pair is lost in the text.
// Their order is the order of the phrases in describeCell, and preferredSymbol relies on "hole" or
// "cell" coming first. A new phrase must be unique across the whole table, since readCell takes
// the first field that matches.
const std::vector<Field>& mapFields() {
    static const std::vector<Field> fields = {
        {0, 1, nullptr, {{0, "hole"}, {1, "cell"}}},
        {1, 1, nullptr, {{1, "pass-through"}}},
        {2, 1, nullptr, {{1, "spawner"}}},
        {3, 1, nullptr, {{1, "drop-exit"}}},
        {4, 1, nullptr, {{1, "wall-up"}}},
        {5, 1, nullptr, {{1, "wall-left"}}},
        {6, 1, nullptr, {{1, "wall-6"}}},
        {7, 1, nullptr, {{1, "wall-7"}}},
        {8, 6, "portal-in", {}},
        {14, 6, "portal-out", {}},
        {20,
         4,
         "gravity",
         {{1, "gravity from-above"},
          {2, "gravity from-left"},
          {4, "gravity from-below"},
          {8, "gravity from-right"}}},
        {24,
         4,
         "ground",
         {{1, "ground 1x1"},
          {2, "ground 2x2"},
          {3, "ground 3x3"},
          {4, "ground 2x1"},
          {5, "ground 1x2"},
          {6, "ground 3x2"},
          {7, "ground 2x3"},
          {8, "ground 4x3"},
          {9, "ground 3x4"}}},
        {28,
         4,
         "belt",
         {{1, "belt left>right"},
          {2, "belt right>left"},
          {3, "belt top>bottom"},
          {4, "belt bottom>top"},
          {5, "belt bottom>left"},
          {6, "belt left>top"},
          {7, "belt top>right"},
          {8, "belt right>bottom"},
          {9, "belt left>bottom"},
          {10, "belt top>left"},
          {11, "belt right>top"},
          {12, "belt bottom>right"}}},
        {kSecond + 0,
         4,
         "changer",
         {{1, "changer red"},
          {2, "changer blue"},
          {3, "changer green"},
          {4, "changer yellow"},
          {5, "changer purple"},
          {6, "changer orange"},
          {7, "changer pink"}}},
        {kSecond + 4,
         4,
         "rail",
         {{1, "rail horizontal"},
          {3, "rail vertical"},
          {9, "rail left-bottom"},
          {10, "rail top-left"},
          {11, "rail right-top"},
          {12, "rail bottom-right"}}},
        {kSecond + 8, 8, "area-goal", {}},
        {kSecond + 16, 8, "area-count", {}},
        {kSecond + 24, 8, "map2-high", {}},
    };
    return fields;
}

// These names double as layout phrases. Because 0 has one, a layout cell is described by at least
// one phrase, even when all its bits are clear.
const std::vector<NamedCode> kElements = {
    {0, "candy"},        {1, "plain"},     {2, "key"},          {3, "time-bomb"},   {4, "balloon"},
    {5, "padlock"},      {6, "firework"},  {7, "small-bomb"},   {8, "striped-h"},   {9, "striped-v"},
    {10, "bomb"},        {11, "rainbow"},  {12, "carpet-roll"}, {13, "book"},       {14, "paper-box"},
    {15, "paper-box-2"}, {16, "cup"},      {17, "stone"},       {18, "sculpture"},  {19, "drop"},
    {20, "mirror"},      {21, "lamp"},     {22, "extra-moves"}, {23, "bubble"},     {24, "purple-box"},
    {25, "candle"},      {26, "cuckoo"},   {27, "lawnmower"},   {28, "harp"},       {29, "telephone"},
    {30, "button"},      {31, "mousebox"}, {32, "rail-car"},    {33, "table"},      {34, "door"},
    {35, "umbrella"},    {36, "marked"},   {37, "ticket"},      {38, "alternator"}, {255, "nothing"},
};

const std::vector<NamedCode> kColours = {
    {1, "red"},    {2, "blue"},   {3, "green"}, {4, "yellow"},
    {5, "purple"}, {6, "orange"}, {7, "pink"},  {8, "firework"},
};

const std::vector<NamedCode> kGoals = {
    {0, "none"},      {1, "red"},         {2, "blue"},         {3, "green"},       {4, "yellow"},
    {5, "purple"},    {6, "orange"},      {7, "pink"},         {8, "fireworks"},   {9, "paper-boxes"},
    {10, "balloons"}, {11, "books"},      {12, "candles"},     {13, "marks"},      {14, "buttons"},
    {15, "cups"},     {16, "music"},      {17, "lamps"},       {18, "lawnmowers"}, {19, "mice"},
    {20, "drops"},    {21, "sculptures"}, {22, "telephones"},  {23, "cuckoos"},    {24, "trains"},
    {25, "tables"},   {26, "doors"},      {27, "umbrellas"},   {28, "grounds"},    {29, "carpets"},
    {30, "tiles"},    {31, "ties"},       {32, "alternators"}, {33, "time-bombs"}, {34, "block-areas"},
};

// A candy's colour in the layout: the firework colour 8 has no name there, since
// "firework" is the element.
const std::vector<NamedCode> kCandyColours(kColours.begin(), kColours.end() - 1);

// Also covers all 64 bits, with the element first because preferredSymbol takes its letter from
// the first phrase. The element and colour tables are copied in on the first call.
const std::vector<Field>& layoutFields() {
    static const std::vector<Field> fields = {
        {0, 8, "element", kElements},
        {8, 4, "colour", kCandyColours},
        {12,
         4,
         "floor",
         {{1, "carpet"},
          {2, "tile 1"},
          {3, "tile 2"},
          {4, "tile 3"},
          {5, "ice-cookie 1"},
          {6, "ice-cookie 2"}}},
        {16, 2, "frozen", {}},
        {18, 2, "tied", {}},
        {20, 1, nullptr, {{1, "chained"}}},
        {21, 2, "curtain", {}},
        {23, 1, nullptr, {{1, "block-area"}}},
        {24, 8, "level", {}},
        {kSecond + 0, 8, "button-group", {}},
        {kSecond + 8, 8, "chain-group", {}},
        {kSecond + 16,
         8,
         "facing",
         {{1, "facing up"}, {2, "facing left"}, {4, "facing down"}, {8, "facing right"}}},
        {kSecond + 24, 8, "layout2-high", {}},
    };
    return fields;
}

const std::vector<Field>& fieldsOf(CellLayer layer) {
    return layer == CellLayer::Map ? mapFields() : layoutFields();
}

// For a map pair of 0xE0000001 the belt field (shift 28, width 4) gives 14, which has no phrase
// and becomes "belt 14". The mask cuts off the second code's bits, which the shift also brings
// down.
uint64_t fieldValue(const Field& f, uint64_t pair) {
    return (pair >> f.shift) & ((uint64_t{1} << f.width) - 1);
}

// A whole number of decimal digits, at most max.
bool readNumber(const std::string& s, long max, long* out) {
    // The digit test keeps out signs and spaces, which strtol would accept. Ten digits are enough
    // for 2147483647, the largest limit passed in.
    if (s.empty() || s.size() > 10 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    *out = std::strtol(s.c_str(), nullptr, 10);
    return *out <= max;
}

// A value without a name comes back as its digits, which readName accepts in turn.
std::string nameOf(const std::vector<NamedCode>& names, int value) {
    for (const NamedCode& n : names)
        if (n.value == value) return n.name;
    return std::to_string(value);
}

// Names are tried before digits, and a number is accepted even when it has a name: "1" and "red"
// both read as 1. On failure out is left alone.
bool readName(const std::vector<NamedCode>& names, const std::string& word, int max, int* out) {
    for (const NamedCode& n : names)
        if (word == n.name) {
            *out = n.value;
            return true;
        }
    long v = 0;
    if (!readNumber(word, max, &v)) return false;
    *out = static_cast<int>(v);
    return true;
}

}  // namespace

std::vector<std::string> describeCell(CellLayer layer, uint64_t pair) {
    std::vector<std::string> out;
    for (const Field& f : fieldsOf(layer)) {
        const uint64_t v = fieldValue(f, pair);
        bool named = false;
        // Phrases are compared even for a value of 0, which is how "hole" and "candy" get written.
        // Map pair 5 has bits 0 and 2 set and gives "cell", "spawner".
        for (const NamedCode& p : f.phrases)
            if (static_cast<uint64_t>(p.value) == v) {
                out.emplace_back(p.name);
                named = true;
            }
        if (!named && v != 0) out.push_back(std::string(f.word) + " " + std::to_string(v));
    }
    return out;
}

// The features may come in any order, and a field that is not mentioned stays 0: a map cell
// without "cell" is a hole, a layout cell without an element is a candy. The first fault ends the
// reading with its text in why, and pair is written only on success.
bool readCell(CellLayer layer, const std::vector<std::string>& features, uint64_t* pair, std::string* why) {
    const std::vector<Field>& fields = fieldsOf(layer);
    std::vector<bool> given(fields.size(), false);
    uint64_t out = 0;
    for (const std::string& feature : features) {
        // The table size stands for "no field found yet" and also ends the search loop once a
        // field matches.
        size_t which = fields.size();
        uint64_t value = 0;
        for (size_t i = 0; i < fields.size() && which == fields.size(); ++i) {
            // Phrases must be tried before the word with a number: "belt left>right" also starts
            // with "belt " and would be refused as a bad number.
            for (const NamedCode& p : fields[i].phrases)
                if (feature == p.name) {
                    which = i;
                    value = static_cast<uint64_t>(p.value);
                }
            const char* word = fields[i].word;
            const size_t n = word ? std::char_traits<char>::length(word) : 0;
            if (which == fields.size() && word && feature.size() > n + 1 &&
                feature.compare(0, n, word) == 0 && feature[n] == ' ') {
                long v = 0;
                // A field of width 6 such as "portal-in" takes 1 to 63. Zero is refused, as it is
                // expressed by leaving the feature out.
                const long max = (1L << fields[i].width) - 1;
                if (!readNumber(feature.substr(n + 1), max, &v) || v < 1) {
                    *why = "'" + feature + "': " + word + " takes a number from 1 to " + std::to_string(max);
                    return false;
                }
                which = i;
                value = static_cast<uint64_t>(v);
            }
        }
        if (which == fields.size()) {
            *why = "'" + feature + "' is no feature of a " + (layer == CellLayer::Map ? "map" : "layout") +
                   " cell (docs/level-format.md lists them)";
            return false;
        }
        // The flags are needed because a phrase can stand for 0: "hole" sets no bits, yet "hole"
        // together with "cell" must be refused as the same field given twice.
        if (given[which]) {
            *why =
                "'" + feature + "': the cell already has " +
                (fields[which].word ? std::string("a ") + fields[which].word : std::string("this feature")) +
                " (each kind of feature once)";
            return false;
        }
        given[which] = true;
        out |= value << fields[which].shift;
    }
    *pair = out;
    return true;
}

// Only a suggestion, not a unique symbol: different pairs can share one, as purple and pink
// candies both give "p".
std::string preferredSymbol(CellLayer layer, uint64_t pair) {
    if (layer == CellLayer::Map) {
        if (pair == 0) return ".";
        if (pair == 1) return "o";
        // A straight belt piece on a plain cell shows its way.
        const int belt = (firstCode(pair) >> 28) & 0xf;
        // The low 28 bits must be exactly "cell", and the characters follow the belt values 1 to
        // 4. 0x30000001 is belt 3, top to bottom, and gives "v".
        if ((pair & 0x0fffffff) == 1 && belt >= 1 && belt <= 4) return std::string(1, "><v^"[belt - 1]);
        const std::vector<std::string> words = describeCell(layer, pair);
        // The first feature after "cell" names the cell best ("spawner" -> 'S').
        const std::string& main = words.size() > 1 && words[0] == "cell" ? words[1] : words[0];
        // Turning the letter into a capital by arithmetic works because the phrases and field
        // words all start with a lower-case letter. A hole with other features keeps "hole" as its
        // main word and gives "H".
        return std::string(1, static_cast<char>(main[0] - 'a' + 'A'));
    }
    const int id = firstCode(pair) & 0xff;
    if (pair == 0) return ".";
    if (id == 255 && pair == 255) return "-";
    // Nothing may be set beyond the element and colour bits, so a candy with a floor, ice or a
    // level falls through to the capital letter below. 0x200 is a bare blue candy and gives "b"; a
    // plain candy without a colour gives "c".
    if ((id == 0 || id == 1) && (firstCode(pair) & ~0xfff) == 0 && secondCode(pair) == 0) {
        const int colour = (firstCode(pair) >> 8) & 0xf;
        return colour >= 1 && colour <= 7 ? std::string(1, colourName(colour)[0]) : "c";
    }
    // The first phrase is the element, or "element" and its number when it has no name, so 14
    // gives "P" and 39 gives "E".
    const std::string name = describeCell(layer, pair)[0];
    return std::string(1, static_cast<char>(name[0] - 'a' + 'A'));
}

std::string goalName(int target) { return nameOf(kGoals, target); }
// The limit is the largest int, so the conversion from long in readName loses nothing. The number
// need not be a known goal; the same holds for the element and colour readers below.
bool readGoal(const std::string& word, int* target) { return readName(kGoals, word, 2147483647, target); }
std::string elementName(int id) { return nameOf(kElements, id); }
bool readElement(const std::string& word, int* id) { return readName(kElements, word, 2147483647, id); }
std::string colourName(int colour) { return nameOf(kColours, colour); }
bool readColour(const std::string& word, int* colour) { return readName(kColours, word, 2147483647, colour); }

const std::vector<NamedCode>& elementNames() { return kElements; }
const std::vector<NamedCode>& goalNames() { return kGoals; }
const std::vector<NamedCode>& colourNames() { return kColours; }

}  // namespace leveltext
