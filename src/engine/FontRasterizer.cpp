/*
 * Holds the process-wide rasterizer and the text helpers that layouts share. Text is decoded to
 * code points by decodeUtf8() and then split by breakTextLines(), which knows nothing of fonts and
 * asks the caller's measure function for widths.
 */
#include "engine/FontRasterizer.h"

#include "engine/backend/headless/HeadlessFontRasterizer.h"

namespace engine {

namespace {

// A function-local static is built on first use, so get() and set() work even during the start-up
// of other static objects.
std::shared_ptr<FontRasterizer>& installed() {
    static std::shared_ptr<FontRasterizer> rasterizer;
    return rasterizer;
}

bool hasNonSpace(const std::u32string& s) { return s.find_first_not_of(U' ') != std::u32string::npos; }

}  // namespace

// Does the full drawing and throws the pixels away. On failure width and height are left
// unchanged; both pointers must be non-null.
bool FontRasterizer::measure(const std::string& font, float size, const std::string& text, int maxWidth,
                             int* width, int* height) {
    RasterizedText out;
    if (!rasterize(font, size, text, maxWidth, TextHAlignment::Left, &out)) return false;
    *width = out.width;
    *height = out.height;
    return true;
}

// Builds the headless rasterizer on first need, also after set(nullptr). The caller does not own
// the pointer, and a later set() may destroy the object.
FontRasterizer* FontRasterizer::get() {
    std::shared_ptr<FontRasterizer>& r = installed();
    if (!r) r = std::make_shared<HeadlessFontRasterizer>();
    return r.get();
}

void FontRasterizer::set(std::shared_ptr<FontRasterizer> rasterizer) { installed() = std::move(rasterizer); }

// The lead byte gives the number of continuation bytes and the top bits of the value; each
// continuation byte adds six bits. C3 A9: C3 leaves 3, A9 leaves 0x29, and (3 << 6) | 0x29 is
// U+00E9.
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        // Checked first so that the loop below never reads past the end of the text.
        bool ok = i + size_t(extra) < n;  // the whole sequence is there
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char cc = s[i + size_t(k)];
            if ((cc & 0xC0) != 0x80) {
                ok = false;
            } else {
                cp = (cp << 6) | (cc & 0x3F);
            }
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out += U'\uFFFD';
            // Moves on by one byte, not by the announced length, so a valid character right after
            // a broken lead byte is kept. A cut-off E2 82 thus gives two U+FFFD.
            ++i;
            continue;
        }
        out += cp;
        i += size_t(extra) + 1;
    }
    return out;
}

// Example with one unit per character and maxWidth 3: "ab cdefg" gives "ab", "cde", "fg". Empty
// text gives one empty line, and a final line feed adds an empty line at the end.
std::vector<std::u32string> breakTextLines(const std::u32string& text, float maxWidth,
                                           const std::function<float(const std::u32string&)>& measure) {
    std::vector<std::u32string> lines;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(U'\n', start);
        std::u32string paragraph = text.substr(start, end == std::u32string::npos ? end : end - start);
        // A carriage return before the line feed (level texts break lines with both) is no glyph.
        if (!paragraph.empty() && paragraph.back() == U'\r') paragraph.pop_back();
        if (maxWidth <= 0) {
            lines.push_back(paragraph);
        } else {
            // A hair of slack so that widths that add up exactly are not thrown by rounding.
            const float limit = maxWidth + 1e-3f;
            std::u32string line;
            size_t i = 0;
            const size_t n = paragraph.size();
            // Each round takes a run of spaces and the word after it, and measures the whole line
            // with both added, because kerning makes separate widths unreliable to sum.
            while (i < n) {
                size_t j = i;
                while (j < n && paragraph[j] == U' ') ++j;
                size_t k = j;
                while (k < n && paragraph[k] != U' ') ++k;
                const std::u32string spaces = paragraph.substr(i, j - i);
                std::u32string word = paragraph.substr(j, k - j);
                i = k;
                if (word.empty()) {  // spaces that end the paragraph stay while they fit
                    if (measure(line + spaces) <= limit) line += spaces;
                    break;
                }
                std::u32string candidate = line;
                candidate.append(spaces).append(word);
                if (measure(candidate) <= limit) {
                    line = std::move(candidate);
                    continue;
                }
                if (hasNonSpace(line)) {
                    lines.push_back(line);  // the spaces at the wrap go
                    line.clear();
                    if (measure(word) <= limit) {
                        line = std::move(word);
                        continue;
                    }
                } else {
                    word = std::move(candidate);  // keep the paragraph's leading spaces
                }
                // Too wide on its own: cut between characters.
                std::u32string piece;
                for (char32_t c : word) {
                    std::u32string longer = piece + c;
                    // A piece holds at least one character even if that one is too wide, otherwise
                    // the cutting would yield empty lines.
                    if (!piece.empty() && measure(longer) > limit) {
                        lines.push_back(piece);
                        longer = std::u32string(1, c);
                    }
                    piece = std::move(longer);
                }
                // The last piece stays open, so the next word can still join it.
                line = std::move(piece);
            }
            lines.push_back(line);
        }
        // Tested after the paragraph is stored, so that the text after the last line feed is kept
        // too.
        if (end == std::u32string::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace engine
