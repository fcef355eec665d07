/*
 * Draws sprites into a recording renderer and checks what comes out: quad corners, UVs, colours,
 * blend mode and texture. A sprite takes its picture from a cached frame, a file or a texture, and
 * shows a placeholder when what it was asked for is missing. In SpriteTest the fixture loads the
 * atlas, and drawOnce visits a node tree and hands back the recorded calls. The last test goes
 * through the director and a running scene instead. Caches and search roots are shared by the
 * whole process, so they are cleaned up after use.
 */
#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <functional>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrameCache.h"

namespace {

using testing_support::LogCapture;
using testing_support::RecordingRenderer;

using engine::Color3B;
using engine::Color4B;
using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::Vec2;
using engine::Vertex;

// Keeps every draw call so that tests can look at corners, UVs and colours.

// What the page shows at a UV, nudged a little towards the middle of the quad so
// that a corner samples the pixel inside it.
Color4B sample(const engine::Texture2D& texture, const Vec2& uv, const Vec2& middle) {
    // A corner UV lies on the edge between two pixels. The top-right corner of plain.png is (0.25,
    // 0) and its middle is (0.125, 0.125). Unmoved, x would be 16, the first pixel of the
    // neighbouring frame; a tenth of the way in, u is 0.2375 and x is int(15.2) = 15.
    const Vec2 p = Vec2::lerp(uv, middle, 0.1f);
    const int x = int(p.x * float(texture.getPixelsWide()));
    const int y = int(p.y * float(texture.getPixelsHigh()));
    const auto& px = texture.getPixels();
    // Rows are stored top first with four bytes per pixel, so a v that grows downward maps
    // straight to a row.
    const size_t i = (size_t(y) * size_t(texture.getPixelsWide()) + size_t(x)) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

// The colours the fixture atlas paints in each corner of every upright picture.
const Color4B kTopLeft{255, 0, 0, 255};
const Color4B kTopRight{0, 255, 0, 255};
const Color4B kBottomLeft{0, 0, 255, 255};
const Color4B kBottomRight{255, 255, 0, 255};

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoots_ = engine::FileUtils::getInstance()->getSearchRoots();
        engine::FileUtils::getInstance()->setSearchRoots({GLIMMERBY_FIXTURE_DIR "/engine"});
        // If the atlas does not load, this fatal check skips the test body, while TearDown still
        // runs and restores the roots.
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheets/atlas.plist"));
    }
    void TearDown() override {
        engine::SpriteFrameCache::getInstance()->removeAll();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setSearchRoots(savedRoots_);
        // What the tests created outside a running frame is freed here, as a frame would.
        engine::ReleasePool::getInstance()->clear();
    }

    // Draws a node tree once and returns the calls.
    std::vector<RecordingRenderer::Call> drawOnce(engine::Node* node) {
        // Clearing first lets a test draw the same tree again and count only the new calls.
        renderer.calls.clear();
        // The default VisitState adds no transform or tint from above, so the node is drawn as the
        // root of its tree.
        node->visit(&renderer, engine::VisitState{});
        return renderer.calls;
    }

    RecordingRenderer renderer;

private:
    std::vector<std::string> savedRoots_;
};

