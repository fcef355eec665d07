// The element drawings that glimmerby-assets refuses before it renders anything:
// a drawing made in the seven candy colours that would tell them apart by hue
// alone (no gem mark) or not at all (none of colour 1's tones to swap).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace {

using namespace std::chrono_literals;

struct Drawing {
    const char* name;
    const char* svg;
    const char* says;  // part of what the tool says of it
};

TEST(ArtSources, ColourDrawingsWithoutTheirMarkOrTheirTonesAreRefused) {
    const std::filesystem::path source = std::filesystem::path(GLIMMERBY_ASSET_DIR).parent_path() / "content";
    const Drawing drawings[] = {
        {"huesonly_N.svg",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="90" height="90"><circle cx="45" cy="45" r="30" )"
         R"(fill="#de2634"/></svg>)",
         "shows no gem mark (#gem1)"},
        {"fixed_N.svg",
         R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="90" )"
         R"(height="90"><defs><circle id="gem1" r="9"/></defs><use xlink:href="#gem1" fill="#123456"/></svg>)",
         "uses none of colour 1's tones"},
    };
    for (const Drawing& d : drawings) {
        SCOPED_TRACE(d.name);
        const std::filesystem::path dir =
            std::filesystem::path(::testing::TempDir()) / "art-sources" / d.name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "content" / "elements");
        std::filesystem::create_directories(dir / "out");
        std::filesystem::copy_file(source / "elements" / "gems.svg",
                                   dir / "content" / "elements" / "gems.svg");
        std::ofstream(dir / "content" / "elements" / d.name) << d.svg;
        testing_support::ChildProcess run({GLIMMERBY_ASSETS_PATH, "--content", (dir / "content").string(),
                                           "--check", "--out", (dir / "out").string()},
                                          (dir / "stdout.txt").string(), (dir / "stderr.txt").string());
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.waitFor(60s)) << "still running after a minute";
        const std::string err = run.errText();
        EXPECT_EQ(run.exitCode(), 1) << err;
        EXPECT_NE(err.find(d.name), std::string::npos) << err;
        EXPECT_NE(err.find(d.says), std::string::npos) << err;
    }
}

}  // namespace
