/*
 * Checks how text becomes lines, quads and draw calls, for labels with a bitmap font as well as
 * for those drawn by the font rasterizer. Labels are created through the factory functions,
 * measured through getContentSize, and drawn into a recording renderer whose calls are then
 * compared. Fonts, textures, search roots and the rasterizer are shared by the whole process, so
 * the fixture puts them back after each test. The tests at the end call the line breaker and the
 * UTF-8 decoder directly and need none of that state.
 */
#include "engine/Label.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/backend/headless/HeadlessFontRasterizer.h"

namespace {

using testing_support::LogCapture;
using testing_support::RecordingRenderer;

using engine::Color4B;
using engine::Label;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;
using engine::Vec2;
using engine::Vertex;

// Measures like the headless rasterizer, draws opaque white, and counts its work.
class CountingRasterizer : public engine::HeadlessFontRasterizer {
public:
    // Counts each request before the work is done, so a failed one counts too. The base class
    // decides the size and this override only replaces the pixels.
    bool rasterize(const std::string& font, float size, const std::string& text, int maxWidth,
                   TextHAlignment align, engine::RasterizedText* out) override {
        ++renders;
        lastFont = font;
        if (!HeadlessFontRasterizer::rasterize(font, size, text, maxWidth, align, out)) return false;
        // Four bytes per pixel. The factors are widened to size_t before multiplying, so the
        // product is not computed in int.
        out->rgba.assign(size_t(out->width) * size_t(out->height) * 4, 255);
        return true;
    }
    int renders = 0;
    std::string lastFont;
};

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoots_ = engine::FileUtils::getInstance()->getSearchRoots();
        engine::FileUtils::getInstance()->setSearchRoots({GLIMMERBY_FIXTURE_DIR "/engine"});
    }
    // Undoes what a test may have changed for the whole process, including a rasterizer it
    // installed. The roots go back to the ones SetUp saved, so later tests do not look into the
    // font fixtures.
    void TearDown() override {
        engine::FontRasterizer::set(nullptr);
        engine::BitmapFont::unloadAll();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setSearchRoots(savedRoots_);
        // What the tests created outside a running frame is freed here, as a frame would.
        engine::ReleasePool::getInstance()->clear();
    }

    // Visits the node once with a default state and returns a copy of the recorded calls. The list
    // is emptied first, so each result covers one visit only, and a result already taken is not
    // changed by a later draw.
    std::vector<RecordingRenderer::Call> drawOnce(engine::Node* node) {
        renderer.calls.clear();
        node->visit(&renderer, engine::VisitState{});
        return renderer.calls;
    }

    RecordingRenderer renderer;

private:
    std::vector<std::string> savedRoots_;
};

