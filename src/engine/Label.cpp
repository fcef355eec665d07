/*
 * Lays out and draws text either from a bitmap font, as one quad per visible glyph, or from a
 * system font, as a single texture. A set bmFont_ selects the first way. Setters store a value and
 * call relayout(), which updates the content size and, for bitmap fonts, the quads. System text is
 * just measured at that point; draw() gets its pixels through getRenderedTexture(), which
 * rasterizes again when something that shapes them has changed.
 */
#include "engine/Label.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace engine {

namespace {

// The share of the horizontal slack that goes to the left of a line: with 120 to spare, 0, 60 or
// 120.
float hFactor(TextHAlignment a) {
    return a == TextHAlignment::Left ? 0.0f : a == TextHAlignment::Center ? 0.5f : 1.0f;
}

// How far down from the top of the box the text block starts, as a share of the slack.
float vFactor(TextVAlignment a) {
    return a == TextVAlignment::Top ? 0.0f : a == TextVAlignment::Center ? 0.5f : 1.0f;
}

// Ignores ASCII case in s but not in tail, so tail must be given in lower case.
bool endsWith(const std::string& s, const char* tail) {
    const size_t n = std::char_traits<char>::length(tail);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        const char c = s[s.size() - n + i];
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != tail[i]) return false;
    }
    return true;
}

bool isFontFile(const std::string& font) { return endsWith(font, ".ttf") || endsWith(font, ".otf"); }

// A character a font lacks is reported once per font, not once per frame or label.
void reportMissingGlyph(const BitmapFont& font, char32_t c) {
    static std::set<std::pair<std::string, char32_t>> reported;
    if (reported.emplace(font.getPath(), c).second) {
        logWarning("bitmap font '%s' has no character U+%04X", font.getPath().c_str(), unsigned(c));
    }
}

// Multiplies two channels as fractions of 255, rounding down: 255 leaves the other value as it is,
// and 128 with 128 gives 64. The product is formed in unsigned, where it cannot overflow a byte.
uint8_t mul(uint8_t a, uint8_t b) { return uint8_t(unsigned(a) * unsigned(b) / 255u); }

}  // namespace

Label::Label() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

bool Label::init() { return Node::init(); }

Label* Label::create() { return createObject<Label>(); }

// Sets the fields directly and lays out once at the end, where the setters would do it at each
// step. A negative maxLineWidth becomes 0, which means no wrapping.
Label* Label::createWithBMFont(const std::string& fntPath, const std::string& text, TextHAlignment hAlignment,
                               int maxLineWidth) {
    Label* label = createObject<Label>();
    label->hAlignment_ = hAlignment;
    label->maxLineWidth_ = float(std::max(maxLineWidth, 0));
    label->text_ = text;
    if (BitmapFont* font = BitmapFont::load(fntPath)) {
        label->bmFont_ = font;
    } else {
        // Logged by the font; the text still shows in the default font.
        label->systemFontSize_ = kFallbackFontSize;
    }
    label->relayout();
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float size,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    Label* label = createObject<Label>();
    // An empty name stands for the default font.
    label->systemFont_ = label->useFallbackFor(font) ? std::string() : font;
    // A size of zero or less keeps the default size.
    if (size > 0.0f) label->systemFontSize_ = size;
    label->dimensions_ = dimensions;
    label->hAlignment_ = hAlignment;
    label->vAlignment_ = vAlignment;
    label->text_ = text;
    label->relayout();
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& ttfPath, float size,
                            const Size& dimensions, TextHAlignment hAlignment) {
    return createWithSystemFont(text, ttfPath, size, dimensions, hAlignment, TextVAlignment::Top);
}

// Applies to names ending in .ttf or .otf; other names are taken as family names and passed on
// unchecked.
bool Label::useFallbackFor(const std::string& font) {
    if (!isFontFile(font) || FileUtils::getInstance()->isFileExist(font)) return false;
    logWarning("font '%s' not found; using the default font", font.c_str());
    return true;
}

// ---- setters: each lays the text out again only when something changed

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

// When the font cannot be loaded the label keeps its current font and the result is false.
bool Label::setBMFontFilePath(const std::string& fntPath) {
    BitmapFont* font = BitmapFont::load(fntPath);
    if (!font) return false;
    if (font == bmFont_.get()) return true;
    bmFont_ = font;
    // The texture belongs to the system-font way of drawing and is no longer needed.
    rendered_ = nullptr;
    relayout();
    return true;
}

const std::string& Label::getBMFontFilePath() const {
    // The result is a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    return bmFont_ ? bmFont_->getPath() : none;
}

void Label::setSystemFontName(const std::string& font) {
    const std::string name = useFallbackFor(font) ? std::string() : font;
    // While a bitmap font is set, even an unchanged name has work to do: it switches the label
    // back to system text.
    if (!bmFont_ && name == systemFont_) return;
    bmFont_ = nullptr;
    systemFont_ = name;
    relayout();
}

