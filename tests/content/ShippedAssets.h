// For tests that read the game's shipped content: while in use, resources come
// from the repository's assets folder with the given sprite sheets loaded; restore()
// drops the sheets, clears the layout cache and puts the old search roots back.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/SpriteFrameCache.h"

namespace contenttest {

class ShippedAssets {
public:
    // False, with the sheet's name in *failed, at the first sheet that does not load.
    [[nodiscard]] bool use(std::vector<std::string> sheets, std::string* failed) {
        savedRoots_ = engine::FileUtils::getInstance()->getSearchRoots();
        engine::FileUtils::getInstance()->setSearchRoots({GLIMMERBY_SOURCE_DIR "/assets"});
        engine::LayoutLoader::clearCache();
        sheets_ = std::move(sheets);
        for (const std::string& sheet : sheets_) {
            if (!engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet)) {
                *failed = sheet;
                return false;
            }
        }
        return true;
    }
    void restore() {
        for (const std::string& sheet : sheets_)
            engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheet);
        engine::LayoutLoader::clearCache();
        engine::FileUtils::getInstance()->setSearchRoots(savedRoots_);
    }

private:
    std::vector<std::string> savedRoots_;
    std::vector<std::string> sheets_;
};

// Every layout document below a folder of the assets, by its resource name, sorted.
inline std::vector<std::string> documentsUnder(const std::string& folder) {
    std::vector<std::string> out;
    const std::filesystem::path root(GLIMMERBY_SOURCE_DIR "/assets");
    for (const auto& e : std::filesystem::recursive_directory_iterator(root / folder))
        if (e.path().extension() == ".csb") out.push_back(std::filesystem::relative(e.path(), root).string());
    std::sort(out.begin(), out.end());
    return out;
}

// A running scene with the shipped content in use: the sheets the derived fixture
// names are loaded before each test and dropped after it.
class ShippedSceneFixture : public testing_support::SceneFixture {
protected:
    explicit ShippedSceneFixture(std::vector<std::string> sheets) : sheets_(std::move(sheets)) {}
    void SetUp() override {
        SceneFixture::SetUp();
        std::string failed;
        ASSERT_TRUE(assets_.use(sheets_, &failed)) << failed;
    }
    void TearDown() override {
        assets_.restore();
        SceneFixture::TearDown();
    }

private:
    std::vector<std::string> sheets_;
    ShippedAssets assets_;
};

}  // namespace contenttest