// Each case gives the place of the quad and the fixture colour expected at its corners. The
// content size is that of the whole untrimmed picture, while the quad covers only the kept part,
// and flipping changes the second but not the first.
TEST_F(SpriteTest, QuadsShowTheUprightPictureWhateverTheAtlasAndFlips) {
    struct Case {
        const char* frame;
        bool flipX;
        bool flipY;
        Size contentSize;
        Rect quad;           // node space, y up
        Color4B colours[4];  // what shows at bottom-left, bottom-right, top-left, top-right
    };
    // Flipping mirrors the kept part within the full box. trimmed.png is 10 wide at x = 4 in a
    // 16-wide box, so flipped it starts at 16 - 4 - 10 = 2. turned_trimmed.png is 10 high at y = 3
    // in a 14-high box, so flipped it starts at 14 - 3 - 10 = 1. The swapped colours show that the
    // picture itself is mirrored too, not just moved.
    const Case cases[] = {
        {"plain.png", false, false, {16, 8}, {0, 0, 16, 8}, {kBottomLeft, kBottomRight, kTopLeft, kTopRight}},
        {"plain.png", true, false, {16, 8}, {0, 0, 16, 8}, {kBottomRight, kBottomLeft, kTopRight, kTopLeft}},
        {"plain.png", false, true, {16, 8}, {0, 0, 16, 8}, {kTopLeft, kTopRight, kBottomLeft, kBottomRight}},
        {"turned.png",
         false,
         false,
         {8, 12},
         {0, 0, 8, 12},
         {kBottomLeft, kBottomRight, kTopLeft, kTopRight}},
        {"turned.png", true, true, {8, 12}, {0, 0, 8, 12}, {kTopRight, kTopLeft, kBottomRight, kBottomLeft}},
        {"trimmed.png",
         false,
         false,
         {16, 12},
         {4, 1, 10, 6},
         {kBottomLeft, kBottomRight, kTopLeft, kTopRight}},
        // Mirrored, the trimmed picture moves to the other side of its box.
        {"trimmed.png",
         true,
         false,
         {16, 12},
         {2, 1, 10, 6},
         {kBottomRight, kBottomLeft, kTopRight, kTopLeft}},
        {"turned_trimmed.png",
         false,
         false,
         {10, 14},
         {1, 3, 6, 10},
         {kBottomLeft, kBottomRight, kTopLeft, kTopRight}},
        {"turned_trimmed.png",
         false,
         true,
         {10, 14},
         {1, 1, 6, 10},
         {kTopLeft, kTopRight, kBottomLeft, kBottomRight}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.frame) + (c.flipX ? " flipX" : "") + (c.flipY ? " flipY" : ""));
        Sprite* sprite = Sprite::createWithSpriteFrameName(c.frame);
        ASSERT_NE(sprite, nullptr);
        EXPECT_FALSE(sprite->isShowingPlaceholder());
        EXPECT_EQ(sprite->getContentSize(), c.contentSize);
        // Anchored at its bottom-left corner and left at the origin, the sprite is recorded in its
        // own node space, so the quads compare directly.
        sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);

        const auto calls = drawOnce(sprite);
        ASSERT_EQ(calls.size(), 1u);
        // Two triangles make six vertices. corners() brings them back to four, in the same order
        // as the colours column.
        ASSERT_EQ(calls[0].vertices.size(), 6u);
        const engine::Texture2D* page = calls[0].texture;
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getPath(), "sheets/atlas.png");
        const auto v = RecordingRenderer::corners(calls[0]);
        EXPECT_EQ(v[0].position, Vec2(c.quad.getMinX(), c.quad.getMinY()));
        EXPECT_EQ(v[1].position, Vec2(c.quad.getMaxX(), c.quad.getMinY()));
        EXPECT_EQ(v[2].position, Vec2(c.quad.getMinX(), c.quad.getMaxY()));
        EXPECT_EQ(v[3].position, Vec2(c.quad.getMaxX(), c.quad.getMaxY()));
        Vec2 middle;
        // A quarter of each of the four UVs adds up to their average, the middle that sample moves
        // towards.
        for (const Vertex& corner : v) middle += corner.uv * 0.25f;
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(sample(*page, v[size_t(i)].uv, middle), c.colours[i]);
        }
    }
}

// Position, scale, tint and opacity of parent and child have to be combined in the recorded
// vertices, since the renderer receives finished corners.
TEST_F(SpriteTest, DrawsWithTheWorldTransformColourAndOpacity) {
    engine::RefPtr<engine::Node> root = engine::Node::create();
    root->setPosition(100, 50);
    root->setColor({255, 128, 0});
    root->setOpacity(128);
    Sprite* sprite = Sprite::createWithSpriteFrameName("plain.png");  // 16 x 8, anchored in the middle
    sprite->setScale(2.0f);
    sprite->setColor({128, 255, 255});
    root->addChild(sprite);

    auto calls = drawOnce(root.get());
    ASSERT_EQ(calls.size(), 1u);
    auto v = RecordingRenderer::corners(calls[0]);
    // The 16 x 8 picture, doubled to 32 x 16 and centred on the parent's (100, 50), runs from (100
    // - 16, 50 - 8) = (84, 42) to (116, 58).
    EXPECT_EQ(v[0].position, Vec2(84, 42));
    EXPECT_EQ(v[3].position, Vec2(116, 58));
    // Tints multiply channel by channel over 255: red is 255 * 128 / 255 = 128, green 128 * 255 /
    // 255 = 128 and blue 0. The parent's opacity arrives as alpha and does not darken the colour,
    // which fits the non-premultiplied blend checked next.
    for (const Vertex& corner : v) EXPECT_EQ(corner.color, Color4B(128, 128, 0, 128));
    EXPECT_EQ(calls[0].blend, engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);

    // A quarter turn clockwise takes the bottom-left corner up and to the left of the anchor.
    sprite->setScale(1.0f);
    sprite->setRotation(90.0f);
    sprite->setBlendFunc(engine::BlendFunc::ADDITIVE);
    calls = drawOnce(root.get());
    ASSERT_EQ(calls.size(), 1u);
    v = RecordingRenderer::corners(calls[0]);
    // Seen from the anchor the bottom-left corner is (-8, -4). A clockwise quarter turn sends (x,
    // y) to (y, -x), which gives (-4, 8) and so (96, 58). The comparison is fuzzy because the sine
    // and cosine behind a rotation need not be exact in floats.
    EXPECT_TRUE(v[0].position.fuzzyEquals(Vec2(96, 58), 1e-4f));
    EXPECT_TRUE(v[3].position.fuzzyEquals(Vec2(104, 42), 1e-4f));
    EXPECT_EQ(calls[0].blend, engine::BlendFunc::ADDITIVE);

    // A hidden node yields no draw call at all, rather than a transparent one.
    sprite->setVisible(false);
    EXPECT_TRUE(drawOnce(root.get()).empty());
}

