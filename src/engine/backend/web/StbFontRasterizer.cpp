/*
 * Turns text into a white RGBA picture, or just its size, using stb_truetype. Measuring and
 * drawing share layout(), so both give the same line breaks and dimensions. layout() asks
 * faceFor() for a parsed font, which is loaded on first use and then cached, breaks the text into
 * lines, sizes the picture and blends in one glyph at a time.
 */
#include "engine/backend/web/StbFontRasterizer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/FileUtils.h"
#include "engine/Log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine {

// `info` points into `bytes` instead of copying them, so the bytes must not change or move once
// the font is initialised. The three metrics are in unscaled font units, and descent is normally
// negative.
struct StbFontRasterizer::Face {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
};

namespace {

// Accepts the extension in all lower or all upper case: "a.ttf" and "a.TTF" are files, while
// "a.Ttf" and a bare ".ttf" count as family names.
bool isFontFile(const std::string& name) {
    auto endsWith = [&](const char* ext) {
        const std::string e(ext);
        return name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
    };
    return endsWith(".ttf") || endsWith(".otf") || endsWith(".TTF") || endsWith(".OTF");
}

// Width in pixels of a run at `scale`, kerning included (advances summed, then rounded).
float widthOf(const stbtt_fontinfo& info, float scale, const std::u32string& run) {
    float width = 0.0f;
    int previous = 0;
    for (const char32_t c : run) {
        // A character the font lacks gives glyph 0, the font's missing-glyph shape, which still
        // has an advance.
        const int glyph = stbtt_FindGlyphIndex(&info, int(c));
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
        // Kerning belongs to a pair, so the first glyph gets none; neither does one that follows
        // glyph 0, as zero also means "no previous glyph".
        if (previous) width += float(stbtt_GetGlyphKernAdvance(&info, previous, glyph)) * scale;
        width += float(advance) * scale;
        previous = glyph;
    }
    return width;
}

}  // namespace

// default_ is what faceFor() falls back on, so no rasterizer is handed out without it.
std::shared_ptr<StbFontRasterizer> StbFontRasterizer::create(const std::string& defaultFont) {
    std::shared_ptr<StbFontRasterizer> fonts(new StbFontRasterizer());
    const std::string full = FileUtils::getInstance()->fullPathForFilename(defaultFont);
    fonts->default_ = full.empty() ? nullptr : fonts->open(full);
    if (!fonts->default_) {
        logError("fonts: the default font '%s' cannot be read; text is measured but not drawn",
                 defaultFont.c_str());
        return nullptr;
    }
    return fonts;
}

StbFontRasterizer::~StbFontRasterizer() = default;

std::unique_ptr<StbFontRasterizer::Face> StbFontRasterizer::open(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return nullptr;
    auto face = std::make_unique<Face>();
    // The whole file is in memory before stb sees it, because stb keeps the data pointer it is
    // given.
    face->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (face->bytes.empty()) return nullptr;
    // Index 0 picks the first font of a collection; a negative offset means the data is not a
    // font.
    const int offset = stbtt_GetFontOffsetForIndex(face->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->bytes.data(), offset)) return nullptr;
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
    return face;
}

// The returned face stays owned by the rasterizer and is valid as long as it lives.
StbFontRasterizer::Face* StbFontRasterizer::faceFor(const std::string& font) {
    if (!isFontFile(font)) return default_.get();
    const std::string full = FileUtils::getInstance()->fullPathForFilename(font);
    auto found = faces_.find(full);
    // Failures are cached as null too, so an unreadable file is not opened again for every label.
    // Names that resolve to no path share the entry under the empty key.
    if (found == faces_.end()) found = faces_.emplace(full, full.empty() ? nullptr : open(full)).first;
    if (found->second) return found->second.get();
    // Keyed by the requested name, not the path, so each unresolved name is logged once although
    // they share a cache entry.
    if (reported_.insert(font).second)
        logWarning("fonts: '%s' cannot be read; the default font draws its text", font.c_str());
    return default_.get();
}

bool StbFontRasterizer::rasterize(const std::string& font, float size, const std::string& text, int maxWidth,
                                  TextHAlignment align, RasterizedText* out) {
    return layout(font, size, text, maxWidth, true, align, out);
}

bool StbFontRasterizer::measure(const std::string& font, float size, const std::string& text, int maxWidth,
                                int* width, int* height) {
    RasterizedText measured;
    if (!layout(font, size, text, maxWidth, false, TextHAlignment::Left, &measured)) return false;
    if (width) *width = measured.width;
    if (height) *height = measured.height;
    return true;
}

