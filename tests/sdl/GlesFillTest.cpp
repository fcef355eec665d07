// What the GL ES 2 renderer leaves out of a frame without changing its picture:
// everything under a single opaque quad that covers the screen (the colour
// clear included), and blending where the pixels drawn are opaque. Told by the
// renderer's fill counts and by the picture read back.
#include <vector>

#include "SdlTestSupport.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Texture2D.h"
#include "engine/backend/sdl/GlesRenderer.h"

namespace {

using engine::BlendFunc;
using engine::Color4B;
using engine::Texture2D;
using engine::Vertex;
using sdl_testing::Rgb;

constexpr double kScreen = 1280.0 * 720.0;

// A texture of 64 x 64 whose left half is opaque `colour` and whose right half is transparent.
Texture2D* halfOpaque(Color4B colour) {
    std::vector<uint8_t> px(64 * 64 * 4, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = &px[(size_t(y) * 64 + size_t(x)) * 4];
            p[0] = colour.r;
            p[1] = colour.g;
            p[2] = colour.b;
            p[3] = 255;
        }
    return Texture2D::createFromPixels(64, 64, std::move(px));
}

class GlesFillTest : public sdl_testing::OffscreenFixture {
protected:
    engine::GlesRenderer* gles() const { return window->getGlesRenderer(); }
    void begin() { gles()->beginFrame({10, 10, 10, 255}); }
    void end() {
        gles()->endFrame();
        ASSERT_TRUE(window->readPixels(&pixels, &width, &height));
    }
    // A quad from (x0, y0) to (x1, y1) showing texture columns u0..u1 (all rows).
    void quad(float x0, float y0, float x1, float y1, Color4B c, const Texture2D* tex = nullptr, float u0 = 0,
              float u1 = 1, BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED) {
        const Vertex v[4] = {
            {{x0, y0}, c, {u0, 1}}, {{x1, y0}, c, {u1, 1}}, {{x0, y1}, c, {u0, 0}}, {{x1, y1}, c, {u1, 0}}};
        gles()->drawQuad(tex, v, blend);
    }
};

TEST_P(GlesFillTest, AnOpaqueQuadOverTheWholeScreenHidesWhatCameBefore) {
    engine::RefPtr<Texture2D> backdrop(halfOpaque({0, 0, 200, 255}));
    struct Case {
        const char* what;
        float x0, y0, x1, y1;
        Color4B colour;
        const Texture2D* texture;
        float u1;
        bool hides;
    };
    const Case cases[] = {
        {"solid colour over the screen", 0, 0, 1280, 720, {0, 0, 200, 255}, nullptr, 1, true},
        {"opaque texels stretched past the edges", -50, -50, 1330, 770, Color4B::WHITE, backdrop.get(), 0.25f,
         true},
        {"a translucent colour", 0, 0, 1280, 720, {0, 0, 200, 254}, nullptr, 1, false},
        {"texels whose filtering reaches transparent ones", 0, 0, 1280, 720, Color4B::WHITE, backdrop.get(),
         0.5f, false},
        {"a quad a pixel short of the right edge", 0, 0, 1279, 720, {0, 0, 200, 255}, nullptr, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        begin();
        quad(100, 100, 300, 300, {200, 0, 0, 255});  // 40,000 pixels under the backdrop
        quad(c.x0, c.y0, c.x1, c.y1, c.colour, c.texture, 0, c.u1);
        end();
        const auto& stats = gles()->stats();
        const double covered = (std::min(c.x1, 1280.0f) - std::max(c.x0, 0.0f)) *
                               (std::min(c.y1, 720.0f) - std::max(c.y0, 0.0f));
        if (c.hides) {
            EXPECT_NEAR(stats.pixelsFilled, kScreen, 1.0) << "the backdrop alone";
            EXPECT_EQ(stats.pixelsCleared, 0.0) << "not even the clear";
            EXPECT_NEAR(stats.pixelsBlended, 0.0, 1.0);
            EXPECT_EQ(stats.drawCalls, 1);
            EXPECT_TRUE(sdl_testing::near(pixel(200, 200), {0, 0, 200}));
        } else {
            EXPECT_NEAR(stats.pixelsFilled, 40000.0 + covered, 1.0) << "both quads";
            EXPECT_EQ(stats.pixelsCleared, kScreen);
        }
    }
    // What shows where the backdrop does not hide it: the red quad through a
    // translucent colour, the clear colour past a quad a pixel short.
    begin();
    quad(100, 100, 300, 300, {200, 0, 0, 255});
    quad(0, 0, 1280, 720, {0, 0, 200, 128});
    end();
    EXPECT_TRUE(sdl_testing::near(pixel(200, 200), {100, 0, 100}));
}

TEST_P(GlesFillTest, OnlyOpaquePixelsWithAnOverBlendAreDrawnWithoutBlending) {
    engine::RefPtr<Texture2D> tex(halfOpaque({0, 180, 0, 255}));
    struct Case {
        const char* what;
        Color4B colour;
        float u1;
        BlendFunc blend;
        bool blended;
    };
    const Case cases[] = {
        {"opaque texels, straight alpha", Color4B::WHITE, 0.25f, BlendFunc::ALPHA_NON_PREMULTIPLIED, false},
        {"opaque texels, premultiplied alpha", Color4B::WHITE, 0.25f, BlendFunc::ALPHA_PREMULTIPLIED, false},
        {"the last opaque column, which filtering mixes with the next", Color4B::WHITE, 0.5f,
         BlendFunc::ALPHA_NON_PREMULTIPLIED, true},
        {"a translucent tint", {255, 255, 255, 200}, 0.25f, BlendFunc::ALPHA_NON_PREMULTIPLIED, true},
        {"additive", Color4B::WHITE, 0.25f, BlendFunc::ADDITIVE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        begin();
        quad(500, 300, 600, 400, {200, 0, 0, 255});  // under the right half of the textured quad
        quad(400, 300, 600, 400, c.colour, tex.get(), 0, c.u1, c.blend);
        end();
        const auto& stats = gles()->stats();
        EXPECT_NEAR(stats.pixelsBlended, c.blended ? 20000.0 : 0.0, 1.0);
        if (!c.blended) {
            EXPECT_TRUE(sdl_testing::near(pixel(550, 350), {0, 180, 0}));
        }
    }
}

TEST_P(GlesFillTest, AHeldDrawKeepsThePixelsItWasDrawnWith) {
    engine::RefPtr<Texture2D> tex(halfOpaque({255, 0, 0, 255}));
    begin();
    quad(100, 100, 200, 200, Color4B::WHITE, tex.get(), 0, 0.25f);
    ASSERT_TRUE(tex->setPixels(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255)));  // all white now
    quad(300, 100, 400, 200, Color4B::WHITE, tex.get(), 0, 0.25f);
    end();
    EXPECT_TRUE(sdl_testing::near(pixel(150, 150), {255, 0, 0})) << "drawn before the change";
    EXPECT_TRUE(sdl_testing::near(pixel(350, 150), {255, 255, 255})) << "drawn after it";
}

TEST_P(GlesFillTest, DrawsJoinAnEarlierBatchOnlyPastDrawsTheyDoNotOverlap) {
    engine::RefPtr<Texture2D> red(halfOpaque({255, 0, 0, 255}));
    engine::RefPtr<Texture2D> green(halfOpaque({0, 255, 0, 255}));
    const Color4B half{255, 255, 255, 128};  // blended, so that order would show where they overlap
    // A checkerboard of two pictures, cell by cell, edges touching: two batches.
    begin();
    for (int i = 0; i < 8; ++i)
        quad(100.0f + 50.0f * float(i), 100, 150.0f + 50.0f * float(i), 150, half,
             i % 2 ? green.get() : red.get(), 0, 0.25f);
    end();
    EXPECT_EQ(gles()->stats().drawCalls, 2);
    EXPECT_TRUE(sdl_testing::near(pixel(125, 125), {133, 5, 5})) << "red over the clear";
    EXPECT_TRUE(sdl_testing::near(pixel(175, 125), {5, 133, 5})) << "green over the clear";

    // Red, green over it, red over both: the last red may not join the first.
    begin();
    quad(100, 300, 300, 500, half, red.get(), 0, 0.25f);
    quad(200, 300, 400, 500, half, green.get(), 0, 0.25f);
    quad(250, 300, 450, 500, half, red.get(), 0, 0.25f);
    end();
    EXPECT_EQ(gles()->stats().drawCalls, 3);
    // Where all three lie: red over (green over (red over the clear)).
    EXPECT_TRUE(sdl_testing::near(pixel(275, 400), {161, 66, 3}));

    // An opaque red quad, green beside it, a translucent red beside both: the last
    // red overlaps nothing, but joining the opaque batch would blend it too.
    begin();
    quad(100, 300, 300, 500, Color4B::WHITE, red.get(), 0, 0.25f);
    quad(400, 300, 500, 400, half, green.get(), 0, 0.25f);
    quad(600, 300, 700, 400, half, red.get(), 0, 0.25f);
    end();
    EXPECT_EQ(gles()->stats().drawCalls, 3);
    EXPECT_NEAR(gles()->stats().pixelsBlended, 20000.0, 1.0) << "only the two translucent quads blend";
    EXPECT_TRUE(sdl_testing::near(pixel(200, 400), {255, 0, 0}));
    EXPECT_TRUE(sdl_testing::near(pixel(650, 350), {133, 5, 5}));
}

TEST_P(GlesFillTest, AnIdleTextureLetsGoOfItsGpuCopyAndComesBackWhenDrawnAgain) {
    engine::RefPtr<Texture2D> file(Texture2D::createFromFile("match/images/board/wall_3.png"));
    ASSERT_TRUE(file);
    engine::RefPtr<Texture2D> made(halfOpaque({0, 0, 255, 255}));
    auto draw = [&] {
        begin();
        quad(0, 0, 200, 200, Color4B::WHITE, file.get(), 0, 0.1f);
        quad(300, 0, 500, 200, Color4B::WHITE, made.get(), 0, 0.25f);
        end();
    };
    draw();
    const Rgb fileColour = pixel(100, 100);
    double released = 0;
    uint64_t frames = 0;
    while (released == 0 && frames < 2 * engine::GlesRenderer::kIdleFrames) {
        begin();
        end();
        released = gles()->stats().textureBytesReleased;
        ++frames;
    }
    EXPECT_GT(released, 0.0);
    EXPECT_GE(frames, engine::GlesRenderer::kIdleFrames) << "let go only once idle";
    draw();
    EXPECT_EQ(gles()->stats().textureUploads, 2);
    EXPECT_TRUE(sdl_testing::near(pixel(100, 100), fileColour, 0)) << "the file decoded again";
    EXPECT_TRUE(sdl_testing::near(pixel(400, 100), {0, 0, 255}, 0)) << "the pixels made in memory";
}

TEST_P(GlesFillTest, ASceneCoveredByAPushedOneLetsGoOfWhatOnlyItDrew) {
    engine::Director* director = engine::Director::getInstance();
    engine::RefPtr<Texture2D> under(halfOpaque({255, 0, 0, 255}));
    engine::RefPtr<Texture2D> both(halfOpaque({0, 0, 255, 255}));
    double released = 0;
    auto draw = [&](bool withUnder) {
        begin();
        if (withUnder) quad(0, 0, 200, 200, Color4B::WHITE, under.get(), 0, 0.25f);
        quad(300, 0, 500, 200, Color4B::WHITE, both.get(), 0, 0.25f);
        end();
        released += gles()->stats().textureBytesReleased;
    };
    director->mainLoop();  // the fixture's scene runs
    draw(true);
    // The first scene covers nothing: what it has not drawn lately stays.
    for (uint64_t i = 0; i <= engine::GlesRenderer::kCoveredSceneFrames; ++i) draw(false);
    EXPECT_EQ(released, 0.0);

    director->pushScene(engine::Scene::create());
    director->mainLoop();
    for (uint64_t i = 0; i <= engine::GlesRenderer::kCoveredSceneFrames; ++i) draw(false);
    EXPECT_EQ(released, 64.0 * 64.0 * 4.0) << "the covered scene's texture only";
    int resident = 0;
    EXPECT_EQ(gles()->residentTextureBytes(&resident), 64.0 * 64.0 * 4.0);
    EXPECT_EQ(resident, 1);
    draw(true);
    EXPECT_EQ(gles()->stats().textureUploads, 1);
    EXPECT_TRUE(sdl_testing::near(pixel(100, 100), {255, 0, 0}, 0)) << "uploaded again when drawn";
    EXPECT_TRUE(sdl_testing::near(pixel(400, 100), {0, 0, 255}, 0));
}

INSTANTIATE_TEST_SUITE_P(Renderers, GlesFillTest, ::testing::Values(sdl_testing::Backend::Gles),
                         sdl_testing::backendName);

}  // namespace
