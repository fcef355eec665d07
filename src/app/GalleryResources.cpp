/*
 * Makes the gallery's pictures and files at the first call. Generated textures go straight into
 * the sprite frame cache under gallery/ names; the score font and the layout document are written
 * to a folder in the temporary directory, which becomes a resource search root and is removed at
 * exit. The folder has to exist before either file is written, and the returned flags tell the
 * scene which of the two it may load. The frames are registered even when the folder can't be
 * made.
 */
#include "app/GalleryResources.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/GeneratedArt.h"
#include "engine/FileUtils.h"
#include "engine/FontRasterizer.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using engine::Color3B;

void addFrame(const std::string& name, engine::Texture2D* texture) {
    if (!texture) return;
    engine::SpriteFrame* frame = engine::SpriteFrame::create(
        texture, engine::Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())));
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
}

bool writePng(const fs::path& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // libpng's simplified API wants the struct zeroed and the version set before use. The row
    // stride of 0 in the write call means tightly packed rows, so rgba must hold width * height *
    // 4 bytes.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    const bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
    if (!ok) engine::logWarning("gallery: cannot write %s: %s", path.c_str(), image.message);
    return ok;
}

// The gallery's score font: the bundled font's letters in gold with a dark
// outline, packed onto one page.
bool writeScoreFont(const fs::path& folder) {
    constexpr int kPage = 512;
    constexpr int kPad = 3;  // outline room around each glyph
    constexpr float kSize = 34.0f;
    const std::string chars = " 0123456789+-x:.,!?ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::vector<uint8_t> page(size_t(kPage) * kPage * 4, 0);
    std::string fnt;
    int penX = 0, penY = 0, lineHeight = 0, count = 0;
    std::string charLines;
    for (char c : chars) {
        engine::RasterizedText glyph;
        if (!engine::FontRasterizer::get()->rasterize("", kSize, std::string(1, c), 0,
                                                      engine::TextHAlignment::Left, &glyph))
            return false;
        if (glyph.height == 0) return false;
        if (glyph.rgba.empty() && c != ' ') return false;  // a rasterizer that only measures
        lineHeight = std::max(lineHeight, glyph.height);
        const int w = glyph.width + 2 * kPad;
        const int h = glyph.height + 2 * kPad;
        if (penX + w > kPage) {
            penX = 0;
            penY += h + 1;
        }
        // Checked before drawing, since the pixel writes below do no bounds check of their own.
        if (penY + h > kPage) return false;
        // Answers 0 outside the glyph, so the loops below can ask for points in the padding and
        // beyond it; for a space without pixels it is 0 everywhere.
        auto coverage = [&](int gx, int gy) -> int {
            if (gx < 0 || gy < 0 || gx >= glyph.width || gy >= glyph.height || glyph.rgba.empty()) return 0;
            return glyph.rgba[(size_t(gy) * size_t(glyph.width) + size_t(gx)) * 4 + 3];
        };
        for (int y = 0; y < h; ++y) {
            const float t = float(y) / float(h);
            for (int x = 0; x < w; ++x) {
                const int a = coverage(x - kPad, y - kPad);
                int outline = 0;
                // The outline is the strongest coverage within a disc of radius 3: offset (2, 2)
                // counts, as 4 + 4 = 8 is within 9, while (3, 1) with 10 does not. The padding is
                // just as wide, so the outline fits into the cell.
                for (int dy = -kPad; dy <= kPad; ++dy)
                    for (int dx = -kPad; dx <= kPad; ++dx)
                        if (dx * dx + dy * dy <= kPad * kPad)
                            outline = std::max(outline, coverage(x - kPad + dx, y - kPad + dy));
                uint8_t* p = &page[(size_t(penY + y) * kPage + size_t(penX + x)) * 4];
                // f mixes the outline colour with the fill, so soft edges blend into the brown. At
                // full coverage the top row is (255, 236, 140) and the bottom comes near (255,
                // 146, 30); at none the colour is (70, 35, 20).
                const float f = a / 255.0f;
                // Fill: light gold at the top to orange at the bottom; outline: dark brown.
                p[0] = uint8_t(70 + (255 - 70) * f);
                p[1] = uint8_t(35 + ((236 - 90 * t) - 35) * f);
                p[2] = uint8_t(20 + ((140 - 110 * t) - 20) * f);
                // The larger of the two keeps the outline opaque where the glyph itself has ended.
                p[3] = uint8_t(std::max(a, outline));
            }
        }
        // The negative offsets put the padded cell back where the bare glyph would stand, and
        // xadvance leaves the padding out so that the outline doesn't widen the spacing. A glyph
        // 20 wide gives width=26, xoffset=-3 and xadvance=20.
        charLines += "char id=" + std::to_string(int(c)) + " x=" + std::to_string(penX) +
                     " y=" + std::to_string(penY) + " width=" + std::to_string(w) +
                     " height=" + std::to_string(h) + " xoffset=" + std::to_string(-kPad) +
                     " yoffset=" + std::to_string(-kPad) + " xadvance=" + std::to_string(glyph.width) +
                     " page=0\n";
        penX += w + 1;
        ++count;
    }
    // Line height and count are known only after the loop, which is why the char lines were
    // gathered apart. The base is four fifths of the height, 32 for 40.
    fnt += "info face=\"Gallery Score\" size=" + std::to_string(int(kSize)) + "\n";
    fnt += "common lineHeight=" + std::to_string(lineHeight) + " base=" + std::to_string(lineHeight * 4 / 5) +
           " scaleW=" + std::to_string(kPage) + " scaleH=" + std::to_string(kPage) + " pages=1\n";
    fnt += "page id=0 file=\"score_0.png\"\n";
    fnt += "chars count=" + std::to_string(count) + "\n" + charLines;
    // The picture goes first: if it fails, no score.fnt is written that names a missing page.
    if (!writePng(folder / "score_0.png", kPage, kPage, page)) return false;
    std::ofstream(folder / "score.fnt") << fnt;
    return true;
}

