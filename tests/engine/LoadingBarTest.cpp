/*
 * Checks that a loading bar shows a share of its picture by cutting the quad and its texture
 * coordinates together, so the picture is never stretched. The fixture registers a whole and a
 * trimmed frame in the shared frame cache, and the bars find them by name. A test creates a bar,
 * sets its state, then visits the scene with a recording renderer and compares the extent of the
 * recorded quad in both position and texture space.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "SceneFixture.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/ui/LoadingBar.h"

namespace {

using engine::LoadingBar;
using engine::TextureResType;
using engine::Vertex;

// Keeps the corners of every quad drawn.
class QuadRecorder : public engine::Renderer {
public:
    void beginFrame(const engine::Color4B&) override {}
    void endFrame() override {}
    void drawTriangles(const engine::Texture2D*, const Vertex* v, int n, const engine::BlendFunc&) override {
        // The vertices are copied because the tests look at them after the visit has ended.
        quads.emplace_back(v, v + n);
    }
    void beginStencil() override {}
    void beginClippedContent(float, bool) override {}
    void endClip() override {}
    std::vector<std::vector<Vertex>> quads;
};

struct Extent {
    float x0, x1, u0, u1;
};

Extent extentOf(const std::vector<Vertex>& quad) {
    // The limits start inverted, so the first vertex replaces all four of them.
    Extent e{1e9f, -1e9f, 1e9f, -1e9f};
    for (const Vertex& v : quad) {
        e.x0 = std::min(e.x0, v.position.x);
        e.x1 = std::max(e.x1, v.position.x);
        e.u0 = std::min(e.u0, v.uv.x);
        e.u1 = std::max(e.u1, v.uv.x);
    }
    return e;
}

// "bar.png": a whole 200 x 20 picture. "bar_trimmed.png": the same box with only
// its middle 100 points kept by the packer (x 50..150 of the box).
class LoadingBarTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        auto* cache = engine::SpriteFrameCache::getInstance();
        // Four bytes for each of the 200 x 20 pixels, all 255, giving a plain white opaque
        // picture.
        texture = engine::Texture2D::createFromPixels(200, 20, std::vector<uint8_t>(200 * 20 * 4, 255));
        cache->addSpriteFrame(engine::SpriteFrame::create(texture.get(), engine::Rect(0, 0, 200, 20)),
                              "bar.png");
        // The frame takes 100 x 20 from the texture but reports an original size of 200 x 20. With
        // a zero offset the kept part sits in the middle, leaving (200 - 100) / 2 = 50 empty
        // points on either side.
        cache->addSpriteFrame(engine::SpriteFrame::create(texture.get(), engine::Rect(0, 0, 100, 20), false,
                                                          {0, 0}, engine::Size(200, 20)),
                              "bar_trimmed.png");
    }
    void TearDown() override {
        // The cache is a singleton that outlives the test, so the names are taken out again before
        // the next test registers its own frames.
        engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("bar.png");
        engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("bar_trimmed.png");
        SceneFixture::TearDown();
    }
    // A bar whose node space is the world (its lower-left corner at the origin).
    LoadingBar* bar(const char* picture, float percent) {
        LoadingBar* b = LoadingBar::create(picture, TextureResType::Plist, percent);
        // Half of the 200 x 20 size, which brings the lower-left corner to the origin when the
        // anchor is in the centre.
        b->setPosition(100, 10);
        scene->addChild(b);
        return b;
    }
    std::vector<std::vector<Vertex>> draw() {
        QuadRecorder rec;
        scene->visit(&rec, engine::VisitState{});
        return rec.quads;
    }
    engine::RefPtr<engine::Texture2D> texture;
};

TEST_F(LoadingBarTest, PercentIsClampedToZeroToHundred) {
    struct Case {
        float set, get;
    };
    // NaN fails every comparison, so a plain clamp would let it through; the bar has to turn it
    // into 0.
    const Case cases[] = {{-5, 0},    {0, 0},     {42.5f, 42.5f},
                          {100, 100}, {150, 100}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    LoadingBar* b = bar("bar.png", 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        b->setPercent(c.set);
        EXPECT_FLOAT_EQ(b->getPercent(), c.get);
    }
    EXPECT_FLOAT_EQ(LoadingBar::create("bar.png", TextureResType::Plist, 250)->getPercent(), 100);
    // The content size is that of the full picture, whatever percentage was set last.
    EXPECT_EQ(b->getContentSize(), engine::Size(200, 20));
}

TEST_F(LoadingBarTest, ShowsTheGivenShareOfThePictureCutNotSqueezed) {
    struct Case {
        const char* picture;
        LoadingBar::Direction direction;
        float percent;
        bool drawn;
        Extent expected;
    };
    using D = LoadingBar::Direction;
    // The share is measured on the untrimmed 200 point box and then limited to the kept pixels.
    // For the trimmed picture 25 percent ends at x 50, just where the pixels begin, so nothing is
    // drawn. From the right, 50 percent covers 100..200, of which 100..150 has pixels, and u
    // starts at (100 - 50) / 200 = 0.25. At 90 percent the cut at 180 lies beyond the pixels, so
    // the kept part shows whole.
    const Case cases[] = {
        {"bar.png", D::Left, 25, true, {0, 50, 0, 0.25f}},
        {"bar.png", D::Right, 25, true, {150, 200, 0.75f, 1}},
        {"bar.png", D::Left, 100, true, {0, 200, 0, 1}},
        {"bar.png", D::Left, 0, false, {}},
        // Trimmed: the kept middle is 50..150 of the box, 0..0.5 of the texture.
        {"bar_trimmed.png", D::Left, 25, false, {}},
        {"bar_trimmed.png", D::Left, 50, true, {50, 100, 0, 0.25f}},
        {"bar_trimmed.png", D::Right, 50, true, {100, 150, 0.25f, 0.5f}},
        {"bar_trimmed.png", D::Left, 90, true, {50, 150, 0, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture << " " << int(c.direction) << " " << c.percent);
        LoadingBar* b = bar(c.picture, c.percent);
        b->setDirection(c.direction);
        const auto quads = draw();
        // An assertion rather than an expectation, since quads[0] below needs an element to exist.
        ASSERT_EQ(quads.size(), c.drawn ? 1u : 0u);
        if (c.drawn) {
            const Extent e = extentOf(quads[0]);
            EXPECT_NEAR(e.x0, c.expected.x0, 1e-3f);
            EXPECT_NEAR(e.x1, c.expected.x1, 1e-3f);
            EXPECT_NEAR(e.u0, c.expected.u0, 1e-5f);
            EXPECT_NEAR(e.u1, c.expected.u1, 1e-5f);
            // The cut is horizontal only, so each vertex stays on the bottom or top edge of the 20
            // point high box.
            for (const Vertex& v : quads[0]) EXPECT_TRUE(v.position.y == 0.0f || v.position.y == 20.0f);
        }
        // Left in the scene, this bar would add its own quad to the next case's drawing.
        b->removeFromParent();
    }
}

TEST_F(LoadingBarTest, DrawsWithTheNodesColourAndOpacity) {
    LoadingBar* b = bar("bar.png", 60);
    b->setColor(engine::Color3B(255, 0, 0));
    b->setOpacity(100);
    const auto quads = draw();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0][0].color, engine::Color4B(255, 0, 0, 100));
}

}  // namespace
