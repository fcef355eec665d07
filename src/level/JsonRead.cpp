/*
 * Wraps the JSON parser so that level data is tested for type and range before its value is taken.
 * On a mismatch the integer readers leave the output untouched, add a message built from what was
 * expected and describe's text, and return false, so a caller can go on and collect further
 * findings.
 */
#include "level/JsonRead.h"

#include <rapidjson/error/en.h>

#include <cstdio>

namespace leveljson {

std::string describe(const Value& v) {
    char buf[64];
    if (v.IsNull()) return "null";
    if (v.IsBool()) return v.GetBool() ? "true" : "false";
    if (v.IsObject()) return "an object";
    if (v.IsArray()) return "an array";
    if (v.IsString()) return "a string";
    // Signed is tested first, so the unsigned branch sees just integers above 9223372036854775807;
    // fractions and numbers beyond 64 bits reach the %g form.
    if (v.IsInt64()) {
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v.GetInt64()));
    } else if (v.IsUint64()) {
        std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(v.GetUint64()));
    } else {
        std::snprintf(buf, sizeof buf, "the number %g", v.GetDouble());
    }
    return buf;
}

const Value* findMember(const Value& obj, const char* key) {
    if (!obj.IsObject()) return nullptr;
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return nullptr;
    return &it->value;
}

bool readInt(const Value& v, const std::string& path, LevelReport& report, int* out, int min, int max) {
    std::string expected;
    if (min == INT_MIN && max == INT_MAX) {
        expected = "a 32-bit integer";
    } else if (min == INT_MIN) {
        expected = "an integer no larger than " + std::to_string(max);
    } else if (max == INT_MAX) {
        expected = "an integer of at least " + std::to_string(min);
    } else {
        expected = "an integer from " + std::to_string(min) + " to " + std::to_string(max);
    }
    if (!v.IsNumber()) {
        report.error(path, "expected " + expected + ", found " + describe(v));
        return false;
    }
    // IsInt is false for 1.5 and for 3000000000, and the short circuit keeps GetInt from being
    // called on them.
    if (!v.IsInt() || v.GetInt() < min || v.GetInt() > max) {
        report.error(path, "expected " + expected + ", found " + describe(v));
        return false;
    }
    *out = v.GetInt();
    return true;
}

bool readCode(const Value& v, const std::string& path, LevelReport& report, int32_t* out) {
    if (v.IsInt()) {
        *out = v.GetInt();
        return true;
    }
    // Values from 2147483648 up fail IsInt; the cast keeps their bits, so 3221225472 becomes
    // -1073741824.
    if (v.IsUint()) {
        *out = static_cast<int32_t>(v.GetUint());
        return true;
    }
    report.error(path, "expected a 32-bit cell code, found " + describe(v));
    return false;
}

bool parseDocument(const std::string& text, rapidjson::Document& doc, LevelReport& report) {
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (!doc.HasParseError()) return true;
    const size_t offset = doc.GetErrorOffset();
    int line = 1;
    int column = 1;
    // The parser gives a byte offset; counting the newlines before it yields a position starting
    // at 1, with columns measured in bytes.
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    report.error("", "JSON syntax error at line " + std::to_string(line) + ", column " +
                         std::to_string(column) + ": " + rapidjson::GetParseError_En(doc.GetParseError()));
    return false;
}

}  // namespace leveljson
