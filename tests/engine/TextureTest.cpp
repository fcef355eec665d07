/*
 * Exercises the decoding of PNG files into straight RGBA8 pixels, textures made or changed in
 * memory, the placeholder, and TextureCache. Tests that need a picture write a small one into a
 * temporary directory, which the fixture makes the only search root, and then open it by its bare
 * file name. The size is known once a texture is created, while decoding waits for getPixels, so a
 * file with damaged picture data opens normally and fails only later. The log lines of each stage
 * are counted as well.
 */
#include "engine/Texture2D.h"

#include <gtest/gtest.h>

#include <png.h>
#include "TestSupport.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TempDir.h"

namespace {

using testing_support::LogCapture;

using engine::Texture2D;
using engine::TextureCache;

// Collects what is logged while it lives.

// Writes a PNG of the given libpng simplified format; `colormap` only for colour-mapped formats.
bool writePng(const std::string& path, int width, int height, png_uint_32 format, const void* pixels,
              const void* colormap = nullptr, int colormapEntries = 0) {
    // The simplified libpng interface needs the struct zeroed and its version set before it is
    // used.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = format;
    image.colormap_entries = png_uint_32(colormapEntries);
    // The first 0 keeps 16-bit input at 16 bits in the file, which the test for deep pictures
    // relies on. The second lets libpng work out the row stride from the width, so the pixels must
    // be packed without padding.
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, pixels, 0, colormap);
    png_image_free(&image);
    return ok != 0;
}

// Gives an empty vector when the pixels do not reach that far, as with a texture that failed to
// decode, so a comparison fails cleanly instead of reading past the end.
std::vector<uint8_t> pixelAt(const Texture2D& texture, int x, int y) {
    const auto& p = texture.getPixels();
    const size_t i = (size_t(y) * size_t(texture.getPixelsWide()) + size_t(x)) * 4;
    if (p.size() < i + 4) return {};
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

class TextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoots_ = engine::FileUtils::getInstance()->getSearchRoots();
        engine::FileUtils::getInstance()->setSearchRoots({dir.path()});
        TextureCache::getInstance()->removeAllTextures();
    }
    void TearDown() override {
        TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setSearchRoots(savedRoots_);
        // What the tests created outside a running frame is freed here, as a frame would.
        engine::ReleasePool::getInstance()->clear();
    }

    // A member of the fixture, so each test gets a directory of its own, removed only after
    // TearDown has put the search roots back.
    enginetest::TempDir dir;

private:
    std::vector<std::string> savedRoots_;
};

// Grey is spread over three channels, a missing alpha becomes 255, and colour is not multiplied by
// alpha: grey 200 with alpha 0 stays 200. The palette picture stores indices, so {1, 0} picks the
// second entry, half-transparent blue, and then the first, opaque red.
TEST_F(TextureTest, EveryColourTypeDecodesToStraightRgba) {
    struct Case {
        const char* name;
        png_uint_32 format;
        std::vector<uint8_t> pixels;  // two pixels in the file's own layout
        std::vector<uint8_t> colormap;
        std::vector<uint8_t> expected;  // the same two pixels as RGBA8
    };
    const std::vector<Case> cases = {
        {"gray.png", PNG_FORMAT_GRAY, {100, 7}, {}, {100, 100, 100, 255, 7, 7, 7, 255}},
        {"gray_alpha.png", PNG_FORMAT_GA, {100, 50, 200, 0}, {}, {100, 100, 100, 50, 200, 200, 200, 0}},
        {"rgb.png", PNG_FORMAT_RGB, {10, 20, 30, 250, 128, 1}, {}, {10, 20, 30, 255, 250, 128, 1, 255}},
        {"rgba.png", PNG_FORMAT_RGBA, {10, 20, 30, 40, 1, 2, 3, 255}, {}, {10, 20, 30, 40, 1, 2, 3, 255}},
        {"palette.png",
         PNG_FORMAT_RGBA_COLORMAP,
         {1, 0},
         {255, 0, 0, 255, 0, 0, 255, 128},
         {0, 0, 255, 128, 255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A colormap entry takes four bytes, so the eight of the palette case make two entries.
        // The other formats pass null and 0.
        ASSERT_TRUE(writePng(dir.file(c.name), 2, 1, c.format, c.pixels.data(),
                             c.colormap.empty() ? nullptr : c.colormap.data(), int(c.colormap.size() / 4)));
        engine::RefPtr<Texture2D> texture = Texture2D::createFromFile(c.name);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->getPixelsWide(), 2);
        EXPECT_EQ(texture->getPixelsHigh(), 1);
        EXPECT_EQ(texture->getPixels(), c.expected);
    }
}

// 0 and 65535 are the ends of the range and become 0 and 255 under linear and sRGB scaling alike,
// so the expected bytes do not depend on the curve used.
TEST_F(TextureTest, SixteenBitPicturesComeDownToEightBits) {
    const uint16_t pixels[3] = {0, 65535, 0};
    ASSERT_TRUE(writePng(dir.file("deep.png"), 3, 1, PNG_FORMAT_LINEAR_Y, pixels));
    engine::RefPtr<Texture2D> texture = Texture2D::createFromFile("deep.png");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getPixels(), (std::vector<uint8_t>{0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255}));
}

