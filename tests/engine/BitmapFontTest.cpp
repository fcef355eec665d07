/*
 * Exercises the reader for text bitmap fonts: metrics, glyph lookup and text width, the cache by
 * path, and the error texts for malformed input. Fonts arrive either through load(), which finds a
 * file under the search roots and caches the result, or through createWithData(), which parses
 * text from memory and caches nothing. Search roots, font cache, texture cache and release pool
 * are shared by the process, so the fixture sets them up and cleans them around each test.
 */
#include "engine/BitmapFont.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

using testing_support::LogCapture;

using engine::BitmapFont;
using engine::Rect;

// Fonts come from tests/fixtures/engine/fonts: test.fnt with its page test_0.png.
class BitmapFontTest : public ::testing::Test {
protected:
    // The old roots have to be saved before they are replaced. The font cache is emptied so that
    // each test really reads its files. The fixture macro must expand to a string literal, as it
    // is joined to "/engine" by the compiler.
    void SetUp() override {
        savedRoots_ = engine::FileUtils::getInstance()->getSearchRoots();
        engine::FileUtils::getInstance()->setSearchRoots({GLIMMERBY_FIXTURE_DIR "/engine"});
        BitmapFont::unloadAll();
    }
    // Textures are dropped separately after the fonts, and the search roots are put back so that
    // tests outside this fixture find their own files.
    void TearDown() override {
        BitmapFont::unloadAll();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setSearchRoots(savedRoots_);
        // What the tests created outside a running frame is freed here, as a frame would.
        engine::ReleasePool::getInstance()->clear();
    }

private:
    std::vector<std::string> savedRoots_;
};