// The fixture font fonts/test.fnt: line height 16; "A" advances 12 (drawn 10 x 12
// one right of the pen), "V" 11, "i" 4, " " 5, "," 4 (3 x 4, low), "1" 8; the
// pair "AV" kerns by -2. Glyphs hang 2 below the top of their line.
TEST_F(LabelTest, BitmapFontLayoutFollowsMetricsKerningBreaksWrapAndAlignment) {
    using Quad = std::tuple<char32_t, float, float>;  // character, left, bottom
    // One text with its settings and the layout expected from them. Positions are in the label's
    // own space with y growing upwards. For "AV" the A is drawn at 0 + 1 = 1, the pen moves to 12,
    // the kerning pulls it back to 10 where V is drawn, and V's advance of 11 gives a width of 21.
    // The bottom of both is 16 - 2 - 12 = 2.
    struct Case {
        const char* what;
        std::string text;
        TextHAlignment h;
        TextVAlignment v;
        int maxLineWidth;
        Size dimensions;
        float lineSpacing;
        Size size;
        int lines;
        std::vector<Quad> quads;
    };
    const auto L = TextHAlignment::Left;
    const auto C = TextHAlignment::Center;
    const auto R = TextHAlignment::Right;
    const auto T = TextVAlignment::Top;
    // The expected numbers follow from the font metrics above. "A A A" at 30 keeps two letters on
    // the first line, 12 + 5 + 12 = 29, since a third would need 46. "Ai" is 16 wide, so in a box
    // of 40 it starts at (40 - 16) / 2 = 12, which puts A at 13 and i at 24. A line spacing of 4
    // is added between the lines only: 16 + 4 + 16 = 36.
    const std::vector<Case> cases = {
        {"kerning", "AV", L, T, 0, {}, 0, {21, 16}, 1, {{U'A', 1, 2}, {U'V', 10, 2}}},
        {"no kerning the other way", "VA", L, T, 0, {}, 0, {23, 16}, 1, {{U'V', 0, 2}, {U'A', 12, 2}}},
        {"line break", "A\nV", L, T, 0, {}, 0, {12, 32}, 2, {{U'A', 1, 18}, {U'V', 0, 2}}},
        {"right", "A\nV", R, T, 0, {}, 0, {12, 32}, 2, {{U'A', 1, 18}, {U'V', 1, 2}}},
        {"centre", "A\nV", C, T, 0, {}, 0, {12, 32}, 2, {{U'A', 1, 18}, {U'V', 0.5f, 2}}},
        {"line spacing", "A\nA", L, T, 0, {}, 4, {12, 36}, 2, {{U'A', 1, 22}, {U'A', 1, 2}}},
        {"trailing break", "A\n", L, T, 0, {}, 0, {12, 32}, 2, {{U'A', 1, 18}}},
        {"wrap at a space",
         "A A A",
         L,
         T,
         30,
         {},
         0,
         {29, 32},
         2,
         {{U'A', 1, 18}, {U'A', 18, 18}, {U'A', 1, 2}}},
        {"a word wider than the line",
         "AAAA",
         L,
         T,
         30,
         {},
         0,
         {24, 32},
         2,
         {{U'A', 1, 18}, {U'A', 13, 18}, {U'A', 1, 2}, {U'A', 13, 2}}},
        {"low comma", "1,1", L, T, 0, {}, 0, {20, 16}, 1, {{U'1', 0, 2}, {U',', 8, 0}, {U'1', 12, 2}}},
        {"box, centred both ways",
         "Ai",
         C,
         TextVAlignment::Center,
         0,
         {40, 40},
         0,
         {40, 40},
         1,
         {{U'A', 13, 14}, {U'i', 24, 14}}},
        {"box without height", "A A", R, T, 0, {100, 0}, 0, {100, 16}, 1, {{U'A', 72, 2}, {U'A', 89, 2}}},
        {"box, bottom", "A", L, TextVAlignment::Bottom, 0, {30, 50}, 0, {30, 50}, 1, {{U'A', 1, 2}}},
        {"box width wraps",
         "A A A",
         L,
         T,
         0,
         {30, 0},
         0,
         {30, 32},
         2,
         {{U'A', 1, 18}, {U'A', 18, 18}, {U'A', 1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Label* label = Label::createWithBMFont("fonts/test.fnt", c.text, c.h, c.maxLineWidth);
        ASSERT_NE(label, nullptr);
        // A font that fails to load still gives a label, one that falls back to the default font.
        // Stopping here keeps that from showing up as a long list of wrong positions.
        ASSERT_TRUE(label->isBitmapFont());
        label->setAlignment(c.h, c.v);
        // The box, the vertical alignment and the line spacing are set after creation, so these
        // cases also need the setters to bring an already created label's layout up to date.
        label->setDimensions(c.dimensions.width, c.dimensions.height);
        label->setLineSpacing(c.lineSpacing);
        EXPECT_EQ(label->getContentSize(), c.size);
        EXPECT_EQ(label->getStringNumLines(), c.lines);
        std::vector<Quad> quads;
        for (const Label::GlyphQuad& q : label->getGlyphQuads()) {
            // Corner 0 is the bottom left of the quad. The list is compared in order, so the quads
            // must also come out in reading order.
            quads.emplace_back(q.id, q.position[0].x, q.position[0].y);
        }
        EXPECT_EQ(quads, c.quads);
    }
}

// Follows two glyphs from the label to the vertices: position, place in the font page, and colour.
// The anchor is moved to the bottom left so that the label's position is simply added to the
// glyph's own, as in (100, 200) + (1, 2) = (101, 202).
TEST_F(LabelTest, BitmapFontGlyphsAreDrawnFromThePageInOneCall) {
    Label* label = Label::createWithBMFont("fonts/test.fnt", "AV A");
    label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    label->setPosition(100, 200);
    label->setColor({128, 255, 255});
    label->setTextColor({255, 0, 0, 128});
    const auto calls = drawOnce(label);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].vertices.size(), 18u);  // three glyphs; the space has no picture
    EXPECT_EQ(calls[0].texture, label->getBitmapFont()->getPageTexture(0));
    const Vertex* a = calls[0].vertices.data();
    EXPECT_EQ(a[0].position, Vec2(101, 202));  // bottom-left of "A"
    EXPECT_EQ(a[5].position, Vec2(111, 214));  // top-right
    // The page is 64 wide and high and its v runs downwards, so the bottom of the 10 x 12 "A" has
    // the larger v, 12 / 64, and its top has 0.
    EXPECT_EQ(a[0].uv, Vec2(0, 12.0f / 64));
    EXPECT_EQ(a[5].uv, Vec2(10.0f / 64, 0));
    EXPECT_EQ(calls[0].vertices[6].uv,
              Vec2(10.0f / 64, 12.0f / 64));  // "V" starts where "A" ends in the page
    // The node colour and the text colour are multiplied channel by channel: red 128 * 255 / 255 =
    // 128, green and blue 255 * 0 = 0. The alpha of 128 stays in its own channel; multiplied into
    // red as well, it would give about 64.
    for (const Vertex& v : calls[0].vertices) EXPECT_EQ(v.color, Color4B(128, 0, 0, 128));
}

// Reaches the empty state in two ways, by clearing a label that had text and by creating one
// without any. Both must report zero lines and issue no draw call, and the cleared label must lay
// itself out again when it gets new text.
TEST_F(LabelTest, EmptyTextMeasuresAndDrawsNothing) {
    Label* bitmap = Label::createWithBMFont("fonts/test.fnt", "AV");
    bitmap->setString("");
    Label* system = Label::createWithSystemFont("", "", 20);
    for (Label* label : {bitmap, system}) {
        EXPECT_EQ(label->getContentSize(), Size::ZERO);
        EXPECT_EQ(label->getStringNumLines(), 0);
        EXPECT_TRUE(label->getGlyphQuads().empty());
        EXPECT_EQ(label->getRenderedTexture(), nullptr);
        EXPECT_TRUE(drawOnce(label).empty());
    }
    bitmap->setString("A");
    EXPECT_EQ(bitmap->getContentSize(), Size(12, 16));
}

// The width of 24 is two advances of 12, with nothing for the "q" between them. The second label
// asks the same font for the same character twice more and the log still holds one line, so the
// report is not repeated for each label or each occurrence.
TEST_F(LabelTest, MissingCharactersTakeNoRoomAndAreReportedOnce) {
    LogCapture log;
    Label* label = Label::createWithBMFont("fonts/test.fnt", "AqA");
    EXPECT_EQ(label->getContentSize(), Size(24, 16));
    EXPECT_EQ(label->getGlyphQuads().size(), 2u);
    Label::createWithBMFont("fonts/test.fnt", "qq");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("U+0071"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("fonts/test.fnt"), std::string::npos) << log.lines[0];
}

TEST_F(LabelTest, AMissingFontFallsBackToTheDefaultFontAndSaysSo) {
    LogCapture log;
    Label* label = Label::createWithBMFont("fonts/absent.fnt", "AV");
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("fonts/absent.fnt"), std::string::npos) << log.lines[0];
    EXPECT_FALSE(label->isBitmapFont());
    EXPECT_EQ(label->getString(), "AV");
    // Two characters of the headless default at 24 points: 26.4 wide, 28.8 high, whole pixels.
    EXPECT_EQ(label->getContentSize(), Size(27, 29));

    // The log is emptied before each step, so each count covers only the call that follows it.
    log.lines.clear();
    Label* ttf = Label::createWithTTF("AV", "fonts/absent.ttf", 20);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("fonts/absent.ttf"), std::string::npos) << log.lines[0];
    EXPECT_EQ(ttf->getSystemFontName(), "");
    EXPECT_EQ(ttf->getContentSize(), Size(22, 24));

    // Switching fonts later: a bad one leaves the label as it was.
    log.lines.clear();
    Label* bitmap = Label::createWithBMFont("fonts/test.fnt", "AV");
    EXPECT_FALSE(bitmap->setBMFontFilePath("fonts/absent.fnt"));
    EXPECT_EQ(bitmap->getBMFontFilePath(), "fonts/test.fnt");
    EXPECT_EQ(log.lines.size(), 1u);
    // Naming a system font turns a bitmap label into a system one, and a good font path turns it
    // back. The final 21 x 16 is the kerned bitmap layout again, not a size left over from the
    // system font.
    bitmap->setSystemFontName("Serif");
    EXPECT_FALSE(bitmap->isBitmapFont());
    EXPECT_TRUE(bitmap->setBMFontFilePath("fonts/test.fnt"));
    EXPECT_EQ(bitmap->getContentSize(), Size(21, 16));
}

