/*
 * Turns a text font description into glyph metrics, kerning pairs and page textures, and caches
 * loaded fonts by path. load() tries the cache, then reads the file and hands its text to
 * createWithData(), which runs parse() on a new font. parse() splits each line into a tag and
 * values, checks the numbers through Fields, and loads the page pictures only after the whole text
 * has passed. The lookups and measure() then read the tables it filled.
 */
#include "engine/BitmapFont.h"

#include <cerrno>
#include <cstdlib>
#include <map>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Checked before the page lists are sized from the number in the file.
constexpr int kMaxPages = 16;

// The cache's own reference keeps a font alive after its autorelease has run out.
std::unordered_map<std::string, RefPtr<BitmapFont>>& fontCache() {
    static std::unordered_map<std::string, RefPtr<BitmapFont>> cache;
    return cache;
}

// Keeps the slash so a file name can be appended directly: "fonts/a.fnt" gives "fonts/", and
// "a.fnt" gives an empty string.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The pair is ordered: the first character fills the upper 32 bits, so A-V and V-A are separate
// keys. Widening comes before the shift because shifting a 32-bit value by 32 is undefined.
uint64_t kerningKey(char32_t first, char32_t second) { return (uint64_t(first) << 32) | uint64_t(second); }

// One line of the file: its tag and its key=value pairs (values may be quoted).
struct FntLine {
    std::string tag;
    std::map<std::string, std::string> values;
};

// Turns page id=0 file="a b.png" into tag page with id 0 and file a b.png. The output must be
// fresh, as the tag is appended to it. A blank line succeeds with an empty tag.
bool splitLine(const std::string& line, FntLine* out, std::string* why) {
    size_t i = 0;
    auto skipSpace = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    };
    skipSpace();
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') out->tag += line[i++];
    for (;;) {
        skipSpace();
        if (i >= line.size()) return true;
        std::string key;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') key += line[i++];
        // No space may stand before the equals sign: in "id = 5" the key ends at the space and the
        // line is refused.
        if (i >= line.size() || line[i] != '=') {
            *why = "expected key=value, found '" + key + "'";
            return false;
        }
        ++i;  // '='
        std::string value;
        if (i < line.size() && line[i] == '"') {
            // There are no escapes; the next quote ends the value.
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                *why = "unterminated quoted value of '" + key + "'";
                return false;
            }
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') value += line[i++];
        }
        // A key repeated on one line keeps its last value.
        out->values[key] = value;
    }
}

// Reads the integers a line must carry.
class Fields {
public:
    explicit Fields(const FntLine& line) : line_(line) {}

    bool get(const char* key, long* out, std::string* why) const {
        auto it = line_.values.find(key);
        if (it == line_.values.end()) {
            *why = "'" + line_.tag + "' needs " + key + "=";
            return false;
        }
        return toNumber(key, it->second, out, why);
    }
    // The fallback covers only an absent key; a key that is present but malformed still fails.
    bool getOptional(const char* key, long fallback, long* out, std::string* why) const {
        auto it = line_.values.find(key);
        if (it == line_.values.end()) {
            *out = fallback;
            return true;
        }
        return toNumber(key, it->second, out, why);
    }

private:
    static bool toNumber(const char* key, const std::string& text, long* out, std::string* why) {
        // strtol reports overflow through errno but doesn't reset it on success, so an old ERANGE
        // would reject a good number.
        errno = 0;
        char* end = nullptr;
        const long v = std::strtol(text.c_str(), &end, 10);
        // The end check refuses "12px". Empty text needs its own test, because strtol then stops
        // at the terminator as it does after a full number. The limits, with the highest Unicode
        // code point on top, also keep sums such as x + w from overflowing.
        if (text.empty() || *end != '\0' || errno == ERANGE || v < -1000000 || v > 0x10FFFF) {
            *why = std::string(key) + "='" + text + "' is not a whole number";
            return false;
        }
        *out = v;
        return true;
    }

    // Held by reference, so the line has to outlive this object.
    const FntLine& line_;
};

}  // namespace

BitmapFont* BitmapFont::load(const std::string& fntPath) {
    auto& cache = fontCache();
    if (auto it = cache.find(fntPath); it != cache.end()) return it->second.get();
    std::string text;
    if (!FileUtils::getInstance()->getContents(fntPath, &text)) {
        logWarning("bitmap font '%s' not found", fntPath.c_str());
        return nullptr;
    }
    BitmapFont* font = createWithData(text, fntPath);
    // Failures aren't cached, so the next load() of that path tries again.
    if (font) cache[fntPath] = font;
    return font;
}

