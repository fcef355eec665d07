// The words of a level's text form (docs/level-format.md): the features a legend
// gives a cell symbol, and the names of goals, elements and colours. A map cell is
// the pair (cell code, second cell code) and a layout cell the pair (layout code,
// second layout code), held here as one 64-bit value: the first code in the low
// 32 bits, the second in the high 32. Every bit of both has a word, so any pair
// written as words reads back as the same two codes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace leveltext {

enum class CellLayer { Map, Layout };

// The pair of codes of one cell.
constexpr uint64_t pairOf(int32_t code, int32_t code2) {
    return static_cast<uint64_t>(static_cast<uint32_t>(code)) |
           (static_cast<uint64_t>(static_cast<uint32_t>(code2)) << 32);
}
constexpr int32_t firstCode(uint64_t pair) { return static_cast<int32_t>(static_cast<uint32_t>(pair)); }
constexpr int32_t secondCode(uint64_t pair) {
    return static_cast<int32_t>(static_cast<uint32_t>(pair >> 32));
}

// The features of a pair, in a fixed order ("cell, spawner, gravity from-left").
std::vector<std::string> describeCell(CellLayer layer, uint64_t pair);

// The pair a list of features gives; false with the reason (a word that is no
// feature, a value out of range, one field given twice).
bool readCell(CellLayer layer, const std::vector<std::string>& features, uint64_t* pair, std::string* why);

// A short symbol that hints at the pair ('.' for a hole or a plain candy of any
// colour, 'o' for a plain cell, a letter of its main feature otherwise).
std::string preferredSymbol(CellLayer layer, uint64_t pair);

// Names of goals ("drops"), elements ("drop") and colours ("red"); a value
// without a name is written as its number. Reading takes a name or a number.
std::string goalName(int target);
bool readGoal(const std::string& word, int* target);
std::string elementName(int id);
bool readElement(const std::string& word, int* id);
std::string colourName(int colour);
bool readColour(const std::string& word, int* colour);

// Every feature word and goal name with its meaning, for the documentation's table
// and --help (one "word: meaning" per entry).
struct NamedCode {
    int value;
    const char* name;
};
const std::vector<NamedCode>& elementNames();
const std::vector<NamedCode>& goalNames();
const std::vector<NamedCode>& colourNames();

}  // namespace leveltext
