/*
 * Checks how sprite sheets written as JSON become named SpriteFrame objects in the shared
 * SpriteFrameCache. Sheets are loaded from fixture files or from text passed in with a sheet name,
 * and the tests then look frames up by name and compare their rects, offsets, texture pages and
 * UVs. Others check who owns a name when sheets overlap, what survives removal, and the exact
 * error text for bad sheets. The frame cache, texture cache and search roots are singletons, so
 * the fixture empties or restores them around a test. LogCapture objects count the log lines
 * written while they are in scope.
 */
#include "engine/SpriteFrame.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

namespace {

using testing_support::LogCapture;

using engine::Rect;
using engine::Size;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Vec2;

// Sheets and pictures come from tests/fixtures/engine (sheets/atlas.plist and its page).
class SpriteFrameTest : public ::testing::Test {
protected:
    // Saves the search roots before replacing them, then empties both caches, so frame counts
    // start at 0 whatever ran earlier in the process.
    void SetUp() override {
        savedRoots_ = engine::FileUtils::getInstance()->getSearchRoots();
        engine::FileUtils::getInstance()->setSearchRoots({GLIMMERBY_FIXTURE_DIR "/engine"});
        SpriteFrameCache::getInstance()->removeAll();
        engine::TextureCache::getInstance()->removeAllTextures();
    }
    // Empties the caches while the fixture roots are still set, then restores the saved roots and
    // clears the release pool.
    void TearDown() override {
        SpriteFrameCache::getInstance()->removeAll();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setSearchRoots(savedRoots_);
        // What the tests created outside a running frame is freed here, as a frame would.
        engine::ReleasePool::getInstance()->clear();
    }

    static SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }

private:
    // The search roots found at SetUp, given back in TearDown so that other test classes keep
    // theirs.
    std::vector<std::string> savedRoots_;
};

// Compares the four frames of the fixture sheet with a table, then loads the sheet again to show
// that nothing is rebuilt.
TEST_F(SpriteFrameTest, ASheetNamesItsFramesWithRotationAndTrim) {
    LogCapture log;
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheets/atlas.plist"));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(cache()->isSpriteFramesWithFileLoaded("sheets/atlas.plist"));
    EXPECT_EQ(cache()->getSpriteFrameCount(), 4u);

    // The rect holds the position on the page but the upright width and height, even for a rotated
    // frame: "turned.png" is 8 x 12 here and covers 12 x 8 on the page. A positive offset y points
    // up.
    struct Expect {
        const char* name;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
    };
    const Expect table[] = {
        {"plain.png", {0, 0, 16, 8}, false, {0, 0}, {16, 8}},
        {"turned.png", {16, 0, 8, 12}, true, {0, 0}, {8, 12}},
        {"trimmed.png", {32, 0, 10, 6}, false, {1, -2}, {16, 12}},
        {"turned_trimmed.png", {0, 16, 6, 10}, true, {-1, 1}, {10, 14}},
    };
    for (const Expect& e : table) {
        SCOPED_TRACE(e.name);
        SpriteFrame* frame = cache()->getSpriteFrameByName(e.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getRect(), e.rect);
        EXPECT_EQ(frame->isRotated(), e.rotated);
        EXPECT_EQ(frame->getOffset(), e.offset);
        EXPECT_EQ(frame->getOriginalSize(), e.original);
        // The page is found beside the sheet.
        EXPECT_EQ(frame->getTexture()->getPath(), "sheets/atlas.png");
        EXPECT_EQ(frame->getTexture()->getContentSize(), Size(64, 32));
    }
    EXPECT_EQ(cache()->getSpriteFrameByName("nothing.png"), nullptr);
    EXPECT_TRUE(log.lines.empty());  // asking for an unknown frame is quiet

    // A second load is a no-op: the same frames, nothing logged.
    SpriteFrame* plain = cache()->getSpriteFrameByName("plain.png");
    EXPECT_TRUE(cache()->addSpriteFramesWithFile("sheets/atlas.plist"));
    // The same pointer comes back, so code that keeps a frame is not left with a stale one after a
    // repeated load.
    EXPECT_EQ(cache()->getSpriteFrameByName("plain.png"), plain);
    EXPECT_EQ(cache()->getSpriteFrameCount(), 4u);
    EXPECT_TRUE(log.lines.empty());
}

