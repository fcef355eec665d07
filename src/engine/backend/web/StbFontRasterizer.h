// Draws text with stb_truetype (Debian's libstb-dev) in the browser build, which
// has no FreeType: the page's FontRasterizer, installed with FontRasterizer::set.
//
// Behaves as the desktop's: a ".ttf" / ".otf" resource path opens that font; a
// family name ("Arial", or "" for the default) and a font file that cannot be
// read both use the game's bundled default font (the missing file is logged
// once). Sizes are in points, one point per pixel of the em square, rounded to
// whole pixels. Lines break and wrap as the label lays them out
// (breakTextLines), each line is the font's ascent + descent + line gap high,
// glyphs are kerned, and lines are aligned left, centred or right within the
// widest line. Output is white with the coverage in alpha.
//
// Font files are read once and kept until the rasterizer is destroyed. Main
// thread only.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/FontRasterizer.h"

namespace engine {

class StbFontRasterizer : public FontRasterizer {
public:
    static constexpr const char* kDefaultFont = "fonts/DejaVuSans-Bold.ttf";
    // Null (and logged) when the default font cannot be read.
    static std::shared_ptr<StbFontRasterizer> create(const std::string& defaultFont = kDefaultFont);
    ~StbFontRasterizer() override;
    StbFontRasterizer(const StbFontRasterizer&) = delete;
    StbFontRasterizer& operator=(const StbFontRasterizer&) = delete;

    bool rasterize(const std::string& font, float size, const std::string& text, int maxWidth,
                   TextHAlignment align, RasterizedText* out) override;
    bool measure(const std::string& font, float size, const std::string& text, int maxWidth, int* width,
                 int* height) override;

    struct Face;  // a font file and stb's view of it

private:
    StbFontRasterizer() = default;
    Face* faceFor(const std::string& font);
    std::unique_ptr<Face> open(const std::string& fullPath);
    bool layout(const std::string& font, float size, const std::string& text, int maxWidth, bool draw,
                TextHAlignment align, RasterizedText* out);

    std::unique_ptr<Face> default_;
    std::map<std::string, std::unique_ptr<Face>> faces_;  // by full path; null: unreadable
    std::set<std::string> reported_;
};

}  // namespace engine
