// The layout of the shipped level files, which the text form's JSON follows: the
// level object one key a line; an array of arrays or objects one entry a line (the
// rows of a grid, the goal slots, the tutorial steps), where a board is opened up
// the same way; everything else on one line, ", " and ": " between the parts.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "level/JsonRead.h"
#include "level/LevelText.h"

namespace {

using rapidjson::Value;

std::string scalar(const Value& v) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    v.Accept(w);
    return buffer.GetString();
}

std::string inlined(const Value& v) {
    std::string out;
    if (v.IsObject()) {
        out = "{";
        for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m)
            out += (m == v.MemberBegin() ? "" : ", ") + scalar(m->name) + ": " + inlined(m->value);
        return out + "}";
    }
    if (v.IsArray()) {
        out = "[";
        for (auto e = v.Begin(); e != v.End(); ++e) out += (e == v.Begin() ? "" : ", ") + inlined(*e);
        return out + "]";
    }
    return scalar(v);
}

std::string object(const Value& o, int indent);

std::string array(const Value& a, int indent, bool openObjects) {
    if (a.Empty()) return "[]";
    for (const Value& e : a.GetArray())
        if (!e.IsArray() && !e.IsObject()) return inlined(a);
    const std::string pad(indent + 2, ' ');
    std::string out = "[\n";
    for (auto e = a.Begin(); e != a.End(); ++e)
        out += (e == a.Begin() ? "" : ",\n") + pad +
               (openObjects && e->IsObject() ? object(*e, indent + 2) : inlined(*e));
    return out + "\n" + std::string(indent, ' ') + "]";
}

std::string object(const Value& o, int indent) {
    if (o.MemberCount() == 0) return "{}";
    const std::string pad(indent + 2, ' ');
    std::string out = "{\n";
    for (auto m = o.MemberBegin(); m != o.MemberEnd(); ++m) {
        out += (m == o.MemberBegin() ? "" : ",\n") + pad + scalar(m->name) + ": ";
        const bool boards = m->name == "boards";
        out += m->value.IsArray() ? array(m->value, indent + 2, boards) : inlined(m->value);
    }
    return out + "\n" + std::string(indent, ' ') + "}";
}

}  // namespace

std::string LevelText::formatJson(const rapidjson::Value& root) {
    return (root.IsObject() ? object(root, 0) : inlined(root)) + "\n";
}

bool LevelText::formatJson(const std::string& json, std::string* out, LevelReport& report) {
    rapidjson::Document doc;
    if (!leveljson::parseDocument(json, doc, report)) return false;
    *out = formatJson(doc);
    return true;
}
