// A known scene drawn offscreen through the real renderers, with the colours
// checked at chosen points: tinted, rotated, scaled and z-ordered sprites,
// opacity and colour cascading, clipping nodes (alpha-tested and inverted), the
// placeholder of a missing picture, a system-font label's ink, and a fade
// between scenes. Runs on the GL ES 2 renderer and on the software fallback.
#include <vector>

#include "SdlTestSupport.h"
#include "engine/ClippingNode.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/Transition.h"

namespace {

using engine::Color4B;
using engine::LayerColor;
using engine::Node;
using engine::Sprite;
using engine::Texture2D;
using engine::Vec2;
using sdl_testing::near;
using sdl_testing::Rgb;

const Rgb kBackground{40, 40, 40};

Texture2D* whiteTexture(int w, int h) {
    return Texture2D::createFromPixels(w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 255));
}

Sprite* whiteSprite(int w, int h, Vec2 at) {
    Sprite* s = Sprite::createWithTexture(whiteTexture(w, h));
    s->setPosition(at);
    return s;
}

class ScenePixelTest : public sdl_testing::OffscreenFixture {
protected:
    void SetUp() override {
        OffscreenFixture::SetUp();
        if (HasFatalFailure()) return;
        scene->addChild(LayerColor::create(Color4B(40, 40, 40, 255)), -100);
    }
};

TEST_P(ScenePixelTest, SpritesShowTheirTintTransformAndOrder) {
    Sprite* tinted = whiteSprite(64, 64, {100, 600});
    tinted->setColor({255, 0, 0});
    scene->addChild(tinted);

    // Rotation is clockwise: a bar along +x turned by 45 degrees points down and right.
    Sprite* bar = whiteSprite(160, 16, {400, 600});
    bar->setColor({0, 255, 0});
    bar->setRotation(45.0f);
    scene->addChild(bar);

    // Anchor at the lower-left corner, stretched three times along x.
    Sprite* wide = whiteSprite(32, 32, {550, 580});
    wide->setAnchorPoint({0, 0});
    wide->setScale(3.0f, 1.0f);
    scene->addChild(wide);

    // Order: the higher z draws on top whatever the order of arrival.
    Sprite* top = whiteSprite(60, 60, {800, 600});
    top->setColor({255, 0, 0});
    scene->addChild(top, 2);
    Sprite* under = whiteSprite(60, 60, {800, 600});
    under->setColor({0, 0, 255});
    scene->addChild(under, 1);

    frame();
    EXPECT_TRUE(near(pixel(100, 600), {255, 0, 0})) << "tinted";
    EXPECT_TRUE(near(pixel(150, 600), kBackground)) << "beside the tinted sprite";
    EXPECT_TRUE(near(pixel(450, 550), {0, 255, 0})) << "rotated bar, lower right";
    EXPECT_TRUE(near(pixel(450, 650), kBackground)) << "rotated bar, upper right";
    EXPECT_TRUE(near(pixel(400, 540), kBackground)) << "below the bar's middle";
    EXPECT_TRUE(near(pixel(640, 596), {255, 255, 255})) << "scaled from its corner";
    EXPECT_TRUE(near(pixel(655, 596), kBackground)) << "past the scaled width";
    EXPECT_TRUE(near(pixel(560, 575), kBackground)) << "below the anchor";
    EXPECT_TRUE(near(pixel(800, 600), {255, 0, 0})) << "z order";
}

TEST_P(ScenePixelTest, OpacityAndColourCascadeToChildren) {
    Node* faded = Node::create();
    faded->setOpacity(128);
    faded->addChild(whiteSprite(60, 60, {100, 400}));
    scene->addChild(faded);

    Node* cyan = Node::create();
    cyan->setColor({0, 255, 255});
    Sprite* yellow = whiteSprite(60, 60, {300, 400});
    yellow->setColor({255, 255, 0});
    cyan->addChild(yellow);
    scene->addChild(cyan);

    Node* hidden = Node::create();
    hidden->setVisible(false);
    hidden->addChild(whiteSprite(60, 60, {500, 400}));
    scene->addChild(hidden);

    frame();
    EXPECT_TRUE(near(pixel(100, 400), {148, 148, 148})) << "half opacity from the parent";
    EXPECT_TRUE(near(pixel(300, 400), {0, 255, 0})) << "parent cyan times child yellow";
    EXPECT_TRUE(near(pixel(500, 400), kBackground)) << "invisible parent";
}

