// Feeds arbitrary bytes to the bitmap-font reader as a ".fnt" file placed beside
// the shipped font's page: it must be refused with a reason or give a font whose
// glyphs, kerning and measures can be asked for every character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../FuzzSupport.h"
#include "engine/BitmapFont.h"
#include "engine/Ref.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUp();
    std::string error;
    engine::RefPtr<engine::BitmapFont> font(engine::BitmapFont::createWithData(
        std::string(reinterpret_cast<const char*>(data), size), "match/fonts/fuzz.fnt", &error));
    engine::ReleasePool::getInstance()->clear();
    if (!font) {
        if (error.empty()) std::abort();
        return 0;
    }
    std::u32string all;
    for (char32_t c = 0; c < 512; ++c) {
        all += c;
        if (const engine::BitmapFont::Glyph* g = font->getGlyph(c)) {
            if (g->page < 0 || g->page >= font->getPageCount() || !font->getPageTexture(g->page))
                std::abort();
        }
        (void)font->getKerning(c, c + 1);
    }
    (void)font->measure(all);
    return 0;
}
