// The font rasterizer of headless runs and the default everywhere until a
// backend installs a real one: every character advances kAdvance x size, every
// line is kLineHeight x size high, lines wrap at spaces within maxWidth, and no
// pixels are produced. Layouts therefore come out the same on every machine.
#pragma once

#include "engine/FontRasterizer.h"

namespace engine {

class HeadlessFontRasterizer : public FontRasterizer {
public:
    static constexpr float kAdvance = 0.55f;    // of the size, per character
    static constexpr float kLineHeight = 1.2f;  // of the size, per line

    // Sizes are rounded up to whole pixels; empty text measures 0 x 0. False for
    // a size of 0 or less.
    bool rasterize(const std::string& font, float size, const std::string& text, int maxWidth,
                   TextHAlignment align, RasterizedText* out) override;
    bool measure(const std::string& font, float size, const std::string& text, int maxWidth, int* width,
                 int* height) override;
};

}  // namespace engine
