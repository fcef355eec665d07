// Careful reads from parsed JSON for the level loader and the checker: every read
// tests the type first (the parser's accessors must never see a wrong type) and
// reports a mismatch with its JSON path and what was expected.
#pragma once

#include <rapidjson/document.h>

#include <climits>
#include <cstdint>
#include <string>

#include "level/LevelReport.h"

namespace leveljson {

using Value = rapidjson::Value;

// A short description of a value for messages: "a string", "the number 1.5", ...
std::string describe(const Value& v);

// The member of an object, or null when the value is not an object or lacks it.
const Value* findMember(const Value& obj, const char* key);

// An integer in [min, max]. Reports "expected ..." at path and returns false otherwise.
bool readInt(const Value& v, const std::string& path, LevelReport& report, int* out, int min = INT_MIN,
             int max = INT_MAX);

// A 32-bit bit field, written signed or unsigned (3221225472 and -1073741824 are the
// same code).
bool readCode(const Value& v, const std::string& path, LevelReport& report, int32_t* out);

// Parses a whole document without recursion, so deep nesting cannot exhaust the
// stack. A syntax error is reported with its line and column.
bool parseDocument(const std::string& text, rapidjson::Document& doc, LevelReport& report);

}  // namespace leveljson