TEST_F(LabelTest, SystemFontSizesComeFromTheRasterizer) {
    struct Case {
        std::string text;
        float size;
        Size dimensions;
        Size expected;
    };
    // Headless: 0.55 x size per character, 1.2 x size per line, rounded up to whole pixels.
    const std::vector<Case> cases = {
        {"Play", 20, {}, {44, 24}},
        {"Play\nNow!", 20, {}, {44, 48}},
        {"Go", 15, {}, {17, 18}},
        {"h\xc3\xa9llo", 20, {}, {55, 24}},  // five characters, six bytes
        {"one two three", 20, {100, 0}, {100, 48}},
        {"Hi", 10, {50, 30}, {50, 30}},
        {"", 20, {}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Label* label = Label::createWithSystemFont(c.text, "Sans", c.size, c.dimensions);
        EXPECT_EQ(label->getContentSize(), c.expected);
    }

    Label* label = Label::createWithSystemFont("Play", "", 20);
    label->setSystemFontSize(10);
    EXPECT_EQ(label->getContentSize(), Size(22, 12));
    label->setSystemFontSize(0);  // ignored
    EXPECT_EQ(label->getSystemFontSize(), 10);
    // Each character is 5.5 wide at 10 points, so three (16.5) fit in 20 and four (22) do not. The
    // size is then 16.5 rounded up to 17 by two lines of 12.
    label->setMaxLineWidth(20);  // "Play" cut between characters: "Pla", "y"
    EXPECT_EQ(label->getContentSize(), Size(17, 24));
}

TEST_F(LabelTest, SystemFontTextIsPlacedInsideTheBox) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        Vec2 bottomLeft;
    };
    // "Hi" at 10 points is 11 x 12, in a 50 x 30 box.
    const Case cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, {0, 18}},
        {TextHAlignment::Center, TextVAlignment::Center, {19.5f, 9}},
        {TextHAlignment::Right, TextVAlignment::Bottom, {39, 0}},
    };
    for (const Case& c : cases) {
        Label* label = Label::createWithSystemFont("Hi", "", 10, Size(50, 30), c.h, c.v);
        label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        label->setTextColor({10, 20, 30, 255});
        label->setOpacity(51);
        const auto calls = drawOnce(label);
        ASSERT_EQ(calls.size(), 1u);
        ASSERT_EQ(calls[0].vertices.size(), 6u);
        EXPECT_EQ(calls[0].texture, label->getRenderedTexture());
        EXPECT_EQ(calls[0].vertices[0].position, c.bottomLeft);
        EXPECT_EQ(calls[0].vertices[5].position, c.bottomLeft + Vec2(11, 12));
        // The picture's first row is its top, so the bottom left corner of the quad reads v = 1
        // and the top right corner v = 0.
        EXPECT_EQ(calls[0].vertices[0].uv, Vec2(0, 1));
        EXPECT_EQ(calls[0].vertices[5].uv, Vec2(1, 0));
        EXPECT_EQ(calls[0].vertices[0].color, Color4B(10, 20, 30, 51));
    }
}

