// A node that shows text, in a bitmap font (".fnt") or a system font (a family
// name or a ".ttf" resource path).
//
// Layout is exact and known at once: getContentSize() is the laid-out text
// after every change. Lines break at "\n" and wrap at spaces when a width is set
// (the dimensions' width, else the maximum line width). With dimensions set the
// content size is the dimensions (a zero height: the text's height) and the text
// is aligned inside them; without, the content is the text's own size and lines
// are aligned against the widest line. Empty text measures and draws nothing.
//
// Drawing: a bitmap-font label draws one quad per glyph from the font's page
// pictures; a system-font label has the FontRasterizer render its text into an
// in-memory texture, only when it is drawn after the text, font, size, width or
// alignment changed, and draws that texture as one quad. Colour is the text
// colour times the node's displayed colour and opacity. The anchor starts in the
// middle.
//
// The label holds references to its font and its rendered texture. A font that
// cannot be found is logged once and the label falls back to the default system
// font at kFallbackFontSize, so the text still shows.
#pragma once

#include <string>
#include <vector>

#include "engine/BitmapFont.h"
#include "engine/FontRasterizer.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"

namespace engine {

class Label : public Node {
public:
    static constexpr float kDefaultFontSize = 24.0f;
    static constexpr float kFallbackFontSize = 24.0f;

    // An empty label in the default system font at kDefaultFontSize.
    static Label* create();
    static Label* createWithBMFont(const std::string& fntPath, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::Left, int maxLineWidth = 0);
    // `font` is a family name ("" for the default) or a ".ttf"/".otf" resource path.
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float size,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::Left,
                                       TextVAlignment vAlignment = TextVAlignment::Top);
    static Label* createWithTTF(const std::string& text, const std::string& ttfPath, float size,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::Left);

    // ---- text
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Lines of text: for bitmap fonts after breaking and wrapping, for system
    // fonts the lines between "\n" (the rasterizer's wrapping is not counted);
    // 0 for empty text.
    int getStringNumLines() const { return lineCount_; }

    // ---- font
    // Switches to a bitmap font; false (font unchanged, logged) when it cannot be loaded.
    bool setBMFontFilePath(const std::string& fntPath);
    const std::string& getBMFontFilePath() const;
    BitmapFont* getBitmapFont() const { return bmFont_.get(); }
    bool isBitmapFont() const { return bmFont_ != nullptr; }
    // Switches to a system font (family name or .ttf path).
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return systemFont_; }
    // Points; a size of 0 or less is ignored.
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return systemFontSize_; }

    // ---- look and layout
    // Multiplies with the node's colour and opacity.
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }
    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, vAlignment_); }
    void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(hAlignment_, vAlignment); }
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }
    // The box the text is laid out in (points); zero width: no box.
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    // Wrap width in points when no dimensions are set; 0: no wrapping.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    // Extra points between lines of a bitmap font (system fonts use their own).
    void setLineSpacing(float spacing);
    float getLineSpacing() const { return lineSpacing_; }

    // Straight alpha blending by default.
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    // The quads of a bitmap-font label in node space, drawQuad corner order; for
    // tests and effects that need the glyph positions.
    struct GlyphQuad {
        char32_t id = 0;
        int page = 0;
        Vec2 position[4];
        Vec2 uv[4];
    };
    const std::vector<GlyphQuad>& getGlyphQuads() const { return quads_; }
    // The rendered text of a system-font label (rendering it now if it is due);
    // null for bitmap fonts and empty text.
    Texture2D* getRenderedTexture();
    // How many times the system-font text was rendered; tests use it.
    int getRenderCount() const { return renderCount_; }

    void draw(Renderer* renderer, const VisitState& self) override;

protected:
    ENGINE_ALLOW_CREATE;
    Label();
    bool init() override;

private:
    // What a system-font rendering depends on; another value renders again.
    struct RenderKey {
        std::string text;
        std::string font;
        float size = 0.0f;
        int maxWidth = 0;
        TextHAlignment align = TextHAlignment::Left;
        bool operator==(const RenderKey&) const = default;
    };

    void relayout();
    void layoutBitmap();
    void layoutSystem();
    float wrapWidth() const;
    bool useFallbackFor(const std::string& font);

    std::string text_;
    RefPtr<BitmapFont> bmFont_;
    std::string systemFont_;
    float systemFontSize_ = kDefaultFontSize;
    Color4B textColor_ = Color4B::WHITE;
    TextHAlignment hAlignment_ = TextHAlignment::Left;
    TextVAlignment vAlignment_ = TextVAlignment::Top;
    Size dimensions_;
    float maxLineWidth_ = 0.0f;
    float lineSpacing_ = 0.0f;
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    int lineCount_ = 0;

    // bitmap font layout
    std::vector<GlyphQuad> quads_;
    // system font: the measured text, where it sits, and the rendered texture
    Size textSize_;
    Vec2 textOrigin_;
    RenderKey renderedKey_;
    RefPtr<Texture2D> rendered_;
    int renderCount_ = 0;
};

}  // namespace engine
