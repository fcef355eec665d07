/*
 * Turns a string into a measured size or an RGBA picture by way of SDL2_ttf. Both public calls end
 * in layout, which picks a font, has the text broken into lines by measuring runs in that same
 * font, and stops at the size unless pixels are wanted. Text is decoded to code points for line
 * breaking and encoded again for each SDL2_ttf call. Fonts come from a cache keyed by path and
 * pixel size, which stays the owner of every pointer handed out, so callers must not close them.
 */
#include "engine/backend/sdl/TtfFontRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Surrogates and values above 0x10FFFF become U+FFFD, so the result is always valid UTF-8.
// Example: U+20AC takes the three-byte branch and gives E2 82 AC.
std::string encodeUtf8(const std::u32string& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The length check comes first because size() - 4 would wrap around on a shorter name. Case is
// ignored, so "A.TTF" counts as a font file.
bool isFontFile(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".ttf" || ext == ".otf";
}

// A string that SDL2_ttf fails to measure counts as zero wide, the same as an empty one.
int widthOf(TTF_Font* font, const std::string& utf8) {
    if (utf8.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

}  // namespace

std::shared_ptr<TtfFontRasterizer> TtfFontRasterizer::create(const std::string& defaultFont) {
    std::shared_ptr<TtfFontRasterizer> r(new TtfFontRasterizer());
    // When init fails, r is destroyed here, and the destructor undoes whatever part of the
    // start-up had succeeded.
    if (!r->init(defaultFont)) return nullptr;
    return r;
}

bool TtfFontRasterizer::init(const std::string& defaultFont) {
    if (TTF_Init() != 0) {
        logError("system fonts: SDL2_ttf does not start: %s", TTF_GetError());
        return false;
    }
    ttfStarted_ = true;
    defaultPath_ = FileUtils::getInstance()->fullPathForFilename(defaultFont);
    if (defaultPath_.empty()) {
        logError("system fonts: the default font '%s' is not found", defaultFont.c_str());
        return false;
    }
    // Opening one size now proves that the file is usable; 24 is simply the first size to enter
    // the cache.
    if (!open(defaultPath_, 24)) {
        logError("system fonts: the default font '%s' cannot be opened: %s", defaultFont.c_str(),
                 TTF_GetError());
        return false;
    }
    return true;
}

TtfFontRasterizer::~TtfFontRasterizer() {
    // Fonts have to be closed before TTF_Quit shuts the library down.
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
    if (ttfStarted_) TTF_Quit();
}

TTF_Font* TtfFontRasterizer::open(const std::string& fullPath, int pixels) {
    const auto key = std::make_pair(fullPath, pixels);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fullPath.c_str(), pixels);
    // Only successes are cached, so a file that failed is tried again on the next request.
    if (font) fonts_[key] = font;
    return font;
}

TTF_Font* TtfFontRasterizer::fontFor(const std::string& font, int pixels) {
    if (isFontFile(font)) {
        const std::string full = FileUtils::getInstance()->fullPathForFilename(font);
        TTF_Font* f = full.empty() ? nullptr : open(full, pixels);
        if (f) return f;
        // insert().second is true only the first time a name is added, which limits the warning to
        // one per name whatever the size.
        if (reported_.insert(font).second)
            logWarning("font '%s' %s; using the default font", font.c_str(),
                       full.empty() ? "not found" : "cannot be opened");
    }
    return open(defaultPath_, pixels);
}

bool TtfFontRasterizer::rasterize(const std::string& font, float size, const std::string& text, int maxWidth,
                                  TextHAlignment align, RasterizedText* out) {
    return layout(font, size, text, maxWidth, true, align, out);
}

bool TtfFontRasterizer::measure(const std::string& font, float size, const std::string& text, int maxWidth,
                                int* width, int* height) {
    RasterizedText r;
    // Alignment moves lines within the widest one and does not alter the size, so Left serves
    // here. On failure the caller's width and height stay untouched.
    if (!layout(font, size, text, maxWidth, false, TextHAlignment::Left, &r)) return false;
    if (width) *width = r.width;
    if (height) *height = r.height;
    return true;
}

bool TtfFontRasterizer::layout(const std::string& fontName, float size, const std::string& text, int maxWidth,
                               bool draw, TextHAlignment align, RasterizedText* out) {
    // Written as a negated comparison so that a NaN size is refused too.
    if (!out || !(size > 0.0f)) return false;
    *out = RasterizedText{};
    // Empty text succeeds with a blank result, without opening a font.
    if (text.empty()) return true;
    // Size 17.6 opens at 18 pixels; 0.3 rounds to 0 and is raised to 1.
    const int pixels = std::max(1, int(std::lround(size)));
    TTF_Font* font = fontFor(fontName, pixels);
    if (!font) return false;

    const std::vector<std::u32string> lines =
        breakTextLines(decodeUtf8(text), float(maxWidth > 0 ? maxWidth : 0),
                       [font](const std::u32string& run) { return float(widthOf(font, encodeUtf8(run))); });
    std::vector<std::string> utf8(lines.size());
    std::vector<int> widths(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        utf8[i] = encodeUtf8(lines[i]);
        widths[i] = widthOf(font, utf8[i]);
        out->width = std::max(out->width, widths[i]);
    }
    const int lineSkip = std::max(1, TTF_FontLineSkip(font));
    out->height = lineSkip * int(lines.size());
    // When no line has any width there is nothing to draw, but the height is still reported and
    // rgba stays empty.
    if (!draw || out->width == 0) return true;

    // White everywhere, coverage in alpha: filtering at glyph edges stays white.
    out->rgba.assign(size_t(out->width) * size_t(out->height) * 4, 255);
    for (size_t i = 3; i < out->rgba.size(); i += 4) out->rgba[i] = 0;
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < lines.size(); ++i) {
        if (utf8[i].empty()) continue;
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, utf8[i].c_str(), white);
        // A line that cannot be rendered is left transparent while the others are still drawn.
        if (!rendered) continue;
        // RGBA32 means the byte order R, G, B, A on any machine, which is why alpha is read at
        // offset 3 below.
        SDL_Surface* line = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        if (!line) continue;
        int x0 = 0;
        // With a widest line of 100 and this one 60, centring starts at x 20 and right alignment
        // at 40.
        if (align == TextHAlignment::Center) x0 = (out->width - widths[i]) / 2;
        if (align == TextHAlignment::Right) x0 = out->width - widths[i];
        const int y0 = int(i) * lineSkip;
        SDL_LockSurface(line);
        // A glyph surface can be taller than the line skip; its extra rows run into the next
        // line's area and are cut off at the bottom of the picture.
        for (int y = 0; y < line->h && y0 + y < out->height; ++y) {
            // Rows are stepped by pitch, since SDL may pad them beyond w * 4 bytes.
            const auto* src = static_cast<const uint8_t*>(line->pixels) + size_t(y) * size_t(line->pitch);
            for (int x = 0; x < line->w; ++x) {
                const int dx = x0 + x;
                if (dx < 0 || dx >= out->width) continue;
                uint8_t& a = out->rgba[(size_t(y0 + y) * size_t(out->width) + size_t(dx)) * 4 + 3];
                // Taking the larger coverage keeps a line from erasing pixels of the previous one
                // where their rows overlap.
                a = std::max(a, src[size_t(x) * 4 + 3]);
            }
        }
        SDL_UnlockSurface(line);
        SDL_FreeSurface(line);
    }
    return true;
}

}  // namespace engine
