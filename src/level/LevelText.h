// The text form of a level file: the same level as the game's JSON, with each
// board drawn as two grids of short symbols (the cells, and what stands on them)
// and a legend of readable features under each grid ("S = cell, spawner"), goals,
// colours and generated kinds by name, one tutorial step a line. A designer writes
// and reads it by hand; docs/level-format.md describes it.
//
// The two forms convert into each other exactly: a level file turned into text and
// back is the same JSON document (the same keys in the same order with the same
// values; a shipped level comes back byte for byte), and text written by toText
// comes back as the same text. Whatever the text form has no words for (a key it
// does not know, a goal slot of another shape) travels as a "json" line holding
// the value as it stands. Comments in the text do not survive a trip through JSON.
#pragma once

#include <rapidjson/document.h>

#include <string>

#include "level/LevelReport.h"

class LevelText {
public:
    // Whether a file's text is in the text form rather than JSON (its first
    // character that is not white space is not '{').
    static bool isTextForm(const std::string& text);

    // The JSON of a level file in either form: the text as it is when it is JSON,
    // converted when it is in the text form (false with its faults, as toJson).
    [[nodiscard]] static bool asJson(const std::string& text, std::string* json, LevelReport& report);

    // A level file's JSON in the text form. False, with the fault and its JSON path
    // in report, when the text is no JSON object or a board's "map" or "layout" is
    // not 9 rows of 12 codes (the grids hold nothing else); out is then untouched.
    [[nodiscard]] static bool toText(const std::string& json, std::string* out, LevelReport& report);

    // The level file's JSON of a text form, in the shipped files' layout. False,
    // with every fault found ("line 12: ..."), when the text does not follow the
    // form; out is then untouched.
    [[nodiscard]] static bool toJson(const std::string& text, std::string* out, LevelReport& report);

    // The JSON of a level document in the shipped files' layout: one key a line,
    // boards opened up, each grid row and goal slot on a line of its own.
    [[nodiscard]] static bool formatJson(const std::string& json, std::string* out, LevelReport& report);

    // The same layout for a parsed document.
    static std::string formatJson(const rapidjson::Value& root);
};