// Covers the optional "page" of a single frame: which texture it gives, how its path is resolved,
// and which page its rect is measured against.
TEST_F(SpriteFrameTest, AFrameMayLieOnAPageOfItsOwn) {
    // One sheet over two pages: the sheet's own and, for one frame, the font's page
    // (a picture of another folder, named relative to the sheet).
    ASSERT_TRUE(cache()->addSpriteFramesWithData(
        R"({"version": 1, "page": "atlas.png", "frames": {"a.png": {"rect": [0, 0, 2, 2]},)"
        R"( "b.png": {"rect": [1, 1, 4, 4], "page": "../fonts/test_0.png"},)"
        R"( "c.png": {"rect": [2, 2, 2, 2], "page": "atlas.png"}}})",
        "sheets/pages.plist"));
    engine::Texture2D* own = cache()->getSpriteFrameByName("a.png")->getTexture();
    EXPECT_EQ(own->getPath(), "sheets/atlas.png");
    // The page name is joined to the sheet's folder as it stands; the ".." is not resolved in the
    // stored path.
    EXPECT_EQ(cache()->getSpriteFrameByName("b.png")->getTexture()->getPath(), "sheets/../fonts/test_0.png");
    // Naming the sheet's page again gives the same texture, not a second copy.
    EXPECT_EQ(cache()->getSpriteFrameByName("c.png")->getTexture(), own);

    // An empty message marks a case that must load; otherwise the message is the expected error
    // without its common prefix.
    struct Case {
        std::string frame;
        std::string message;  // after "sprite sheet 'sheets/bad.plist': "
    };
    // The rect cases turn on page height. A rect from y 40 with height 8 ends at 48, inside the
    // 64-high font page but outside the 32-high sheet page. Starting at 60 it ends at 68, which is
    // too far for the font page as well.
    const std::vector<Case> cases = {
        {R"({"rect": [0, 0, 2, 2], "page": 3})", R"($.frames["b.png"].page: expected a file name)"},
        {R"({"rect": [0, 0, 2, 2], "page": ""})", R"($.frames["b.png"].page: expected a file name)"},
        {R"({"rect": [0, 0, 2, 2], "page": "/tmp/x.png"})",
         R"($.frames["b.png"].page: must be relative to the sheet)"},
        {R"({"rect": [0, 0, 2, 2], "page": "gone.png"})",
         R"($.frames["b.png"].page: page picture 'sheets/gone.png' not found)"},
        // Measured against its own page (the font's, 64 high), not the sheet's (32 high).
        {R"({"rect": [0, 40, 8, 8], "page": "../fonts/test_0.png"})", ""},
        {R"({"rect": [0, 40, 8, 8]})", R"($.frames["b.png"].rect: reaches outside the 64 x 32 page)"},
        {R"({"rect": [0, 60, 8, 8], "page": "../fonts/test_0.png"})",
         R"($.frames["b.png"].rect: reaches outside the 64 x 64 page)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        const std::string json =
            R"({"version": 1, "page": "atlas.png", "frames": {"a.png": {"rect": [0, 0, 2, 2]}, "b.png": )" +
            c.frame + "}}";
        // One case loads successfully under this sheet name, so its frames are removed before the
        // next case runs; otherwise that case would start with the sheet already in the cache.
        cache()->removeSpriteFramesFromFile("sheets/bad.plist");
        LogCapture log;
        std::string error;
        // The return value must agree with the table: true exactly when no message is expected.
        EXPECT_EQ(cache()->addSpriteFramesWithData(json, "sheets/bad.plist", &error), c.message.empty());
        if (!c.message.empty()) {
            EXPECT_EQ(error, "sprite sheet 'sheets/bad.plist': " + c.message);
        }
    }
}

// The trimmed rect's corner is half of the space cut away plus the offset, with y counted from the
// bottom. For "trimmed.png" x is (16 - 10) / 2 + 1 = 4 and y is (12 - 6) / 2 - 2 = 1.
TEST_F(SpriteFrameTest, TrimmedPicturesSitWhereTheOffsetSays) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheets/atlas.plist"));
    // 10 x 6 kept of 16 x 12, its centre 1 right and 2 down of the picture's centre.
    EXPECT_EQ(cache()->getSpriteFrameByName("trimmed.png")->getTrimmedRectInOriginal(), Rect(4, 1, 10, 6));
    // The sizes used are the upright ones, although the frame lies turned on the page: x is (10 -
    // 6) / 2 - 1 = 1 and y is (14 - 10) / 2 + 1 = 3.
    EXPECT_EQ(cache()->getSpriteFrameByName("turned_trimmed.png")->getTrimmedRectInOriginal(),
              Rect(1, 3, 6, 10));
    // Nothing was trimmed, so the rect is the whole picture.
    EXPECT_EQ(cache()->getSpriteFrameByName("plain.png")->getTrimmedRectInOriginal(), Rect(0, 0, 16, 8));
}