// A star that turns and swells over a ring that changes colour, with a caption
// that hides near the end and an event half way: the timeline's tracks at work.
const char* const kBadgeDocument = R"({
  "version": 1,
  "name": "badge",
  "size": [200, 160],
  "nodes": [
    {"type": "Sprite", "name": "ring", "frame": "gallery/gem_blue.png", "position": [100, 86], "scale": 1.7,
     "opacity": 150},
    {"type": "Sprite", "name": "star", "frame": "gallery/star.png", "position": [100, 86], "scale": 0.8,
     "color": [255, 220, 80]},
    {"type": "Label", "name": "caption", "text": "layout timeline", "fontSize": 18, "align": "center",
     "position": [100, 8]}
  ],
  "timeline": {
    "duration": 120,
    "animations": [{"name": "spin", "start": 0, "end": 120}],
    "tracks": [
      {"node": "star", "property": "rotation", "keyframes": [
        {"frame": 0, "value": 0, "easing": "backInOut"},
        {"frame": 60, "value": 144, "easing": "backInOut"},
        {"frame": 120, "value": 288}]},
      {"node": "star", "property": "scale", "keyframes": [
        {"frame": 0, "value": [0.8, 0.8], "easing": "sineInOut"},
        {"frame": 60, "value": [1.1, 1.1], "easing": "sineInOut"},
        {"frame": 120, "value": [0.8, 0.8]}]},
      {"node": "ring", "property": "color", "keyframes": [
        {"frame": 0, "value": [120, 180, 255]},
        {"frame": 60, "value": [255, 120, 200]},
        {"frame": 120, "value": [120, 180, 255]}]},
      {"node": "caption", "property": "visible", "keyframes": [
        {"frame": 0, "value": true},
        {"frame": 100, "value": false}]},
      {"node": "", "property": "event", "keyframes": [{"frame": 60, "value": "half"}]}
    ]
  }
}
)";

// The process id keeps two galleries running at once apart, and it stays the same, so the exit
// handler finds the folder again.
fs::path galleryFolder() {
    return fs::temp_directory_path() / ("glimmerby-gallery-" + std::to_string(::getpid()));
}

// The error_code form doesn't throw for a failed removal; an exception leaving an atexit handler
// would end in std::terminate.
void removeGalleryFolder() {
    std::error_code ignored;
    fs::remove_all(galleryFolder(), ignored);
}

GalleryResources prepare() {
    GalleryResources made;
    const Color3B colors[][2] = {{{235, 64, 64}, {}}, {{255, 160, 40}, {}}, {{250, 220, 60}, {}},
                                 {{80, 200, 90}, {}}, {{60, 150, 255}, {}}, {{160, 90, 230}, {}}};
    const char* names[] = {"red", "orange", "yellow", "green", "blue", "purple"};
    for (int i = 0; i < 6; ++i)
        addFrame(std::string("gallery/gem_") + names[i] + ".png", makeGemTexture(64, colors[i][0]));
    addFrame("gallery/star.png", makeStarTexture(96));
    addFrame("gallery/stripes.png", makeStripeTexture(160, {255, 120, 180}, {90, 40, 140}));
    addFrame("gallery/button.png", makePanelTexture(200, 60, 18, {120, 210, 110}, {40, 140, 60}));
    addFrame("gallery/button_pressed.png", makePanelTexture(200, 60, 18, {60, 140, 60}, {30, 90, 40}));
    addFrame("gallery/bar.png", makePanelTexture(240, 26, 12, {255, 220, 90}, {240, 130, 30}));
    addFrame("gallery/bar_back.png", makePanelTexture(240, 26, 12, {40, 36, 70}, {60, 54, 100}));

    const fs::path root = galleryFolder();
    std::error_code error;
    fs::create_directories(root / "gallery", error);
    if (error) {
        engine::logWarning("gallery: cannot make %s: %s", root.c_str(), error.message().c_str());
        return made;
    }
    std::atexit(removeGalleryFolder);
    // The folder above gallery/ is added, so that names such as gallery/score.fnt resolve under
    // it.
    engine::FileUtils::getInstance()->addSearchRoot(root.string());
    made.bitmapFont = writeScoreFont(root / "gallery");
    // The temporary stream closes at the end of this statement, so the document is written out
    // before the next line looks for it.
    std::ofstream(root / "gallery" / "badge.csb") << kBadgeDocument;
    made.layout = fs::exists(root / "gallery" / "badge.csb");
    return made;
}

}  // namespace

const GalleryResources& prepareGalleryResources() {
    // A function-local static runs prepare() once, which also keeps the exit handler and the
    // search root from being added twice.
    static const GalleryResources made = prepare();
    return made;
}

}  // namespace app