// The picture is made at the first draw after a change and kept until something it depends on
// changes. Creating the label only measures the text, which is why the count is still 0 before the
// first draw.
TEST_F(LabelTest, SystemFontTextIsRenderedAgainOnlyWhenItChanges) {
    auto rasterizer = std::make_shared<CountingRasterizer>();
    engine::FontRasterizer::set(rasterizer);
    engine::RefPtr<Label> label = Label::createWithSystemFont("Score", "Sans", 20);
    EXPECT_EQ(rasterizer->renders, 0);  // measured, not yet drawn

    drawOnce(label.get());
    drawOnce(label.get());
    EXPECT_EQ(rasterizer->renders, 1);
    EXPECT_EQ(rasterizer->lastFont, "Sans");
    engine::Texture2D* texture = label->getRenderedTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSize(), Size(55, 24));
    EXPECT_EQ(texture->getPixels().size(), 55u * 24u * 4u);
    const uint64_t version = texture->getVersion();

    // Nothing the picture depends on.
    label->setString("Score");
    label->setTextColor({255, 0, 0, 255});
    label->setColor({0, 255, 0});
    label->setPosition(10, 10);
    label->setDimensions(0, 80);  // a taller box moves the text but does not change it
    drawOnce(label.get());
    EXPECT_EQ(rasterizer->renders, 1);

    struct Change {
        const char* what;
        std::function<void(Label*)> apply;
    };
    // The changes pile up on the same label. "box width" keeps the height of 80 set above, so the
    // width is all that differs. Each change is drawn twice: the first draw must render again and
    // the second must reuse the picture.
    const std::vector<Change> changes = {
        {"text", [](Label* l) { l->setString("Best"); }},
        {"font", [](Label* l) { l->setSystemFontName("Serif"); }},
        {"size", [](Label* l) { l->setSystemFontSize(30); }},
        {"box width", [](Label* l) { l->setDimensions(60, 80); }},
        {"alignment", [](Label* l) { l->setAlignment(TextHAlignment::Center); }},
    };
    int expected = 1;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply(label.get());
        drawOnce(label.get());
        drawOnce(label.get());
        EXPECT_EQ(rasterizer->renders, ++expected);
        EXPECT_EQ(label->getRenderCount(), expected);
    }
    EXPECT_EQ(label->getRenderedTexture(), texture);  // the same texture, new pixels
    EXPECT_GT(texture->getVersion(), version);

    // With no text there is nothing to draw, and the rasterizer must not be asked either.
    label->setString("");
    EXPECT_TRUE(drawOnce(label.get()).empty());
    EXPECT_EQ(rasterizer->renders, expected);
}

