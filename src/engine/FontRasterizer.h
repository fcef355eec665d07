// Turns text in a system (TrueType) font into pixels. The desktop backend
// installs one that really draws; the headless one measures with fixed advances
// and leaves the pixels empty, so layouts come out the same on every machine.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

struct RasterizedText {
    int width = 0;              // pixels
    int height = 0;             // pixels
    std::vector<uint8_t> rgba;  // white text, coverage in alpha; may be empty when only measuring
};

class FontRasterizer {
public:
    virtual ~FontRasterizer() = default;
    // `font` is a resource path of a .ttf or a family name; `size` in points.
    // `maxWidth` > 0 wraps lines at that width. Lines are split at "\n".
    virtual bool rasterize(const std::string& font, float size, const std::string& text, int maxWidth,
                           TextHAlignment align, RasterizedText* out) = 0;
    // The size rasterize() would give, in pixels, without the pixels. Labels call
    // it on every change and rasterize only when they are drawn; the default
    // simply rasterizes, so override it where drawing is costly.
    virtual bool measure(const std::string& font, float size, const std::string& text, int maxWidth,
                         int* width, int* height);

    // The rasterizer in use; the headless one until set() installs another.
    static FontRasterizer* get();
    // Installs a rasterizer; null puts the headless one back.
    static void set(std::shared_ptr<FontRasterizer> rasterizer);
};

// ---- text helpers shared by the label and the rasterizers

// UTF-8 to code points; a malformed byte becomes U+FFFD.
std::u32string decodeUtf8(const std::string& text);

// Breaks text into lines: at every "\n", and, when maxWidth > 0, at spaces so
// that no line is wider than maxWidth. A word wider than maxWidth on its own is
// cut between characters. Spaces at a wrap are dropped; other spaces are kept.
// `measure` gives the width of a run of characters (kerning included).
std::vector<std::u32string> breakTextLines(const std::u32string& text, float maxWidth,
                                           const std::function<float(const std::u32string&)>& measure);

}  // namespace engine
