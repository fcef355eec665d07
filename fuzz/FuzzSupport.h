// What the file fuzzers share: the shipped assets as the search root (documents
// name pictures, sheets and other documents by resource path), a scratch folder
// of their own for the file under test, and a log that stays quiet, since every
// refused input logs a line.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace fuzzsupport {

// Once per process: assets/ then the scratch folder as search roots, the log
// silenced. Returns the scratch folder.
inline const std::string& setUp() {
    static const std::string scratch = [] {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/glimmerby-fuzz-XXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        engine::FileUtils::getInstance()->setSearchRoots({GLIMMERBY_ASSET_DIR, tmpl});
        (void)engine::setLogSink([](engine::LogLevel, const std::string&) {});
        return tmpl;
    }();
    return scratch;
}

inline void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    if (std::fclose(f) != 0) std::abort();
}

}  // namespace fuzzsupport