TEST(TextLines, BreakAtNewlinesAndWrapAtSpaces) {
    struct Case {
        std::u32string text;
        float maxWidth;
        std::vector<std::u32string> lines;
    };
    // Every character 10 wide.
    const std::vector<Case> cases = {
        {U"", 0, {U""}},
        {U"abc", 0, {U"abc"}},
        {U"a\nb\n", 0, {U"a", U"b", U""}},
        {U"aa bb cc", 50, {U"aa bb", U"cc"}},
        {U"aa bb cc", 80, {U"aa bb cc"}},
        {U"ab cd", 20, {U"ab", U"cd"}},
        {U"aa    bb", 30, {U"aa", U"bb"}},
        {U"aa \nbb", 100, {U"aa ", U"bb"}},
        {U"aaaaaaa", 30, {U"aaa", U"aaa", U"a"}},
        {U"x aaaaa", 30, {U"x", U"aaa", U"aa"}},
        {U"ab", 5, {U"a", U"b"}},
        {U"aa bb\ncc dd", 30, {U"aa", U"bb", U"cc", U"dd"}},
        {U"ab\r\ncd\r\n", 0, {U"ab", U"cd", U""}},
        {U"ab\r\ncd", 20, {U"ab", U"cd"}},
    };
    const auto measure = [](const std::u32string& run) { return 10.0f * float(run.size()); };
    for (const Case& c : cases) {
        // The text is UTF-32 and cannot be put into the trace message as it is, so its length and
        // the limit identify the case.
        SCOPED_TRACE(std::to_string(c.text.size()) + " characters in " + std::to_string(c.maxWidth));
        EXPECT_EQ(engine::breakTextLines(c.text, c.maxWidth, measure), c.lines);
    }
}

// The first line takes characters of one, two, three and four bytes. In the malformed cases each
// bad byte gives its own U+FFFD, so a three-byte surrogate gives three, and decoding goes on with
// the next good byte.
TEST(TextLines, Utf8DecodesAndMarksMalformedBytes) {
    EXPECT_EQ(engine::decodeUtf8("A\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"), U"A\u00e9\u20ac\U0001F600");
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // \xff escape.
    EXPECT_EQ(engine::decodeUtf8("a\xff"
                                 "b"),
              U"a\uFFFDb");
    EXPECT_EQ(engine::decodeUtf8("\xe2\x82"), U"\uFFFD\uFFFD");            // cut short
    EXPECT_EQ(engine::decodeUtf8("\xc0\x80"), U"\uFFFD\uFFFD");            // overlong
    EXPECT_EQ(engine::decodeUtf8("\xed\xa0\x80"), U"\uFFFD\uFFFD\uFFFD");  // surrogate
}

}  // namespace