TEST_P(ScenePixelTest, ClippingNodesShowTheirChildrenInsideOrOutsideTheStencil) {
    // Stencil: a 128-point square whose right half is transparent; with the alpha
    // test only its left half lets the red through.
    std::vector<uint8_t> halfClear(64 * 64 * 4, 255);
    for (size_t i = 0; i < halfClear.size(); i += 4)
        if ((i / 4) % 64 >= 32) halfClear[i + 3] = 0;
    Sprite* shape = Sprite::createWithTexture(Texture2D::createFromPixels(64, 64, std::move(halfClear)));
    shape->setPosition(200, 400);
    shape->setScale(2.0f);
    engine::ClippingNode* clip = engine::ClippingNode::create(shape);
    clip->setAlphaThreshold(0.5f);
    LayerColor* red = LayerColor::create(Color4B(255, 0, 0, 255), 300, 200);
    red->setPosition(100, 300);
    clip->addChild(red);
    scene->addChild(clip);

    // The veil: green over its whole area except the square hole its stencil draws.
    engine::ClippingNode* veil = engine::ClippingNode::create(whiteSprite(60, 60, {700, 400}));
    veil->setInverted(true);
    LayerColor* green = LayerColor::create(Color4B(0, 255, 0, 255), 200, 200);
    green->setPosition(600, 300);
    veil->addChild(green);
    scene->addChild(veil);

    frame();
    EXPECT_TRUE(near(pixel(168, 400), {255, 0, 0})) << "opaque half of the stencil";
    EXPECT_TRUE(near(pixel(232, 400), kBackground)) << "transparent half of the stencil";
    EXPECT_TRUE(near(pixel(300, 400), kBackground)) << "content outside the stencil";
    EXPECT_TRUE(near(pixel(700, 400), kBackground)) << "the veil's hole";
    EXPECT_TRUE(near(pixel(740, 400), {0, 255, 0})) << "the veil beside its hole";
    EXPECT_TRUE(near(pixel(620, 320), {0, 255, 0})) << "the veil's corner";
    EXPECT_TRUE(near(pixel(850, 400), kBackground)) << "outside the veil's content";
}

TEST_P(ScenePixelTest, AMissingPictureShowsTheCheckerAndLogsOneLine) {
    sdl_testing::LogCapture log;
    Sprite* missing = Sprite::create("pictures/not-there.png");
    missing->setPosition(640, 360);
    scene->addChild(missing);
    frame();
    EXPECT_EQ(log.count("pictures/not-there.png"), 1);
    // Squares of 8 pixels, magenta and white by turns, 64 points across.
    const Rgb magenta{255, 0, 255}, white{255, 255, 255};
    const Rgb a = pixel(612, 332), b = pixel(620, 332), c = pixel(612, 340);
    EXPECT_TRUE(near(a, magenta) || near(a, white)) << a;
    const Rgb other = near(a, magenta) ? white : magenta;
    EXPECT_TRUE(near(b, other)) << "neighbour across";
    EXPECT_TRUE(near(c, other)) << "neighbour above";
    EXPECT_TRUE(near(pixel(690, 360), kBackground)) << "no wider than the checker";
}

TEST_P(ScenePixelTest, SystemFontLabelLeavesInkInsideItsBox) {
    engine::Label* label = engine::Label::createWithSystemFont("Glimmerby", "", 48);
    label->setPosition(640, 360);
    scene->addChild(label);
    frame();
    const engine::Rect box = label->getBoundingBox();
    ASSERT_GT(box.size.width, 150.0f);
    int ink = 0, outside = 0;
    for (float y = box.getMinY(); y < box.getMaxY(); y += 1.0f)
        for (float x = box.getMinX(); x < box.getMaxX(); x += 1.0f)
            if (pixel(x, y).r > 200) ++ink;
    for (float x = 0; x < 1280; x += 4.0f)
        if (pixel(x, 100).r > 200) ++outside;
    EXPECT_GT(ink, 500) << "white glyph pixels";
    EXPECT_LT(ink, int(box.size.width * box.size.height * 0.7f)) << "glyphs, not a filled box";
    EXPECT_EQ(outside, 0);
}

TEST_P(ScenePixelTest, FadeDarkensTheOldSceneThenRevealsTheNewOne) {
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    frame();
    EXPECT_TRUE(near(pixel(640, 360), {255, 0, 0}));

    engine::Scene* next = engine::Scene::create();
    next->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(1.0f, next));
    frame(30);  // half way: all veil
    EXPECT_TRUE(near(pixel(640, 360), {0, 0, 0}, 20));
    frame(15);  // three quarters: the new scene half covered
    EXPECT_TRUE(near(pixel(640, 360), {0, 0, 128}, 24));
    frame(30);
    EXPECT_TRUE(near(pixel(640, 360), {0, 0, 255})) << "after the fade";
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), next);
}

INSTANTIATE_TEST_SUITE_P(Renderers, ScenePixelTest,
                         ::testing::Values(sdl_testing::Backend::Gles, sdl_testing::Backend::Software),
                         sdl_testing::backendName);

}  // namespace