BitmapFont* BitmapFont::createWithData(const std::string& text, const std::string& fntPath,
                                       std::string* error) {
    auto* font = new BitmapFont();
    std::string message;
    if (!font->parse(text, fntPath, &message)) {
        // Deleted directly because the font isn't in the autorelease pool yet; autorelease() waits
        // until parsing succeeds, or the pool would later release a deleted object.
        delete font;
        logError("%s", message.c_str());
        if (error) *error = message;
        return nullptr;
    }
    font->autorelease();
    return font;
}

// Drops only the cache's reference; the next load() reads the file again.
void BitmapFont::unload(const std::string& fntPath) { fontCache().erase(fntPath); }

void BitmapFont::unloadAll() { fontCache().clear(); }

bool BitmapFont::isLoaded(const std::string& fntPath) { return fontCache().count(fntPath) != 0; }

// Fills the members as it goes, so a false result can leave a half-filled font, which
// createWithData() deletes. Expects a fresh object, since pages are appended.
bool BitmapFont::parse(const std::string& text, const std::string& fntPath, std::string* error) {
    path_ = fntPath;
    int lineNo = 0;
    // Reads lineNo by reference, so the message names whichever line it is set to at the time of
    // the call.
    auto fail = [&](const std::string& why) {
        *error = "bitmap font '" + fntPath + "' line " + std::to_string(lineNo) + ": " + why;
        return false;
    };

    struct PendingGlyph {
        Glyph glyph;
        int line = 0;
    };
    std::vector<PendingGlyph> pending;
    std::vector<std::string> pageFiles;
    // Remembered so that a picture failing after the loop is still reported at its 'page' line.
    std::vector<int> pageLines;
    bool haveCommon = false;
    long scaleW = 0;
    long scaleH = 0;

    size_t start = 0;
    // A last line without a newline is handled too: end becomes the text size and start moves one
    // past it, which ends the loop. Text ending in a newline gives one more empty line, which is
    // skipped.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        // With Windows line endings the '\r' would stick to the last value and make a number fail.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();

        FntLine line;
        std::string why;
        if (!splitLine(raw, &line, &why)) return fail(why);
        if (line.tag.empty()) continue;
        const Fields f(line);

        if (line.tag == "common") {
            if (haveCommon) return fail("a second 'common' line");
            long lh = 0, base = 0, pages = 0;
            if (!f.get("lineHeight", &lh, &why) || !f.get("base", &base, &why) ||
                !f.get("scaleW", &scaleW, &why) || !f.get("scaleH", &scaleH, &why) ||
                !f.get("pages", &pages, &why)) {
                return fail(why);
            }
            if (lh <= 0) return fail("lineHeight must be positive");
            if (scaleW <= 0 || scaleH <= 0) return fail("scaleW and scaleH must be positive");
            if (pages < 1 || pages > kMaxPages)
                return fail("pages must be 1 to " + std::to_string(kMaxPages));
            lineHeight_ = float(lh);
            base_ = float(base);
            // Page and char lines check their page ids against this size, which is why 'common'
            // has to come first. An empty name marks a page not yet given.
            pageFiles.assign(size_t(pages), std::string());
            pageLines.assign(size_t(pages), 0);
            haveCommon = true;
        } else if (line.tag == "page") {
            if (!haveCommon) return fail("'page' before 'common'");
            long id = 0;
            if (!f.get("id", &id, &why)) return fail(why);
            auto file = line.values.find("file");
            if (file == line.values.end() || file->second.empty()) return fail("'page' needs file=");
            if (id < 0 || id >= long(pageFiles.size()))
                return fail("page id " + std::to_string(id) + " out of range");
            if (!pageFiles[size_t(id)].empty()) return fail("page " + std::to_string(id) + " given twice");
            if (file->second.front() == '/') return fail("page file must be relative to the font");
            pageFiles[size_t(id)] = file->second;
            pageLines[size_t(id)] = lineNo;
        } else if (line.tag == "char") {
            if (!haveCommon) return fail("'char' before 'common'");
            long id = 0, x = 0, y = 0, w = 0, h = 0, xo = 0, yo = 0, xa = 0, page = 0;
            if (!f.get("id", &id, &why) || !f.get("x", &x, &why) || !f.get("y", &y, &why) ||
                !f.get("width", &w, &why) || !f.get("height", &h, &why) || !f.get("xoffset", &xo, &why) ||
                !f.get("yoffset", &yo, &why) || !f.get("xadvance", &xa, &why) ||
                !f.getOptional("page", 0, &page, &why)) {
                return fail(why);
            }
            if (id < 0) return fail("char id must not be negative");
            if (x < 0 || y < 0 || w < 0 || h < 0) return fail("char rectangle must not be negative");
            // A glyph may touch the edge: with scaleW 256 and x 240, width 16 passes and 17 fails.
            if (x + w > scaleW || y + h > scaleH) return fail("char rectangle reaches outside the page");
            // Compared with the announced page count, so a char may come before its 'page' line.
            if (page < 0 || page >= long(pageFiles.size()))
                return fail("char page " + std::to_string(page) + " out of range");
            PendingGlyph g;
            g.glyph.id = char32_t(id);
            g.glyph.rect = Rect(float(x), float(y), float(w), float(h));
            g.glyph.xOffset = float(xo);
            g.glyph.yOffset = float(yo);
            g.glyph.xAdvance = float(xa);
            g.glyph.page = int(page);
            g.line = lineNo;
            pending.push_back(g);
        } else if (line.tag == "kerning") {
            long first = 0, second = 0, amount = 0;
            if (!f.get("first", &first, &why) || !f.get("second", &second, &why) ||
                !f.get("amount", &amount, &why)) {
                return fail(why);
            }
            if (first < 0 || second < 0) return fail("kerning characters must not be negative");
            // The amount may be negative, drawing the pair together; a repeated pair keeps the
            // last amount.
            kerning_[kerningKey(char32_t(first), char32_t(second))] = float(amount);
        }
        // "info", "chars", "kernings" and tags of later tools carry nothing we need.
    }

    lineNo = 0;
    // These errors concern the file as a whole, so they are built without a line number.
    if (!haveCommon) {
        *error = "bitmap font '" + fntPath + "': no 'common' line";
        return false;
    }
    for (size_t i = 0; i < pageFiles.size(); ++i) {
        if (pageFiles[i].empty()) {
            *error = "bitmap font '" + fntPath + "': no 'page' line for page " + std::to_string(i);
            return false;
        }
    }
    const std::string folder = folderOf(fntPath);
    for (size_t i = 0; i < pageFiles.size(); ++i) {
        lineNo = pageLines[i];
        const std::string pagePath = folder + pageFiles[i];
        // Tested separately so that a missing picture and an unreadable one give different
        // messages.
        if (!FileUtils::getInstance()->isFileExist(pagePath))
            return fail("page picture '" + pagePath + "' not found");
        Texture2D* texture = TextureCache::getInstance()->addImage(pagePath);
        if (!texture) return fail("page picture '" + pagePath + "' cannot be read");
        // Glyph rectangles were checked only against scaleW and scaleH; this makes those bounds
        // hold for the picture as well. A larger picture is accepted.
        if (texture->getPixelsWide() < scaleW || texture->getPixelsHigh() < scaleH) {
            return fail("page picture '" + pagePath + "' is smaller than scaleW x scaleH");
        }
        // Appended in id order, so the index in pages_ is the page id that getPageTexture()
        // expects.
        pages_.emplace_back(texture);
    }
    // When an id occurs twice, the later 'char' line wins.
    for (const PendingGlyph& g : pending) glyphs_[g.glyph.id] = g.glyph;
    return true;
}

Texture2D* BitmapFont::getPageTexture(int page) const {
    return page >= 0 && page < getPageCount() ? pages_[size_t(page)].get() : nullptr;
}

// The pointer refers into the font's own table, so it must not outlive the font.
const BitmapFont::Glyph* BitmapFont::getGlyph(char32_t id) const {
    auto it = glyphs_.find(id);
    return it == glyphs_.end() ? nullptr : &it->second;
}

float BitmapFont::getKerning(char32_t first, char32_t second) const {
    if (kerning_.empty()) return 0.0f;
    auto it = kerning_.find(kerningKey(first, second));
    return it == kerning_.end() ? 0.0f : it->second;
}

// Sums advances and kerning, not drawn widths: advances 10 and 12 with kerning -2 give 20. Empty
// text gives 0.
float BitmapFont::measure(const std::u32string& text) const {
    float width = 0.0f;
    char32_t previous = 0;
    for (char32_t c : text) {
        const Glyph* g = getGlyph(c);
        // A character without a glyph adds nothing and leaves previous alone, so its neighbours
        // are kerned as if they were adjacent.
        if (!g) continue;
        if (previous) width += getKerning(previous, c);
        width += g->xAdvance;
        previous = c;
    }
    return width;
}

}  // namespace engine
