// A bitmap font: glyph rectangles in one or more page pictures, read from the
// plain-text ".fnt" format (docs/bitmap-font-format.md). Fonts are loaded by
// resource path, their pages relative to the .fnt file, and cached for the
// life of the process (or until unloaded); labels hold a reference to theirs.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Ref.h"
#include "engine/Texture2D.h"
#include "engine/Types.h"

namespace engine {

class BitmapFont : public Ref {
public:
    // All values in page pixels (one pixel is one design point).
    struct Glyph {
        char32_t id = 0;
        Rect rect;             // in the page, origin top-left, y down
        float xOffset = 0.0f;  // from the pen to the glyph's left edge
        float yOffset = 0.0f;  // from the line's top down to the glyph's top edge
        float xAdvance = 0.0f;
        int page = 0;
    };

    // The cached font, loading it on first use; null when the file is missing or
    // malformed or a page picture cannot be loaded (logged once, naming the file
    // and, for a malformed file, the line).
    static BitmapFont* load(const std::string& fntPath);
    // Parses a font from memory; `fntPath` names it in messages and places the
    // pages. Not cached. On failure `error` (when given) receives the message,
    // which is also logged.
    static BitmapFont* createWithData(const std::string& text, const std::string& fntPath,
                                      std::string* error = nullptr);
    // Drops the cached font (labels using it keep their reference).
    static void unload(const std::string& fntPath);
    static void unloadAll();
    static bool isLoaded(const std::string& fntPath);

    const std::string& getPath() const { return path_; }
    float getLineHeight() const { return lineHeight_; }
    float getBase() const { return base_; }
    int getPageCount() const { return static_cast<int>(pages_.size()); }
    Texture2D* getPageTexture(int page) const;
    // Null when the font has no glyph for that character.
    const Glyph* getGlyph(char32_t id) const;
    // Extra advance between two neighbouring characters (usually negative).
    float getKerning(char32_t first, char32_t second) const;
    // Width of a run of characters on one line: the sum of advances and kerning.
    // Characters the font lacks count zero.
    float measure(const std::u32string& text) const;

private:
    ENGINE_ALLOW_CREATE;
    BitmapFont() = default;
    bool init() { return true; }
    bool parse(const std::string& text, const std::string& fntPath, std::string* error);

    std::string path_;
    float lineHeight_ = 0.0f;
    float base_ = 0.0f;
    std::vector<RefPtr<Texture2D>> pages_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, float> kerning_;
};

}  // namespace engine
