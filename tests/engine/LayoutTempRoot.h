// Layout tests on documents that a test writes into a fresh directory: the
// directory is the only search root while the test runs, the layout cache starts
// empty, and every log line is collected in `logged`.
#pragma once

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/TempDir.h"

namespace enginetest {

class LayoutTempRootFixture : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        roots = engine::FileUtils::getInstance()->getSearchRoots();
        engine::FileUtils::getInstance()->setSearchRoots({dir.path()});
        engine::LayoutLoader::clearCache();
        previousSink =
            engine::setLogSink([this](engine::LogLevel, const std::string& l) { logged.push_back(l); });
    }
    void TearDown() override {
        engine::setLogSink(previousSink);
        engine::FileUtils::getInstance()->setSearchRoots(roots);
        engine::LayoutLoader::clearCache();
        SceneFixture::TearDown();
    }

    TempDir dir;
    std::vector<std::string> roots;
    engine::LogSink previousSink;
    std::vector<std::string> logged;
};

}  // namespace enginetest
