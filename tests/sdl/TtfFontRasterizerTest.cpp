// System-font text drawn with the bundled TrueType font: sizes, wrapping,
// alignment, and fonts that cannot be found.
#include <gtest/gtest.h>

#include <algorithm>

#include "SdlTestSupport.h"
#include "engine/backend/sdl/TtfFontRasterizer.h"

namespace {

using engine::RasterizedText;
using engine::TextHAlignment;

// Draws short strings into RGBA buffers and checks their sizes and alpha values, mostly by
// comparing one drawing with another, so no glyph shape is fixed in the tests. The fixture points
// the asset search at the source tree before it creates a new rasterizer for each test.
// firstInkColumn turns a band of rows into one number, which lets the alignment test compare
// pictures by position. The last test works without the fixture because it needs the creation
// itself to fail.
class TtfFontRasterizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        sdl_testing::useSourceAssets();
        fonts = engine::TtfFontRasterizer::create();
        ASSERT_TRUE(fonts);
    }
    // Leftmost column with ink in rows [y0, y1).
    static int firstInkColumn(const RasterizedText& t, int y0, int y1) {
        // Starts one past the last column, so a band without ink returns t.width, which no inked
        // column can give.
        int best = t.width;
        // Pixels lie row by row, four bytes each with alpha last: in a picture 10 wide, the alpha
        // of x 3, y 2 is at (2 * 10 + 3) * 4 + 3 = 95. Faint edge pixels, at 128 or below, do not
        // count as ink.
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < t.width; ++x)
                if (t.rgba[(size_t(y) * size_t(t.width) + size_t(x)) * 4 + 3] > 128) best = std::min(best, x);
        return best;
    }
    std::shared_ptr<engine::TtfFontRasterizer> fonts;
};

TEST_F(TtfFontRasterizerTest, TextIsWhiteInkOnTransparencyAndMeasuresAsItDraws) {
    RasterizedText t;
    ASSERT_TRUE(fonts->rasterize("", 32, "Glimmerby", 0, TextHAlignment::Left, &t));
    ASSERT_GT(t.width, 100);
    ASSERT_GT(t.height, 30);
    ASSERT_EQ(t.rgba.size(), size_t(t.width) * size_t(t.height) * 4);
    int ink = 0, clear = 0;
    // Reading i + 3 stays in bounds because the size was asserted to be a multiple of four.
    for (size_t i = 0; i < t.rgba.size(); i += 4) {
        // Clear pixels must be white too; alpha alone carries the shape.
        EXPECT_EQ(t.rgba[i], 255);
        if (t.rgba[i + 3] > 200) ++ink;
        if (t.rgba[i + 3] == 0) ++clear;
    }
    EXPECT_GT(ink, 300);
    EXPECT_GT(clear, ink) << "letters, not a block";

    int w = 0, h = 0;
    ASSERT_TRUE(fonts->measure("", 32, "Glimmerby", 0, &w, &h));
    EXPECT_EQ(w, t.width);
    EXPECT_EQ(h, t.height);

    RasterizedText big;
    ASSERT_TRUE(fonts->rasterize("", 64, "Glimmerby", 0, TextHAlignment::Left, &big));
    // The slack is a tenth of the smaller width: at 150 wide, the big text may be 285 to 315.
    EXPECT_NEAR(big.width, t.width * 2, t.width / 10) << "twice the size, twice as wide";
}

TEST_F(TtfFontRasterizerTest, LinesBreakAtNewlinesAndWrapWithinTheWidth) {
    RasterizedText one, two, wrapped;
    ASSERT_TRUE(fonts->rasterize("", 24, "Sweet", 0, TextHAlignment::Left, &one));
    ASSERT_TRUE(fonts->rasterize("", 24, "Sweet\nSweet", 0, TextHAlignment::Left, &two));
    // Exactly double, so no extra gap is allowed between lines.
    EXPECT_EQ(two.height, one.height * 2);
    EXPECT_EQ(two.width, one.width);

    ASSERT_TRUE(fonts->rasterize("", 24, "a few words that will not fit on one line", 150,
                                 TextHAlignment::Left, &wrapped));
    EXPECT_LE(wrapped.width, 150);
    EXPECT_GE(wrapped.height, one.height * 3);
}

TEST_F(TtfFontRasterizerTest, ShortLinesAlignWithinTheWidestLine) {
    const std::string text = "a wide first line\nhi";
    RasterizedText left, centre, right;
    ASSERT_TRUE(fonts->rasterize("", 24, text, 0, TextHAlignment::Left, &left));
    ASSERT_TRUE(fonts->rasterize("", 24, text, 0, TextHAlignment::Center, &centre));
    ASSERT_TRUE(fonts->rasterize("", 24, text, 0, TextHAlignment::Right, &right));
    // Both lines are equally high, so the lower half holds only "hi"; the wide line above would
    // otherwise decide the leftmost ink.
    const int half = left.height / 2;
    const int l = firstInkColumn(left, half, left.height);
    const int c = firstInkColumn(centre, half, centre.height);
    const int r = firstInkColumn(right, half, right.height);
    EXPECT_LT(l, 6);
    // For a picture 200 wide, the centred ink must start after column 66 and the right-aligned ink
    // more than 40 columns further on.
    EXPECT_GT(c, left.width / 3);
    EXPECT_GT(r, c + left.width / 5);
}

TEST_F(TtfFontRasterizerTest, EmptyTextAndBadSizes) {
    RasterizedText t;
    ASSERT_TRUE(fonts->rasterize("", 24, "", 0, TextHAlignment::Left, &t));
    EXPECT_EQ(t.width, 0);
    EXPECT_EQ(t.height, 0);
    EXPECT_FALSE(fonts->rasterize("", 0, "x", 0, TextHAlignment::Left, &t));
    EXPECT_FALSE(fonts->rasterize("", -3, "x", 0, TextHAlignment::Left, &t));
}

TEST_F(TtfFontRasterizerTest, FamilyNamesAndMissingFilesUseTheDefaultFont) {
    RasterizedText byDefault, family, missing, byPath;
    ASSERT_TRUE(fonts->rasterize("", 30, "Candy", 0, TextHAlignment::Left, &byDefault));
    ASSERT_TRUE(fonts->rasterize("Arial", 30, "Candy", 0, TextHAlignment::Left, &family));
    ASSERT_TRUE(fonts->rasterize(engine::TtfFontRasterizer::kDefaultFont, 30, "Candy", 0,
                                 TextHAlignment::Left, &byPath));
    sdl_testing::LogCapture log;
    ASSERT_TRUE(fonts->rasterize("fonts/NoSuch.ttf", 30, "Candy", 0, TextHAlignment::Left, &missing));
    // The same missing file is asked for twice, yet only one log line may name it.
    ASSERT_TRUE(fonts->rasterize("fonts/NoSuch.ttf", 30, "Candy", 0, TextHAlignment::Left, &missing));
    EXPECT_EQ(log.count("fonts/NoSuch.ttf"), 1);
    EXPECT_EQ(family.rgba, byDefault.rgba);
    EXPECT_EQ(missing.rgba, byDefault.rgba);
    EXPECT_EQ(byPath.rgba, byDefault.rgba);
}

TEST(TtfFontRasterizerCreate, FailsWithoutItsDefaultFont) {
    sdl_testing::useSourceAssets();
    sdl_testing::LogCapture log;
    EXPECT_FALSE(engine::TtfFontRasterizer::create("fonts/not-shipped.ttf"));
    EXPECT_EQ(log.count("fonts/not-shipped.ttf"), 1);
}

}  // namespace