TEST_F(SpriteFrameTest, CornerUVsUndoTheQuarterTurn) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheets/atlas.plist"));
    // Filled in the order bottom-left, bottom-right, top-left, top-right, named for the upright
    // picture and not for its place on the page.
    Vec2 uv[4];
    cache()->getSpriteFrameByName("plain.png")->getCornerUVs(uv);
    // The page is 64 x 32 and the frame 16 x 8 at its origin, so both far edges lie at 0.25: 16 /
    // 64 and 8 / 32.
    EXPECT_EQ(uv[0], Vec2(0.0f, 0.25f));   // bottom-left: v grows downward
    EXPECT_EQ(uv[1], Vec2(0.25f, 0.25f));  // bottom-right
    EXPECT_EQ(uv[2], Vec2(0.0f, 0.0f));    // top-left
    EXPECT_EQ(uv[3], Vec2(0.25f, 0.0f));   // top-right

    // Upright 8 x 12, lying as 12 x 8 at (16, 0): the top-left corner is at the area's top-right.
    cache()->getSpriteFrameByName("turned.png")->getCornerUVs(uv);
    // Width and height swap on the page, so the area's right edge is at 16 + 12 = 28 and its lower
    // edge at 8. The picture's top edge runs down the area's right side: u stays at 28 / 64 while
    // v goes from 0 to 8 / 32.
    EXPECT_EQ(uv[2], Vec2(28.0f / 64, 0.0f));       // top-left
    EXPECT_EQ(uv[3], Vec2(28.0f / 64, 8.0f / 32));  // top-right
    EXPECT_EQ(uv[0], Vec2(16.0f / 64, 0.0f));       // bottom-left
    EXPECT_EQ(uv[1], Vec2(16.0f / 64, 8.0f / 32));  // bottom-right
}

// Both sheets define "plain.png". The later one wins the name, and removing a sheet must take away
// just the names it still owns.
TEST_F(SpriteFrameTest, ALaterSheetTakesOverANameAndRemovalRespectsThat) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheets/atlas.plist"));
    LogCapture log;
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheets/other.plist"));
    // One line for the one shared name; it has to give both the frame and the sheet that held it
    // before.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("plain.png"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("sheets/atlas.plist"), std::string::npos) << log.lines[0];
    // This rect is the second sheet's; the first sheet had "plain.png" at (0, 0, 16, 8).
    EXPECT_EQ(cache()->getSpriteFrameByName("plain.png")->getRect(), Rect(32, 0, 10, 6));
    // The four names of the first sheet plus "extra.png". The shared name was replaced and not
    // added, so the count is 5 and not 6.
    EXPECT_EQ(cache()->getSpriteFrameCount(), 5u);

    // Removing the first sheet keeps the frame the second one owns now.
    cache()->removeSpriteFramesFromFile("sheets/atlas.plist");
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded("sheets/atlas.plist"));
    EXPECT_EQ(cache()->getSpriteFrameByName("turned.png"), nullptr);
    ASSERT_NE(cache()->getSpriteFrameByName("plain.png"), nullptr);
    EXPECT_NE(cache()->getSpriteFrameByName("extra.png"), nullptr);

    // A frame held elsewhere outlives its sheet.
    engine::RefPtr<SpriteFrame> held = cache()->getSpriteFrameByName("extra.png");
    // The cache is empty after this, so the frame checked below lives through the RefPtr alone,
    // and it still reaches its texture.
    cache()->removeSpriteFramesFromFile("sheets/other.plist");
    EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);
    EXPECT_EQ(held->getRect(), Rect(0, 0, 4, 4));
    EXPECT_EQ(held->getTexture()->getPixelsWide(), 64);

    // And it can be loaded again.
    EXPECT_TRUE(cache()->addSpriteFramesWithFile("sheets/atlas.plist"));
    // Back to 4, with "plain.png" included, so removal left no trace that would make the second
    // load a no-op.
    EXPECT_EQ(cache()->getSpriteFrameCount(), 4u);
}