// The picture is not square and only its top row is red, so swapped sides or rows read upside down
// would show.
TEST_F(TextureTest, SizeComesFromTheHeaderAndPixelsOnlyWhenAsked) {
    // Rows top first: the top row red, the bottom row blue.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 5; ++x) {
            const std::vector<uint8_t> px =
                y == 0 ? std::vector<uint8_t>{255, 0, 0, 255} : std::vector<uint8_t>{0, 0, 255, 255};
            rgba.insert(rgba.end(), px.begin(), px.end());
        }
    }
    ASSERT_TRUE(writePng(dir.file("whole.png"), 5, 8, PNG_FORMAT_RGBA, rgba.data()));
    const std::string whole = enginetest::readFile(dir.file("whole.png"));

    engine::RefPtr<Texture2D> texture = Texture2D::createFromFile("whole.png");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getContentSize(), engine::Size(5, 8));
    EXPECT_EQ(texture->getPath(), "whole.png");
    EXPECT_EQ(pixelAt(*texture, 4, 0), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(*texture, 0, 7), (std::vector<uint8_t>{0, 0, 255, 255}));

    // A file whose header is whole but whose picture data is cut off: the size is
    // known at once, and only decoding fails, logged once however often it is asked.
    const size_t data = whole.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    // In a PNG chunk the type comes just before the data. Offset + 4 + 6 therefore keeps
    // everything up to and including the type, plus six bytes of compressed pixels. The header
    // chunk lies further ahead and stays whole.
    enginetest::writeFile(dir.file("cut.png"), whole.substr(0, data + 4 + 6));
    LogCapture log;
    engine::RefPtr<Texture2D> cut = Texture2D::createFromFile("cut.png");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->getContentSize(), engine::Size(5, 8));
    EXPECT_TRUE(log.lines.empty());
    // The first call tries to decode and logs the failure; the second has to remember it and stay
    // quiet.
    EXPECT_TRUE(cut->getPixels().empty());
    EXPECT_TRUE(cut->getPixels().empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("cut.png"), std::string::npos) << log.lines[0];
}

// The pixel copy may be dropped only if the same bytes can be had again. That holds for an
// unchanged file texture, but not once its pixels were replaced or when they never came from a
// file.
TEST_F(TextureTest, ALetGoPixelCopyComesBackFromTheFileOnlyWhereThereIsOne) {
    const std::vector<uint8_t> rgba = {10, 20, 30, 255, 40, 50, 60, 128};
    ASSERT_TRUE(writePng(dir.file("two.png"), 2, 1, PNG_FORMAT_RGBA, rgba.data()));
    LogCapture log;

    // A file texture decodes again after its copy was let go, the same pixels.
    engine::RefPtr<Texture2D> file = Texture2D::createFromFile("two.png");
    ASSERT_TRUE(file);
    ASSERT_EQ(file->getPixels(), rgba);
    const uint64_t v = file->getVersion();
    file->releasePixelCopy();
    EXPECT_EQ(file->getPixels(), rgba);
    EXPECT_EQ(file->getVersion(), v);  // nothing to upload again

    // Pixels that were replaced, and pixels made in memory, have no file to come back from.
    const std::vector<uint8_t> other = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(file->setPixels(2, 1, other));
    // two.png still holds the first pixels, so decoding it again would bring back the wrong
    // picture. The replaced copy has to stay.
    file->releasePixelCopy();
    EXPECT_EQ(file->getPixels(), other);
    engine::RefPtr<Texture2D> memory = Texture2D::createFromPixels(2, 1, other);
    memory->releasePixelCopy();
    EXPECT_EQ(memory->getPixels(), other);

    // A picture that cannot be decoded is not decoded (nor logged) again.
    const std::string whole = enginetest::readFile(dir.file("two.png"));
    enginetest::writeFile(dir.file("cut2.png"), whole.substr(0, whole.find("IDAT") + 4 + 6));
    engine::RefPtr<Texture2D> cut = Texture2D::createFromFile("cut2.png");
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->getPixels().empty());
    // Letting go must not wipe out the remembered failure, or the next getPixels would log a
    // second line.
    cut->releasePixelCopy();
    EXPECT_TRUE(cut->getPixels().empty());
    // The capture spans the whole test, so the single line is the one for the cut file and the
    // steps before it logged nothing.
    EXPECT_EQ(log.lines.size(), 1u);
}

// One path does not exist and the other holds text under a picture's name. Both have to fail at
// creation, before pixels are asked for.
TEST_F(TextureTest, MissingAndUnreadableFilesLogOneLineAndGiveNull) {
    enginetest::writeFile(dir.file("notes.png"), "this is not a picture");
    for (const char* path : {"missing.png", "notes.png"}) {
        SCOPED_TRACE(path);
        LogCapture log;
        EXPECT_EQ(Texture2D::createFromFile(path), nullptr);
        EXPECT_EQ(TextureCache::getInstance()->addImage(path), nullptr);
        ASSERT_EQ(log.lines.size(), 2u);  // one line per attempt: failures are not cached
        EXPECT_NE(log.lines[0].find(path), std::string::npos) << log.lines[0];
    }
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
}