// Asking for something that does not exist still gives a usable sprite, never null, and one log
// line says what was wanted.
TEST_F(SpriteTest, MissingPicturesAndFramesShowThePlaceholderAndLogOnce) {
    struct Case {
        const char* what;
        // A function rather than a ready sprite, so that creation happens inside the loop while
        // the LogCapture of that case is alive.
        std::function<Sprite*()> make;
        // Text the log line has to contain. A null argument has no name to report, so there it is
        // just the word for what was missing.
        const char* name;
    };
    const std::vector<Case> cases = {
        {"picture", [] { return Sprite::create("images/missing.png"); }, "images/missing.png"},
        {"frame", [] { return Sprite::createWithSpriteFrameName("no_such_frame.png"); }, "no_such_frame.png"},
        {"null frame", [] { return Sprite::createWithSpriteFrame(nullptr); }, "frame"},
        {"null texture", [] { return Sprite::createWithTexture(nullptr); }, "texture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        Sprite* sprite = c.make();
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sprite->isShowingPlaceholder());
        EXPECT_EQ(sprite->getContentSize(),
                  Size(engine::Texture2D::kPlaceholderSize, engine::Texture2D::kPlaceholderSize));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(c.name), std::string::npos) << log.lines[0];
        const auto calls = drawOnce(sprite);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].texture, engine::Texture2D::getPlaceholder());
    }

    // Changing to a missing frame later does the same and says so.
    Sprite* sprite = Sprite::createWithSpriteFrameName("plain.png");
    // Begun after the sprite is made, so that only the change to gone.png is counted.
    LogCapture log;
    EXPECT_FALSE(sprite->setSpriteFrame("gone.png"));
    EXPECT_TRUE(sprite->isShowingPlaceholder());
    EXPECT_EQ(log.lines.size(), 1u);
    // A good frame ends the placeholder state, and the content size follows it.
    EXPECT_TRUE(sprite->setSpriteFrame("turned.png"));
    EXPECT_FALSE(sprite->isShowingPlaceholder());
    EXPECT_EQ(sprite->getContentSize(), Size(8, 12));
}

// Sprite::create also accepts the name of a loaded frame, and createWithSpriteFrameName also
// accepts a picture file. Neither may log when it has to use the other source.
TEST_F(SpriteTest, PicturesAndFramesStandInForEachOther) {
    LogCapture log;
    // A name that is no file but a frame of a loaded sheet.
    Sprite* fromFrame = Sprite::create("trimmed.png");
    // It must be the cache's own frame object, not a copy of it.
    EXPECT_EQ(fromFrame->getSpriteFrame(),
              engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("trimmed.png"));
    // A file that is no frame: the whole picture.
    Sprite* fromFile = Sprite::createWithSpriteFrameName("sheets/atlas.png");
    EXPECT_FALSE(fromFile->isShowingPlaceholder());
    EXPECT_EQ(fromFile->getContentSize(), Size(64, 32));
    EXPECT_EQ(fromFile->getTexture()->getPath(), "sheets/atlas.png");
    EXPECT_TRUE(log.lines.empty());
}