// Frames can enter the cache without a sheet, under a name chosen by the caller, and leave it by
// that name.
TEST_F(SpriteFrameTest, FramesAddedByHand) {
    engine::Texture2D* page = engine::TextureCache::getInstance()->addImage("sheets/atlas.png");
    ASSERT_NE(page, nullptr);
    cache()->addSpriteFrame(SpriteFrame::create(page, Rect(0, 0, 4, 4)), "hand.png");
    // A null frame is ignored, so the name stays unknown instead of mapping to null.
    cache()->addSpriteFrame(nullptr, "null.png");
    EXPECT_NE(cache()->getSpriteFrameByName("hand.png"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("null.png"), nullptr);
    // A frame created from just a rect counts as untrimmed: its original size is the rect's size.
    EXPECT_EQ(cache()->getSpriteFrameByName("hand.png")->getOriginalSize(), Size(4, 4));
    cache()->removeSpriteFrameByName("hand.png");
    EXPECT_EQ(cache()->getSpriteFrameByName("hand.png"), nullptr);

    EXPECT_NE(SpriteFrame::create("sheets/atlas.png", Rect(0, 0, 2, 2)), nullptr);
    // Starts after the successful create above, so the count below covers the two failing calls.
    LogCapture log;
    EXPECT_EQ(SpriteFrame::create("sheets/none.png", Rect(0, 0, 2, 2)), nullptr);
    // The cast picks the overload that takes a texture, as opposed to the one that takes a
    // picture's file name.
    EXPECT_EQ(SpriteFrame::create(static_cast<engine::Texture2D*>(nullptr), Rect(0, 0, 2, 2)), nullptr);
    // The two failures together log one line, so one of them returns null without a message.
    EXPECT_EQ(log.lines.size(), 1u);
}

// Each block has its own LogCapture, so the two counts of one line do not add up.
TEST_F(SpriteFrameTest, AMissingSheetOrPageLogsOneLineNamingIt) {
    {
        LogCapture log;
        EXPECT_FALSE(cache()->addSpriteFramesWithFile("sheets/absent.plist"));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("sheets/absent.plist"), std::string::npos) << log.lines[0];
        EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded("sheets/absent.plist"));
    }
    {
        LogCapture log;
        std::string error;
        // The sheet is passed as text, and its name serves to locate the page: "gone.png" is
        // looked for as "sheets/gone.png".
        EXPECT_FALSE(cache()->addSpriteFramesWithData(
            R"({"version": 1, "page": "gone.png", "frames": {"a.png": {"rect": [0, 0, 1, 1]}}})",
            "sheets/lost.plist", &error));
        ASSERT_EQ(log.lines.size(), 1u);
        // The caller's error string and the log line must be the same text, so either one is
        // enough to find the fault.
        EXPECT_EQ(log.lines[0], error);
        EXPECT_EQ(error,
                  "sprite sheet 'sheets/lost.plist': $.page: page picture 'sheets/gone.png' not found");
        EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);
    }
}

