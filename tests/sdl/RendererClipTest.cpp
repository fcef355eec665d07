// The renderers' own contract, driven directly: stencil clipping (plain,
// inverted, alpha-tested, nested), texture uploads that follow the texture's
// version, textures without pixels, and the exact-fit stretch of the design area.
// Every case runs on the GL ES 2 renderer and on the software fallback.
#include <vector>

#include "SdlTestSupport.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "engine/backend/sdl/GlesRenderer.h"

namespace {

using engine::Color4B;
using engine::Renderer;
using engine::Texture2D;
using engine::Vertex;
using sdl_testing::Rgb;

// The colour handed to beginFrame and the colour expected where nothing was drawn: change both
// together, along with the blended value of 133 below, which is worked out from the 10.
const Color4B kClear{10, 10, 10, 255};
const Rgb kClearRgb{10, 10, 10};

// Corners go lower left, lower right, upper left, upper right, with y pointing up. The second
// texture coordinate is 1 at y0 and 0 at y1, so the first row of pixels lands at the top of the
// quad.
void quad(Renderer* r, float x0, float y0, float x1, float y1, Color4B c, const Texture2D* tex = nullptr,
          engine::BlendFunc blend = engine::BlendFunc::ALPHA_NON_PREMULTIPLIED) {
    const Vertex v[4] = {
        {{x0, y0}, c, {0, 1}}, {{x1, y0}, c, {1, 1}}, {{x0, y1}, c, {0, 0}}, {{x1, y1}, c, {1, 0}}};
    r->drawQuad(tex, v, blend);
}

// Fills the whole 1280 x 720 design area, so that the clip alone decides where the colour shows.
void cover(Renderer* r, Color4B c) { quad(r, 0, 0, 1280, 720, c); }

// A texture whose left half is opaque white and whose right half is fully transparent.
Texture2D* halfTransparent() {
    const int w = 64, h = 64;
    // Everything starts as opaque white and the loop clears only the alpha byte of columns 32 to
    // 63. Both halves keep the same colour, so a stencil can tell them apart by alpha alone.
    std::vector<uint8_t> px(size_t(w) * h * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x) px[(size_t(y) * w + x) * 4 + 3] = 0;
    return Texture2D::createFromPixels(w, h, std::move(px));
}

Texture2D* solid(uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> px(16 * 16 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = 255;
    }
    return Texture2D::createFromPixels(16, 16, std::move(px));
}

class RendererClipTest : public sdl_testing::OffscreenFixture {
protected:
    Renderer* r() const { return window->getRenderer(); }
    void begin() { r()->beginFrame(kClear); }
    // Must run before pixel() is asked about a frame, since it fills the buffer the checks read. A
    // failed ASSERT here leaves only this helper, and the calling test carries on.
    void end() {
        r()->endFrame();
        ASSERT_TRUE(window->readPixels(&pixels, &width, &height));
    }
};

TEST_P(RendererClipTest, ContentShowsOnlyInsideTheStencilOrOnlyOutsideWhenInverted) {
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "inverted" : "plain");
        begin();
        r()->beginStencil();
        // Drawn between beginStencil and beginClippedContent, the quad shapes the mask and leaves
        // no colour: the inverted case expects the clear colour at (200, 200), not white.
        quad(r(), 100, 100, 300, 300, Color4B::WHITE);
        r()->beginClippedContent(1.0f, inverted);
        cover(r(), {0, 0, 255, 255});
        r()->endClip();
        end();
        const Rgb blue{0, 0, 255};
        EXPECT_TRUE(sdl_testing::near(pixel(200, 200), inverted ? kClearRgb : blue));
        EXPECT_TRUE(sdl_testing::near(pixel(400, 400), inverted ? blue : kClearRgb));
        EXPECT_TRUE(sdl_testing::near(pixel(50, 200), inverted ? blue : kClearRgb));
    }
}