bool StbFontRasterizer::layout(const std::string& fontName, float size, const std::string& text, int maxWidth,
                               bool draw, TextHAlignment align, RasterizedText* out) {
    // Written as !(size > 0) so that NaN is refused along with zero and negative sizes.
    if (!out || !(size > 0.0f)) return false;
    *out = RasterizedText{};
    if (text.empty()) return true;
    Face* face = faceFor(fontName);
    if (!face) return false;
    // 17.5 becomes 18, and 0.3 rounds to 0 and is raised to 1, so the scale is never zero.
    const int pixels = std::max(1, int(std::lround(size)));
    const stbtt_fontinfo& info = face->info;
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, float(pixels));

    // The breaker measures with the same rounded-up width as the loop below, so a line judged to
    // fit does not come out a pixel wider than was tested.
    const std::vector<std::u32string> lines =
        breakTextLines(decodeUtf8(text), float(maxWidth > 0 ? maxWidth : 0),
                       [&](const std::u32string& run) { return std::ceil(widthOf(info, scale, run)); });
    std::vector<int> widths(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        widths[i] = int(std::ceil(widthOf(info, scale, lines[i])));
        out->width = std::max(out->width, widths[i]);
    }
    // For example, with 2048 units per em at 32 pixels the scale is 1/64: an ascent of 1600 gives
    // 25, and with a descent of -400 and no gap the line skip is 2000/64 = 31.25, so 31. Descent
    // is subtracted because it is negative.
    const int ascent = int(std::lround(float(face->ascent) * scale));
    const int lineSkip =
        std::max(1, int(std::lround(float(face->ascent - face->descent + face->lineGap) * scale)));
    out->height = lineSkip * int(lines.size());
    // Measuring ends here, as does text with no width; both succeed with `rgba` left empty.
    if (!draw || out->width == 0) return true;

    out->rgba.assign(size_t(out->width) * size_t(out->height) * 4, 255);
    // Alpha is every fourth byte from index 3. Clearing it makes the picture transparent while the
    // colour stays white, so the glyph loop needs to write alpha alone.
    for (size_t i = 3; i < out->rgba.size(); i += 4) out->rgba[i] = 0;
    std::vector<unsigned char> glyphPixels;
    for (size_t i = 0; i < lines.size(); ++i) {
        float x = 0.0f;
        // Integer division keeps the start on a whole pixel: a line of 40 in a picture of 101
        // starts at 30.
        if (align == TextHAlignment::Center) x = float((out->width - widths[i]) / 2);
        if (align == TextHAlignment::Right) x = float(out->width - widths[i]);
        const int baseline = int(i) * lineSkip + ascent;
        int previous = 0;
        for (const char32_t c : lines[i]) {
            const int glyph = stbtt_FindGlyphIndex(&info, int(c));
            // The pen moves by the same kerning and advances that widthOf() sums, so lines end
            // where widths[i] says. A change to one must be made in both.
            if (previous) x += float(stbtt_GetGlyphKernAdvance(&info, previous, glyph)) * scale;
            int advance = 0;
            int bearing = 0;
            stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
            int x0 = 0;
            int y0 = 0;
            int x1 = 0;
            int y1 = 0;
            // The glyph is drawn at the pen's fraction of a pixel: at x = 10.4 it is rendered
            // shifted by 0.4 and placed from column 10. The box and the bitmap must use the same
            // shift, or the bitmap would not match its box.
            const float shift = x - std::floor(x);
            stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, scale, scale, shift, 0.0f, &x0, &y0, &x1, &y1);
            const int w = x1 - x0;
            const int h = y1 - y0;
            if (w > 0 && h > 0) {
                glyphPixels.assign(size_t(w) * size_t(h), 0);
                stbtt_MakeGlyphBitmapSubpixel(&info, glyphPixels.data(), w, h, w, scale, scale, shift, 0.0f,
                                              glyph);
                const int left = int(std::floor(x)) + x0;
                // y0 is measured downward from the baseline, so it is negative for the parts above
                // it.
                const int top = baseline + y0;
                for (int y = 0; y < h; ++y) {
                    const int dy = top + y;
                    // Glyphs may reach outside their advance or the font's line height; those
                    // pixels are cut off, since writing them would land in another row or beyond
                    // the buffer.
                    if (dy < 0 || dy >= out->height) continue;
                    for (int gx = 0; gx < w; ++gx) {
                        const int dx = left + gx;
                        if (dx < 0 || dx >= out->width) continue;
                        uint8_t& a = out->rgba[(size_t(dy) * size_t(out->width) + size_t(dx)) * 4 + 3];
                        // Neighbouring glyph boxes can overlap. Keeping the larger coverage stops
                        // a later glyph's empty corner from erasing an earlier edge, and cannot
                        // overflow a byte as adding could.
                        a = std::max(a, glyphPixels[size_t(y) * size_t(w) + size_t(gx)]);
                    }
                }
            }
            x += float(advance) * scale;
            previous = glyph;
        }
    }
    return true;
}

}  // namespace engine
