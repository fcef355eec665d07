// Helpers for the level tests: fixture files, small edits of level JSON by path,
// and levels built from text.
#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "level/Level.h"

namespace leveltest {

inline std::string fixturePath(const std::string& name) {
    return std::string(GLIMMERBY_FIXTURE_DIR) + "/level/" + name;
}

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string readFixture(const std::string& name) { return readText(fixturePath(name)); }

inline std::string toText(const rapidjson::Value& v) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    v.Accept(w);
    return {buf.GetString(), buf.GetSize()};
}

// The text with the value at a JSON pointer ("/boards/0/map/3") replaced by the
// given JSON, or removed when json is empty.
inline std::string edit(const std::string& text, const char* pointer, const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    EXPECT_FALSE(doc.HasParseError()) << "fixture does not parse";
    if (json.empty()) {
        rapidjson::Pointer(pointer).Erase(doc);
    } else {
        rapidjson::Document value(&doc.GetAllocator());
        value.Parse(json.c_str());
        EXPECT_FALSE(value.HasParseError()) << "bad test JSON: " << json;
        rapidjson::Pointer(pointer).Set(doc, value);
    }
    return toText(doc);
}

// A level loaded from text; the test fails when it does not load.
inline std::unique_ptr<Level> loadLevel(const std::string& text, int number = 1) {
    auto level = std::make_unique<Level>();
    EXPECT_TRUE(level->initWithText(number, text, "test.txt")) << level->getLoadError();
    return level;
}

}  // namespace leveltest
