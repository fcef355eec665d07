/*
 * Computes text sizes by arithmetic alone, from the character count and the line count. Both entry
 * points share measure, so a rasterized text has the measured size and no pixels.
 */
#include "engine/backend/headless/HeadlessFontRasterizer.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool HeadlessFontRasterizer::measure(const std::string& /*font*/, float size, const std::string& text,
                                     int maxWidth, int* width, int* height) {
    *width = 0;
    *height = 0;
    // Written as a negation so that a NaN size is refused too.
    if (!(size > 0.0f)) return false;
    if (text.empty()) return true;
    const float advance = kAdvance * size;
    // Decoding first makes a multi-byte UTF-8 character count as one advance. At size 20 an
    // advance is 11, so an unwrapped "hello" measures 55 x 24.
    const auto lines =
        breakTextLines(decodeUtf8(text), float(maxWidth),
                       [advance](const std::u32string& run) { return advance * float(run.size()); });
    float widest = 0.0f;
    for (const std::u32string& line : lines) widest = std::max(widest, advance * float(line.size()));
    // Whole pixels, without letting float rounding add one (5 x 11.0000001 is 55).
    *width = int(std::ceil(widest - 1e-3f));
    *height = int(std::ceil(kLineHeight * size * float(lines.size()) - 1e-3f));
    return true;
}

bool HeadlessFontRasterizer::rasterize(const std::string& font, float size, const std::string& text,
                                       int maxWidth, TextHAlignment /*align*/, RasterizedText* out) {
    *out = RasterizedText{};
    return measure(font, size, text, maxWidth, &out->width, &out->height);
}

}  // namespace engine