TEST_P(RendererClipTest, AlphaThresholdDecidesWhichStencilPixelsCount) {
    struct Case {
        // The quad spans x 100 to 500, so its texture turns transparent at x = 300. A threshold of
        // 0 still rejects pixels of alpha 0, while 1 turns the alpha test off and lets the whole
        // quad count.
        float threshold;
        bool rightHalfOpen;  // the stencil's transparent half
    } cases[] = {{0.5f, false}, {0.0f, false}, {1.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        begin();
        r()->beginStencil();
        quad(r(), 100, 100, 500, 300, Color4B::WHITE, halfTransparent());
        r()->beginClippedContent(c.threshold, false);
        cover(r(), {255, 255, 0, 255});
        r()->endClip();
        end();
        const Rgb yellow{255, 255, 0};
        EXPECT_TRUE(sdl_testing::near(pixel(200, 200), yellow)) << "opaque half";
        EXPECT_TRUE(sdl_testing::near(pixel(400, 200), c.rightHalfOpen ? yellow : kClearRgb))
            << "transparent half";
        EXPECT_TRUE(sdl_testing::near(pixel(600, 200), kClearRgb)) << "outside the stencil";
    }
}

TEST_P(RendererClipTest, NestedClipsIntersectAndEachEndRestoresItsParent) {
    begin();
    r()->beginStencil();
    quad(r(), 100, 100, 500, 500, Color4B::WHITE);  // A
    r()->beginClippedContent(1.0f, false);
    cover(r(), {0, 255, 0, 255});  // green inside A

    // Opened while A's clip is still active, so B's content is limited to the overlap, 300 to 500
    // on both axes.
    r()->beginStencil();
    quad(r(), 300, 300, 700, 700, Color4B::WHITE);  // B
    r()->beginClippedContent(1.0f, false);
    cover(r(), {255, 0, 0, 255});  // red inside A and B
    r()->endClip();

    // Reaches past both clips on purpose: blue at (200, 200), outside B, shows that the inner clip
    // is gone, and the clear colour at (50, 50) shows that A's still holds.
    quad(r(), 0, 0, 250, 250, {0, 0, 255, 255});  // back in A only
    r()->endClip();
    quad(r(), 900, 100, 1000, 200, Color4B::WHITE);  // not clipped at all
    end();

    EXPECT_TRUE(sdl_testing::near(pixel(400, 400), {255, 0, 0})) << "A and B";
    EXPECT_TRUE(sdl_testing::near(pixel(150, 450), {0, 255, 0})) << "A only";
    EXPECT_TRUE(sdl_testing::near(pixel(200, 200), {0, 0, 255})) << "drawn after the inner clip closed";
    EXPECT_TRUE(sdl_testing::near(pixel(50, 50), kClearRgb)) << "outside A";
    EXPECT_TRUE(sdl_testing::near(pixel(600, 600), kClearRgb)) << "B only";
    EXPECT_TRUE(sdl_testing::near(pixel(950, 150), {255, 255, 255})) << "after every clip closed";
}

TEST_P(RendererClipTest, InvertedClipInsidePlainClipCutsAHoleInIt) {
    // The tutorial veil: dark everywhere in the board area except a hole.
    begin();
    r()->beginStencil();
    quad(r(), 100, 100, 500, 500, Color4B::WHITE);
    r()->beginClippedContent(1.0f, false);
    r()->beginStencil();
    quad(r(), 200, 200, 300, 300, Color4B::WHITE);
    // Inverting applies only within the parent's area: (700, 700) lies outside the inner square
    // too, yet has to stay clear because the outer clip excludes it.
    r()->beginClippedContent(1.0f, true);
    cover(r(), {200, 0, 200, 255});
    r()->endClip();
    r()->endClip();
    end();
    EXPECT_TRUE(sdl_testing::near(pixel(400, 400), {200, 0, 200}));
    EXPECT_TRUE(sdl_testing::near(pixel(250, 250), kClearRgb)) << "the hole";
    EXPECT_TRUE(sdl_testing::near(pixel(700, 700), kClearRgb)) << "outside the outer clip";
}

TEST_P(RendererClipTest, ChangedPixelsAreUploadedAgainAndEmptyTexturesDrawNothing) {
    Texture2D* tex = solid(255, 0, 0);
    // The same texture object is drawn in two frames, so the test holds a reference to it in
    // between.
    engine::RefPtr<Texture2D> keep(tex);
    begin();
    quad(r(), 100, 100, 200, 200, Color4B::WHITE, tex);
    // The first frame has to be finished with the red pixels, or the second would not show that a
    // texture already drawn is refreshed.
    end();
    EXPECT_TRUE(sdl_testing::near(pixel(150, 150), {255, 0, 0}));

    std::vector<uint8_t> blue(16 * 16 * 4, 0);
    // Starts at byte 2 of each pixel and sets blue and alpha, leaving red and green at 0.
    for (size_t i = 2; i < blue.size(); i += 4) blue[i] = blue[i + 1] = 255;
    ASSERT_TRUE(tex->setPixels(16, 16, std::move(blue)));
    begin();
    quad(r(), 100, 100, 200, 200, Color4B::WHITE, tex);
    // Has a size of 16 x 16 but an empty pixel buffer; it must not fall back to a plain white
    // quad.
    quad(r(), 300, 100, 400, 200, Color4B::WHITE, Texture2D::createFromPixels(16, 16, {}));
    end();
    EXPECT_TRUE(sdl_testing::near(pixel(150, 150), {0, 0, 255})) << "the new pixels";
    EXPECT_TRUE(sdl_testing::near(pixel(350, 150), kClearRgb)) << "a texture without pixels";
}

TEST_P(RendererClipTest, TintAndBlendFunctions) {
    begin();
    quad(r(), 100, 100, 300, 300, {200, 0, 0, 255});
    // Adds to the red beneath, giving (200, 0, 255); ordinary blending of this opaque blue would
    // have left (0, 0, 255).
    quad(r(), 100, 100, 300, 300, {0, 0, 255, 255}, nullptr, engine::BlendFunc::ADDITIVE);
    // Each channel becomes 255 x 128/255 + 10 x 127/255, about 133.
    quad(r(), 400, 100, 600, 300, {255, 255, 255, 128});  // half-transparent white over the clear colour
    quad(r(), 700, 100, 900, 300, {0, 255, 0, 255}, solid(255, 255, 255));  // texture times vertex colour
    end();
    EXPECT_TRUE(sdl_testing::near(pixel(200, 200), {200, 0, 255})) << "additive";
    EXPECT_TRUE(sdl_testing::near(pixel(500, 200), {133, 133, 133})) << "straight alpha";
    EXPECT_TRUE(sdl_testing::near(pixel(800, 200), {0, 255, 0})) << "tinted texture";
}

TEST_P(RendererClipTest, DesignAreaIsStretchedExactlyOntoAWindowOfAnotherShape) {
    // Closes the window opened by the fixture before opening one of another shape. The framework
    // calls TearDown again after the test, so it has to bear running twice.
    TearDown();
    openWindow(960, 480, GetParam() == sdl_testing::Backend::Software);
    ASSERT_EQ(window->getPixelWidth(), 960);
    ASSERT_EQ(window->getPixelHeight(), 480);
    begin();
    // The axes scale differently, x by 960/1280 = 0.75 and y by 480/720 = 2/3, so this quad covers
    // 480 x 240 framebuffer pixels.
    quad(r(), 0, 0, 640, 360, {255, 0, 0, 255});  // the lower-left quarter of the design area
    // 100 x 100 design points, transparent: filled all the same; and 30 x 20 of
    // another on the screen, in the corner.
    quad(r(), 1000, 600, 1100, 700, {0, 0, 0, 0});
    // Only the part up to x = 1280 and y = 720 counts as filled.
    quad(r(), 1250, 700, 1350, 800, {0, 0, 0, 0});
    end();
    ASSERT_EQ(width, 960);
    ASSERT_EQ(height, 480);
    if (auto* gles = dynamic_cast<engine::GlesRenderer*>(r())) {
        // Framebuffer pixels: the quarter, 75 x 66.7 of the small quad and 22.5 x 13.3
        // of the one in the corner.
        EXPECT_NEAR(gles->stats().pixelsFilled, 480.0 * 240.0 + 75.0 * 200.0 / 3.0 + 22.5 * 40.0 / 3.0, 0.5);
        // The three quads share a blend function and have no texture, so they go out as one batch.
        EXPECT_EQ(gles->stats().drawCalls, 1);
    } else {
        EXPECT_EQ(GetParam(), sdl_testing::Backend::Software)
            << "the GL ES window draws through GlesRenderer";
    }
    // Indexes framebuffer pixels directly, with row 0 at the top, so the red quarter occupies
    // columns 0 to 479 and rows 240 to 479. The points below sit about 10 pixels either side of
    // its right and upper edges.
    auto raw = [&](int x, int y) {
        const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return Rgb{p[0], p[1], p[2]};
    };
    EXPECT_TRUE(sdl_testing::near(raw(10, 470), {255, 0, 0})) << "bottom left";
    EXPECT_TRUE(sdl_testing::near(raw(470, 250), {255, 0, 0})) << "just inside the quarter";
    EXPECT_TRUE(sdl_testing::near(raw(490, 250), kClearRgb)) << "just right of it";
    EXPECT_TRUE(sdl_testing::near(raw(470, 230), kClearRgb)) << "just above it";
}

INSTANTIATE_TEST_SUITE_P(Renderers, RendererClipTest,
                         ::testing::Values(sdl_testing::Backend::Gles, sdl_testing::Backend::Software),
                         sdl_testing::backendName);

}  // namespace