// Pixel data must be width * height * 4 bytes long, or empty. A 2 x 2 texture needs 16 bytes, so
// 15 are refused, and so is a negative width.
TEST_F(TextureTest, InMemoryTexturesCheckTheirLengthAndCountChanges) {
    LogCapture log;
    EXPECT_EQ(Texture2D::createFromPixels(2, 2, std::vector<uint8_t>(15)), nullptr);
    EXPECT_EQ(Texture2D::createFromPixels(-1, 2, {}), nullptr);
    EXPECT_EQ(log.lines.size(), 2u);

    // Size without pixels: what a measuring-only rasterizer hands back.
    engine::RefPtr<Texture2D> sized = Texture2D::createFromPixels(30, 12, {});
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->getContentSize(), engine::Size(30, 12));
    EXPECT_TRUE(sized->getPixels().empty());

    engine::RefPtr<Texture2D> texture = Texture2D::createFromPixels(1, 1, {1, 2, 3, 4});
    ASSERT_TRUE(texture);
    const uint64_t v = texture->getVersion();
    EXPECT_TRUE(texture->setPixels(2, 1, {5, 6, 7, 8, 9, 10, 11, 12}));
    // Only a larger number is required, not exactly one more: the version serves to show that the
    // pixels changed.
    EXPECT_GT(texture->getVersion(), v);
    EXPECT_EQ(texture->getPixelsWide(), 2);
    EXPECT_EQ(pixelAt(*texture, 1, 0), (std::vector<uint8_t>{9, 10, 11, 12}));

    const uint64_t after = texture->getVersion();
    // 3 x 3 needs 36 bytes and gets 3. A refused change must leave size and version alone, or
    // unchanged pixels would look new.
    EXPECT_FALSE(texture->setPixels(3, 3, {1, 2, 3}));
    EXPECT_EQ(texture->getVersion(), after);
    EXPECT_EQ(texture->getPixelsWide(), 2);
}

// The squares are 8 pixels wide, so a pixel is magenta when x / 8 + y / 8 in whole numbers is
// even. (8, 0) gives 1 and is white, (9, 9) gives 2, and (63, 63) gives 14.
TEST_F(TextureTest, ThePlaceholderIsAMagentaAndWhiteChecker) {
    Texture2D* placeholder = Texture2D::getPlaceholder();
    ASSERT_NE(placeholder, nullptr);
    // Calls share one object, which lets other code recognise the placeholder by its pointer.
    EXPECT_EQ(placeholder, Texture2D::getPlaceholder());
    EXPECT_TRUE(placeholder->isPlaceholder());
    EXPECT_EQ(placeholder->getPixelsWide(), Texture2D::kPlaceholderSize);
    EXPECT_EQ(placeholder->getPixelsHigh(), Texture2D::kPlaceholderSize);
    const std::vector<uint8_t> magenta{255, 0, 255, 255};
    const std::vector<uint8_t> white{255, 255, 255, 255};
    EXPECT_EQ(pixelAt(*placeholder, 0, 0), magenta);
    EXPECT_EQ(pixelAt(*placeholder, 8, 0), white);
    EXPECT_EQ(pixelAt(*placeholder, 0, 8), white);
    EXPECT_EQ(pixelAt(*placeholder, 9, 9), magenta);
    EXPECT_EQ(pixelAt(*placeholder, 63, 63), magenta);
    // Clearing the cache leaves it alone.
    TextureCache::getInstance()->removeAllTextures();
    EXPECT_EQ(Texture2D::getPlaceholder(), placeholder);
}

TEST_F(TextureTest, TheCacheLoadsEachPathOnce) {
    const uint8_t px[4] = {1, 2, 3, 4};
    ASSERT_TRUE(writePng(dir.file("once.png"), 1, 1, PNG_FORMAT_RGBA, px));
    TextureCache* cache = TextureCache::getInstance();
    // This reference is separate from the cache's, so removing the key further down does not
    // destroy the texture.
    engine::RefPtr<Texture2D> first = cache->addImage("once.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(cache->addImage("once.png"), first.get());
    EXPECT_EQ(cache->getTextureForKey("once.png"), first.get());
    EXPECT_EQ(cache->getTextureCount(), 1u);

    cache->removeTextureForKey("once.png");
    // The file is still on disk, so null here also shows that a lookup by key does not load
    // anything.
    EXPECT_EQ(cache->getTextureForKey("once.png"), nullptr);
    EXPECT_EQ(pixelAt(*first, 0, 0), (std::vector<uint8_t>{1, 2, 3, 4}));  // still alive with its holder
    engine::RefPtr<Texture2D> second = cache->addImage("once.png");
    ASSERT_TRUE(second);
    // The first texture is still alive, so its address cannot have been reused and a different
    // pointer proves a new object.
    EXPECT_NE(second.get(), first.get());  // loaded afresh
}

}  // namespace
