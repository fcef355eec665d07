// Turns text in a system (TrueType) font into pixels. The desktop backend
// installs one that really draws; the headless one measures with fixed advances
// and leaves the pixels empty, so layouts come out the same on every machine.
#pragma once

#include <cstdint>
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

    static FontRasterizer* get();
    static void set(std::shared_ptr<FontRasterizer> rasterizer);
};

}  // namespace engine
