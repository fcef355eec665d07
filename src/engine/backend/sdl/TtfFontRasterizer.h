// Draws system-font text with SDL2_ttf (FreeType): the desktop's FontRasterizer,
// installed with FontRasterizer::set at start-up.
//
// A ".ttf" / ".otf" resource path opens that font; a family name ("Arial", or ""
// for the default) and a font file that cannot be opened both use the game's
// bundled default font (the missing file is logged once). Sizes are in points,
// one point per pixel, rounded to whole pixels. Lines break and wrap exactly as
// the label lays them out (breakTextLines), each line is the font's line skip
// high, and lines are aligned left, centred or right within the widest line.
// Output is white with the coverage in alpha, so labels tint it freely.
//
// Opened fonts are kept per file and size until the rasterizer is destroyed;
// SDL2_ttf stays initialised while one exists. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/FontRasterizer.h"

struct _TTF_Font;

namespace engine {

class TtfFontRasterizer : public FontRasterizer {
public:
    static constexpr const char* kDefaultFont = "fonts/DejaVuSans-Bold.ttf";

    // `defaultFont` is a resource path; null (and logged) when SDL2_ttf cannot
    // start or the default font cannot be opened.
    static std::shared_ptr<TtfFontRasterizer> create(const std::string& defaultFont = kDefaultFont);
    ~TtfFontRasterizer() override;
    TtfFontRasterizer(const TtfFontRasterizer&) = delete;
    TtfFontRasterizer& operator=(const TtfFontRasterizer&) = delete;

    bool rasterize(const std::string& font, float size, const std::string& text, int maxWidth,
                   TextHAlignment align, RasterizedText* out) override;
    bool measure(const std::string& font, float size, const std::string& text, int maxWidth, int* width,
                 int* height) override;

private:
    TtfFontRasterizer() = default;
    bool init(const std::string& defaultFont);
    // The font to draw `font` at `pixels`; null when even the default cannot open.
    _TTF_Font* fontFor(const std::string& font, int pixels);
    _TTF_Font* open(const std::string& fullPath, int pixels);
    bool layout(const std::string& font, float size, const std::string& text, int maxWidth, bool draw,
                TextHAlignment align, RasterizedText* out);

    bool ttfStarted_ = false;
    std::string defaultPath_;  // file-system path of the default font
    std::map<std::pair<std::string, int>, _TTF_Font*> fonts_;
    std::set<std::string> reported_;  // font files already logged as missing
};

}  // namespace engine