// A table of broken sheets with the exact message for each, from text that does not parse down to
// single fields of a frame. The messages are compared whole, so a change of wording in the loader
// has to be made here too.
TEST_F(SpriteFrameTest, MalformedSheetsNameTheJsonPathOfTheFault) {
    // Puts the given body second, behind a valid "ok.png". A loader that stored frames as it went
    // would leave "ok.png" in the cache, which the count of 0 in the loop would show.
    const auto frame = [](const std::string& body) {
        return R"({"version": 1, "page": "atlas.png", "frames": {"ok.png": {"rect": [0, 0, 2, 2]}, "a.png": )" +
               body + "}}";
    };
    struct Case {
        std::string json;
        std::string message;  // after "sprite sheet 'sheets/bad.plist': "
    };
    const std::vector<Case> cases = {
        {R"({"version": 1, "page": "atlas.png", "frames": {)",
         "not valid JSON at line 1, column 48: Missing a name for object member."},
        {"{\n  \"version\": 1,\n  \"page\" \"atlas.png\"\n}",
         "not valid JSON at line 3, column 10: Missing a colon after a name of object member."},
        {"", "not valid JSON at line 1, column 1: The document is empty."},
        {"[]", "$: expected an object"},
        {R"({"page": "atlas.png", "frames": {}})", "$: missing \"version\""},
        {R"({"version": "1", "page": "atlas.png", "frames": {}})", "$.version: expected an integer"},
        {R"({"version": 2, "page": "atlas.png", "frames": {}})",
         "$.version: version 2 is not supported (this build reads version 1)"},
        {R"({"version": 1, "frames": {}})", "$: missing \"page\""},
        {R"({"version": 1, "page": 5, "frames": {}})", "$.page: expected a file name"},
        {R"({"version": 1, "page": "/etc/atlas.png", "frames": {}})",
         "$.page: must be relative to the sheet"},
        {R"({"version": 1, "page": "atlas.png"})", "$: missing \"frames\""},
        {R"({"version": 1, "page": "atlas.png", "frames": []})",
         "$.frames: expected an object of frames by name"},
        {frame("3"), R"($.frames["a.png"]: expected an object)"},
        {frame(R"({"rotated": true})"), R"($.frames["a.png"]: missing "rect")"},
        {frame(R"({"rect": [0, 0, 2]})"), R"($.frames["a.png"].rect: expected an array of 4 numbers)"},
        {frame(R"({"rect": "0 0 2 2"})"), R"($.frames["a.png"].rect: expected an array of 4 numbers)"},
        {frame(R"({"rect": [0, 0, "2", 2]})"), R"($.frames["a.png"].rect[2]: expected a number)"},
        {frame(R"({"rect": [0, -1, 2, 2]})"), R"($.frames["a.png"].rect: x and y must not be negative)"},
        {frame(R"({"rect": [0, 0, 0, 2]})"), R"($.frames["a.png"].rect: width and height must be positive)"},
        {frame(R"({"rect": [60, 0, 8, 8]})"), R"($.frames["a.png"].rect: reaches outside the 64 x 32 page)"},
        // 8 wide and 40 high upright does not fit a 32-high page; lying on its side it would.
        {frame(R"({"rect": [0, 0, 8, 40]})"), R"($.frames["a.png"].rect: reaches outside the 64 x 32 page)"},
        {frame(R"({"rect": [0, 0, 2, 2], "rotated": "yes"})"),
         R"($.frames["a.png"].rotated: expected true or false)"},
        {frame(R"({"rect": [0, 0, 2, 2], "offset": [1]})"),
         R"($.frames["a.png"].offset: expected an array of 2 numbers)"},
        {frame(R"({"rect": [0, 0, 2, 2], "sourceSize": [1, 2]})"),
         R"($.frames["a.png"].sourceSize: smaller than the rect)"},
        {R"({"version": 1, "page": "atlas.png", "frames": {"a.png": {"rect": [0, 0, 2, 2]}, "a.png": {"rect": [0, 0, 2, 2]}}})",
         R"($.frames["a.png"]: frame named twice)"},
        {R"({"version": 1, "page": "atlas.png", "frames": {"say \"hi\".png": 1}})",
         R"($.frames["say \"hi\".png"]: expected an object)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        LogCapture log;
        std::string error;
        EXPECT_FALSE(cache()->addSpriteFramesWithData(c.json, "sheets/bad.plist", &error));
        EXPECT_EQ(error, "sprite sheet 'sheets/bad.plist': " + c.message);
        // One line for the whole sheet, even though parts of it may have been read before the
        // fault was found.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0], error);
        // Nothing of a bad sheet is kept, not even its good frames.
        EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);
        // The name must not count as loaded after a failure, because a loaded sheet is skipped on
        // the next request.
        EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded("sheets/bad.plist"));
    }

    // Turned, the same 8 x 40 frame lies 40 wide and 8 high, which fits.
    EXPECT_TRUE(cache()->addSpriteFramesWithData(frame(R"({"rect": [0, 0, 8, 40], "rotated": true})"),
                                                 "sheets/bad.plist"));
    // Both "ok.png" and "a.png" are in. The sheet name is the one that failed throughout the loop,
    // so an earlier failure does not block a later good load.
    EXPECT_EQ(cache()->getSpriteFrameCount(), 2u);
}

}  // namespace