void Label::setSystemFontSize(float size) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // sizes.
    if (!(size > 0.0f) || size == systemFontSize_) return;
    systemFontSize_ = size;
    // Under a bitmap font the size is just remembered, and takes effect if a system font is set
    // later.
    if (!bmFont_) relayout();
}

void Label::setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, vAlignment_); }

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (hAlignment == hAlignment_ && vAlignment == vAlignment_) return;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    relayout();
}

// A side of 0, or a negative one, leaves that side to follow the text.
void Label::setDimensions(float width, float height) {
    const Size size(std::max(width, 0.0f), std::max(height, 0.0f));
    if (size == dimensions_) return;
    dimensions_ = size;
    relayout();
}

void Label::setMaxLineWidth(float width) {
    width = std::max(width, 0.0f);
    if (width == maxLineWidth_) return;
    maxLineWidth_ = width;
    relayout();
}

void Label::setLineSpacing(float spacing) {
    if (spacing == lineSpacing_) return;
    lineSpacing_ = spacing;
    relayout();
}

// A fixed box width takes precedence over the maximum line width; 0 from both means no wrapping.
float Label::wrapWidth() const { return dimensions_.width > 0.0f ? dimensions_.width : maxLineWidth_; }

// ---- layout

void Label::relayout() {
    quads_.clear();
    textSize_ = Size::ZERO;
    textOrigin_ = Vec2::ZERO;
    lineCount_ = 0;
    if (text_.empty()) {
        setContentSize(Size::ZERO);
        return;
    }
    if (bmFont_) {
        layoutBitmap();
    } else {
        layoutSystem();
    }
}

// Places the glyphs in the label's own space, with the origin at the bottom left of the box and y
// up, so lines go downwards from blockTop.
void Label::layoutBitmap() {
    const BitmapFont& font = *bmFont_;
    const auto lines = breakTextLines(decodeUtf8(text_), wrapWidth(),
                                      [&font](const std::u32string& run) { return font.measure(run); });
    lineCount_ = int(lines.size());
    std::vector<float> widths;
    float textW = 0.0f;
    for (const std::u32string& line : lines) {
        widths.push_back(font.measure(line));
        textW = std::max(textW, widths.back());
    }
    const float step = font.getLineHeight() + lineSpacing_;
    // Spacing lies between lines, not after the last: three lines of height 20 with spacing 4 take
    // 60 + 8 = 68, at a step of 24.
    const float textH = font.getLineHeight() * float(lineCount_) + lineSpacing_ * float(lineCount_ - 1);
    const Size box(dimensions_.width > 0.0f ? dimensions_.width : textW,
                   dimensions_.height > 0.0f ? dimensions_.height : textH);
    textSize_ = {textW, textH};
    // Centred, a block of 68 in a box of 100 starts at 100 - 32 * 0.5 = 84 and ends at 16. Text
    // taller than the box makes the slack negative and sticks out: in a box of 50 it runs from 59
    // to -9.
    const float blockTop = box.height - (box.height - textH) * vFactor(vAlignment_);

    for (size_t i = 0; i < lines.size(); ++i) {
        const float lineTop = blockTop - step * float(i);
        float pen = (box.width - widths[i]) * hFactor(hAlignment_);
        char32_t previous = 0;
        for (char32_t c : lines[i]) {
            const BitmapFont::Glyph* g = font.getGlyph(c);
            if (!g) {
                reportMissingGlyph(font, c);
                // A missing character takes no width and does not become previous, so the next
                // glyph is kerned against the last one found.
                continue;
            }
            if (previous) pen += font.getKerning(previous, c);
            previous = c;
            const Texture2D* page = font.getPageTexture(g->page);
            // Glyphs without an area, such as a space usually is, get no quad but still move the
            // pen below.
            if (g->rect.size.width > 0 && g->rect.size.height > 0 && page) {
                GlyphQuad q;
                q.id = c;
                q.page = g->page;
                const float left = pen + g->xOffset;
                // yOffset is measured down from the top of the line, hence the subtraction.
                const float top = lineTop - g->yOffset;
                const float right = left + g->rect.size.width;
                const float bottom = top - g->rect.size.height;
                // Corners go bottom left, bottom right, top left, top right; draw() builds its
                // triangles on this order.
                q.position[0] = {left, bottom};
                q.position[1] = {right, bottom};
                q.position[2] = {left, top};
                q.position[3] = {right, top};
                const float pw = float(page->getPixelsWide());
                const float ph = float(page->getPixelsHigh());
                const float u0 = g->rect.getMinX() / pw, u1 = g->rect.getMaxX() / pw;
                const float v0 = g->rect.getMinY() / ph, v1 = g->rect.getMaxY() / ph;
                // Texture v grows downwards while y grows upwards, so the bottom corners take v1,
                // the larger value.
                q.uv[0] = {u0, v1};
                q.uv[1] = {u1, v1};
                q.uv[2] = {u0, v0};
                q.uv[3] = {u1, v0};
                quads_.push_back(q);
            }
            pen += g->xAdvance;
        }
    }
    setContentSize(box);
}