// Follows one sprite through changes of texture, rect and box. Its content size has to be right
// after each of them, as layout and anchor depend on it.
TEST_F(SpriteTest, TexturesAndTextureRects) {
    engine::Texture2D* page = engine::TextureCache::getInstance()->addImage("sheets/atlas.png");
    ASSERT_NE(page, nullptr);
    Sprite* sprite = Sprite::createWithTexture(page, Rect(32, 0, 10, 6));
    EXPECT_EQ(sprite->getContentSize(), Size(10, 6));
    sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    auto calls = drawOnce(sprite);
    ASSERT_EQ(calls.size(), 1u);
    auto v = RecordingRenderer::corners(calls[0]);
    // The rect at (32, 0) starts at u = 32 / 64 = 0.5 on the 64 x 32 page and ends at 32 + 10 = 42
    // across and 6 down.
    EXPECT_EQ(v[2].uv, Vec2(0.5f, 0.0f));
    EXPECT_EQ(v[1].uv, Vec2(42.0f / 64, 6.0f / 32));
    EXPECT_EQ(v[3].position, Vec2(10, 6));

    // A rectangle inside a larger box stays centred in it.
    sprite->setTextureRect(Rect(0, 0, 16, 8), false, Size(20, 10));
    EXPECT_EQ(sprite->getContentSize(), Size(20, 10));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 16, 8));
    calls = drawOnce(sprite);
    v = RecordingRenderer::corners(calls[0]);
    // The spare room is split evenly: (20 - 16) / 2 = 2 at the left and (10 - 8) / 2 = 1 below,
    // which puts the far corner at (18, 9).
    EXPECT_EQ(v[0].position, Vec2(2, 1));
    EXPECT_EQ(v[3].position, Vec2(18, 9));

    // Setting a texture without a rect goes back to the whole page and drops the earlier 20 x 10
    // box.
    sprite->setTexture(page);
    EXPECT_EQ(sprite->getContentSize(), Size(64, 32));

    // No picture at all: nothing to draw, nothing logged.
    LogCapture log;
    // createWithTexture(nullptr) gives the placeholder and a log line, but here a null texture
    // simply means no picture.
    sprite->setTexture(static_cast<engine::Texture2D*>(nullptr));
    EXPECT_EQ(sprite->getContentSize(), Size::ZERO);
    EXPECT_TRUE(drawOnce(sprite).empty());
    Sprite* empty = Sprite::create();
    EXPECT_EQ(empty->getContentSize(), Size::ZERO);
    EXPECT_EQ(empty->getSpriteFrame(), nullptr);
    EXPECT_TRUE(drawOnce(empty).empty());
    EXPECT_TRUE(log.lines.empty());
}

// The caches are not the only owners: a sprite has to keep alive whatever it needs for drawing
// after both have been emptied.
TEST_F(SpriteTest, ASpriteKeepsItsFrameWhenTheSheetGoes) {
    engine::RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName("turned.png");
    engine::SpriteFrameCache::getInstance()->removeAll();
    engine::TextureCache::getInstance()->removeAllTextures();
    const auto calls = drawOnce(sprite.get());
    ASSERT_EQ(calls.size(), 1u);
    // Reading the width goes through the recorded texture pointer, so the page itself has to be
    // alive still.
    EXPECT_EQ(calls[0].texture->getPixelsWide(), 64);
}

// SceneFixture supplies the scene and step(). The atlas frames are not loaded here, so the test
// uses the page as a plain picture.
class SpriteInSceneTest : public testing_support::SceneFixture {};

TEST_F(SpriteInSceneTest, TheDirectorDrawsSpritesOfTheRunningScene) {
    // Not being derived from SpriteTest, this test saves the search roots and puts them back
    // itself.
    const std::vector<std::string> saved = engine::FileUtils::getInstance()->getSearchRoots();
    engine::FileUtils::getInstance()->setSearchRoots({GLIMMERBY_FIXTURE_DIR "/engine"});
    RecordingRenderer renderer;
    engine::Director::getInstance()->setRenderer(&renderer);
    Sprite* sprite = Sprite::create("sheets/atlas.png");
    sprite->setPosition(640, 360);
    scene->addChild(sprite);
    step();
    ASSERT_EQ(renderer.calls.size(), 1u);
    const auto v = RecordingRenderer::corners(renderer.calls[0]);
    // The 64 x 32 picture is centred on (640, 360), so it starts at 640 - 32 = 608 and 360 - 16 =
    // 344.
    EXPECT_EQ(v[0].position, Vec2(608, 344));
    EXPECT_EQ(v[3].position, Vec2(672, 376));
    // The renderer is a local variable, so the director's pointer to it is cleared before it goes
    // out of scope.
    engine::Director::getInstance()->setRenderer(nullptr);
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::FileUtils::getInstance()->setSearchRoots(saved);
}

}  // namespace