TEST_F(BitmapFontTest, ReadsMetricsGlyphsAndKerning) {
    LogCapture log;
    BitmapFont* font = BitmapFont::load("fonts/test.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(font->getLineHeight(), 16.0f);
    EXPECT_EQ(font->getBase(), 13.0f);
    // The page lookups below depend on there being exactly one page: index 0 is valid and index 1
    // gives null.
    ASSERT_EQ(font->getPageCount(), 1);
    // The page's file name is resolved against the folder of the font file, not against the search
    // root.
    EXPECT_EQ(font->getPageTexture(0)->getPath(), "fonts/test_0.png");
    EXPECT_EQ(font->getPageTexture(1), nullptr);

    const BitmapFont::Glyph* a = font->getGlyph(U'A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->rect, Rect(0, 0, 10, 12));
    EXPECT_EQ(a->xOffset, 1.0f);
    EXPECT_EQ(a->yOffset, 2.0f);
    EXPECT_EQ(a->xAdvance, 12.0f);
    EXPECT_EQ(a->page, 0);
    // A character the font lacks gives null, so callers must check before reading a glyph.
    EXPECT_EQ(font->getGlyph(U'Z'), nullptr);

    // Kerning belongs to an ordered pair: A before V moves closer by 2, while V before A has no
    // entry and gives 0.
    EXPECT_EQ(font->getKerning(U'A', U'V'), -2.0f);
    EXPECT_EQ(font->getKerning(U'V', U'A'), 0.0f);
    // Advances plus kerning between neighbours; missing characters take no room.
    EXPECT_EQ(font->measure(U"AV"), 21.0f);
    // A advances 12 and V 11, which makes 23 without kerning; in the other order the pair's -2
    // leaves 21.
    EXPECT_EQ(font->measure(U"VA"), 23.0f);
    // The space adds 5 and keeps A and V from being neighbours, so no kerning applies: 12 + 5 + 11
    // = 28.
    EXPECT_EQ(font->measure(U"A V"), 28.0f);
    // Z has no glyph and is passed over entirely, so A and V still count as neighbours and get
    // their kerning: 12 - 2 + 11 = 21.
    EXPECT_EQ(font->measure(U"AZV"), 21.0f);
    EXPECT_EQ(font->measure(U""), 0.0f);
}

TEST_F(BitmapFontTest, FontsAreCachedByPath) {
    BitmapFont* first = BitmapFont::load("fonts/test.fnt");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(BitmapFont::isLoaded("fonts/test.fnt"));
    EXPECT_EQ(BitmapFont::load("fonts/test.fnt"), first);
    // The reference must be taken before unload(), which gives up the cache's hold on the font.
    engine::RefPtr<BitmapFont> held = first;
    BitmapFont::unload("fonts/test.fnt");
    EXPECT_FALSE(BitmapFont::isLoaded("fonts/test.fnt"));
    EXPECT_EQ(held->getLineHeight(), 16.0f);  // a holder keeps it usable
}

TEST_F(BitmapFontTest, AMissingFontLogsOneLineNamingIt) {
    LogCapture log;
    EXPECT_EQ(BitmapFont::load("fonts/absent.fnt"), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("fonts/absent.fnt"), std::string::npos) << log.lines[0];
    // A failed load leaves no entry behind in the cache.
    EXPECT_FALSE(BitmapFont::isLoaded("fonts/absent.fnt"));
}

TEST_F(BitmapFontTest, BadFilesAreRefusedNamingFileAndLine) {
    // Valid building blocks of exactly one line each, so the line number of a fault appended to
    // them is easy to count.
    const std::string common = "common lineHeight=16 base=13 scaleW=64 scaleH=64 pages=1\n";
    const std::string page = "page id=0 file=\"test_0.png\"\n";
    const std::string glyph = "char id=65 x=0 y=0 width=10 height=12 xoffset=1 yoffset=2 xadvance=12\n";
    struct Case {
        std::string text;
        std::string message;  // after "bitmap font 'fonts/bad.fnt'"
    };
    // Each entry has a single fault to report. Limits follow from the common line: with scaleW=64
    // a char at x=60 with width 10 would reach 70, and with pages=1 the only valid page id is 0.
    const std::vector<Case> cases = {
        {"info face=\"x\"\n", ": no 'common' line"},
        {page + common, " line 1: 'page' before 'common'"},
        {common + page + "char id=65 x=0 y=0 width=10 height=12 xoffset=1 yoffset=2\n",
         " line 3: 'char' needs xadvance="},
        {"common lineHeight=abc base=13 scaleW=64 scaleH=64 pages=1\n",
         " line 1: lineHeight='abc' is not a whole number"},
        {"common lineHeight=16 base=13 scaleW=64 scaleH=64\n", " line 1: 'common' needs pages="},
        {"common lineHeight=0 base=13 scaleW=64 scaleH=64 pages=1\n", " line 1: lineHeight must be positive"},
        {"common lineHeight=16 base=13 scaleW=64 scaleH=64 pages=0\n", " line 1: pages must be 1 to 16"},
        {common + common, " line 2: a second 'common' line"},
        {common + "page id=1 file=\"test_0.png\"\n", " line 2: page id 1 out of range"},
        {common + page + page, " line 3: page 0 given twice"},
        {common + "page id=0\n", " line 2: 'page' needs file="},
        {common + "page id=0 file=\"test_0.png\n", " line 2: unterminated quoted value of 'file'"},
        {common + page + "\n\nchar id=65 x\n", " line 5: expected key=value, found 'x'"},
        {common + page + "char id=65 x=60 y=0 width=10 height=12 xoffset=0 yoffset=0 xadvance=12\n",
         " line 3: char rectangle reaches outside the page"},
        {common + page + "char id=65 x=0 y=0 width=-1 height=12 xoffset=0 yoffset=0 xadvance=12\n",
         " line 3: char rectangle must not be negative"},
        {common + page + glyph +
             "char id=66 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=1\n",
         " line 4: char page 1 out of range"},
        {common + page + "kerning first=65 second=86\n", " line 3: 'kerning' needs amount="},
        {common + glyph, ": no 'page' line for page 0"},
        {common + "page id=0 file=\"nowhere.png\"\n" + glyph,
         " line 2: page picture 'fonts/nowhere.png' not found"},
        {"common lineHeight=16 base=13 scaleW=128 scaleH=64 pages=1\n" + page,
         " line 2: page picture 'fonts/test_0.png' is smaller than scaleW x scaleH"},
        {common + "page id=0 file=\"/tmp/test_0.png\"\n", " line 2: page file must be relative to the font"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Created anew for each case, so that the check for exactly one logged line sees this case
        // alone.
        LogCapture log;
        std::string error;
        // The name need not exist as a file: it labels the messages, and its folder is where page
        // pictures are looked up.
        EXPECT_EQ(BitmapFont::createWithData(c.text, "fonts/bad.fnt", &error), nullptr);
        EXPECT_EQ(error, "bitmap font 'fonts/bad.fnt'" + c.message);
        ASSERT_EQ(log.lines.size(), 1u);
        // The caller's error string and the log line must be the same text.
        EXPECT_EQ(log.lines[0], error);
    }

    // The same lines in good order, with Windows line ends, other tags and unknown keys, are fine.
    const std::string good = "info face=\"Round Sans\" size=16\r\n" + common + page + "chars count=99\r\n" +
                             glyph + "kernings count=0\nfuture tag=1\n";
    // The error argument is optional. The text announces 99 chars but holds one, so the counts are
    // not enforced.
    BitmapFont* font = BitmapFont::createWithData(good, "fonts/good.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->getGlyph(U'A'), nullptr);
    EXPECT_FALSE(BitmapFont::isLoaded("fonts/good.fnt"));  // made from memory, not cached
}

}  // namespace