void Label::layoutSystem() {
    int w = 0;
    int h = 0;
    // The wrap width is cut to whole pixels here and in getRenderedTexture(), so the measured and
    // the drawn text wrap alike.
    if (!FontRasterizer::get()->measure(systemFont_, systemFontSize_, text_, int(wrapWidth()), &w, &h)) {
        logWarning("text '%s' could not be measured in font '%s' at size %g", text_.c_str(),
                   systemFont_.c_str(), double(systemFontSize_));
        // A size of zero makes draw() skip the text, unlike a stale or half-written measurement.
        w = h = 0;
    }
    lineCount_ = int(std::count(text_.begin(), text_.end(), '\n')) + 1;
    textSize_ = {float(w), float(h)};
    const Size box(dimensions_.width > 0.0f ? dimensions_.width : textSize_.width,
                   dimensions_.height > 0.0f ? dimensions_.height : textSize_.height);
    // This is the bottom left corner of the text, so the vertical share is turned round: 60 to
    // spare puts it at 60 for top, 30 for centre and 0 for bottom alignment.
    textOrigin_ = {(box.width - textSize_.width) * hFactor(hAlignment_),
                   (box.height - textSize_.height) * (1.0f - vFactor(vAlignment_))};
    setContentSize(box);
}

// ---- rendering

Texture2D* Label::getRenderedTexture() {
    if (bmFont_ || text_.empty()) return nullptr;
    // Holds what is passed to the rasterizer. Colour, opacity and vertical alignment are left out
    // because draw() and the layout apply them without new pixels.
    RenderKey key{text_, systemFont_, systemFontSize_, int(wrapWidth()), hAlignment_};
    if (!rendered_ || !(key == renderedKey_)) {
        RasterizedText out;
        if (!FontRasterizer::get()->rasterize(systemFont_, systemFontSize_, text_, key.maxWidth, hAlignment_,
                                              &out)) {
            // Drops partial output. The key is still stored below, so a failed text that has a
            // texture is not tried again each frame.
            out = RasterizedText{};
        }
        ++renderCount_;
        std::vector<uint8_t> pixels = std::move(out.rgba);
        // Pixels must be four bytes each for the stated size; a buffer of another length,
        // including one from a rasterizer that only measures, is passed on as empty.
        if (pixels.size() != size_t(out.width) * size_t(out.height) * 4) pixels.clear();
        if (rendered_) {
            // If the existing texture refuses the new pixels it is dropped, and the next call
            // creates a fresh one.
            if (!rendered_->setPixels(out.width, out.height, std::move(pixels))) rendered_ = nullptr;
        } else {
            rendered_ = Texture2D::createFromPixels(out.width, out.height, std::move(pixels));
        }
        renderedKey_ = std::move(key);
    }
    return rendered_.get();
}

void Label::draw(Renderer* renderer, const VisitState& self) {
    if (!renderer || text_.empty()) return;
    // The text colour is tinted by the node's colour and opacity at draw time, so fades and tints
    // need no new layout.
    const Color4B color(mul(textColor_.r, self.color.r), mul(textColor_.g, self.color.g),
                        mul(textColor_.b, self.color.b), mul(textColor_.a, self.opacity));
    if (bmFont_) {
        // One call per page, one quad per glyph.
        std::vector<Vertex> vertices;
        // A draw call uses one texture, so the quads are gathered page by page.
        for (int page = 0; page < bmFont_->getPageCount(); ++page) {
            vertices.clear();
            for (const GlyphQuad& q : quads_) {
                if (q.page != page) continue;
                Vertex v[4];
                for (int i = 0; i < 4; ++i) v[i] = {self.transform.apply(q.position[i]), color, q.uv[i]};
                // Two triangles per glyph, sharing the edge from bottom right to top left.
                vertices.insert(vertices.end(), {v[0], v[1], v[2], v[2], v[1], v[3]});
            }
            if (!vertices.empty()) {
                renderer->drawTriangles(bmFont_->getPageTexture(page), vertices.data(), int(vertices.size()),
                                        blend_);
            }
        }
        return;
    }
    if (textSize_.width <= 0 || textSize_.height <= 0) return;
    Texture2D* texture = getRenderedTexture();
    if (!texture) return;
    const Vec2 p0 = textOrigin_;
    const Vec2 p1 = textOrigin_ + Vec2{textSize_.width, textSize_.height};
    // The first image row is the top of the text, so the lower corners take v = 1. The texture is
    // stretched over the measured size.
    const Vertex corners[4] = {{self.transform.apply({p0.x, p0.y}), color, {0.0f, 1.0f}},
                               {self.transform.apply({p1.x, p0.y}), color, {1.0f, 1.0f}},
                               {self.transform.apply({p0.x, p1.y}), color, {0.0f, 0.0f}},
                               {self.transform.apply({p1.x, p1.y}), color, {1.0f, 0.0f}}};
    renderer->drawQuad(texture, corners, blend_);
}

}  // namespace engine
