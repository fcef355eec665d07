/*
 * Builds node trees and timelines from layout documents and checks the result against what the
 * documents describe. The fixture points the shared file lookup at the test fixtures, registers
 * the two pictures the documents name, and collects the log, so a test can demand either silence
 * or an exact message. Most tests build a tree and read its nodes back by name. Those that play a
 * timeline first add the tree to the running scene and run the timeline on its root, because
 * stepping frames moves nothing before that.
 */
#include "engine/LayoutLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/ClippingNode.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/MotionStreak.h"
#include "engine/Node.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TempDir.h"
#include "engine/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"

namespace {

using engine::FrameEvent;
using engine::LayoutLoader;
using engine::Node;
using engine::RefPtr;
using engine::Timeline;
using engine::Vec2;

// Loads the documents of tests/fixtures/layout with two small sprite frames.
class LayoutLoaderTest : public testing_support::SceneFixture {
protected:
    // The order matters. The roots are saved before they are replaced, and the cache is cleared
    // after the change so that a document kept under other roots cannot answer for the same name.
    // The sink comes last, so the log starts with the test's own messages.
    void SetUp() override {
        SceneFixture::SetUp();
        roots = engine::FileUtils::getInstance()->getSearchRoots();
        engine::FileUtils::getInstance()->setSearchRoots({GLIMMERBY_FIXTURE_DIR});
        LayoutLoader::clearCache();
        addFrame("layout/star.png", 8);
        addFrame("layout/moon.png", 16);
        previousSink =
            engine::setLogSink([this](engine::LogLevel, const std::string& l) { logged.push_back(l); });
    }
    // The sink captures this fixture, so it is put back first, before the fixture goes away. The
    // frames, roots and kept documents are shared with other tests and are taken out again here.
    void TearDown() override {
        engine::setLogSink(previousSink);
        engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("layout/star.png");
        engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("layout/moon.png");
        engine::FileUtils::getInstance()->setSearchRoots(roots);
        LayoutLoader::clearCache();
        SceneFixture::TearDown();
    }
    // Registers an opaque square picture under the name the documents use. The sides differ, 8 for
    // the star and 16 for the moon, so a node's content size tells which picture it shows.
    static void addFrame(const std::string& name, int side) {
        auto* texture =
            engine::Texture2D::createFromPixels(side, side, std::vector<uint8_t>(side * side * 4, 255));
        auto* frame = engine::SpriteFrame::create(texture, engine::Rect(0, 0, float(side), float(side)));
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
    }
    static std::vector<std::string> childNames(const Node* n) {
        std::vector<std::string> names;
        for (const Node* c : n->getChildren()) names.push_back(c->getName());
        return names;
    }

    std::vector<std::string> roots;
    engine::LogSink previousSink;
    std::vector<std::string> logged;
};

// Reads one document back node by node: the root, the drawing order of the children, then each
// child's type and properties.
TEST_F(LayoutLoaderTest, ADocumentBuildsItsNodeTree) {
    Node* root = LayoutLoader::createNode("layout/screen.csb");
    ASSERT_NE(root, nullptr);
    // The message after << is evaluated only when the check fails, and then the list has a first
    // line to show.
    EXPECT_TRUE(logged.empty()) << logged.front();
    EXPECT_EQ(root->getName(), "Screen");
    EXPECT_EQ(root->getTag(), 40);
    EXPECT_EQ(root->getContentSize(), engine::Size(1280, 720));
    // Children in drawing order: by z.
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"shade", "hud", "panel"}));

    // The cast gives null both for a missing child and for one of the wrong type, so the check
    // below covers the two at once.
    auto* shade = dynamic_cast<engine::LayerColor*>(root->getChildByName("shade"));
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->getOpacity(), 120);
    EXPECT_EQ(shade->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(shade->getLocalZOrder(), -1);
    EXPECT_NE(dynamic_cast<engine::Layer*>(root->getChildByName("hud")), nullptr);

    Node* panel = root->getChildByName("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getPosition(), Vec2(640, 360));
    EXPECT_EQ(panel->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(panel->getContentSize(), engine::Size(400, 300));
    EXPECT_FLOAT_EQ(panel->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(panel->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(panel->getRotation(), 30.0f);
    EXPECT_FALSE(panel->isCascadeOpacityEnabled());
    EXPECT_FALSE(panel->isCascadeColorEnabled());
    EXPECT_EQ(childNames(panel), (std::vector<std::string>{"icon", "hidden", "title"}));

    auto* title = dynamic_cast<engine::Label*>(panel->getChildByName("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Level 12");
    EXPECT_FLOAT_EQ(title->getSystemFontSize(), 32.0f);
    EXPECT_EQ(title->getHorizontalAlignment(), engine::TextHAlignment::Center);
    EXPECT_EQ(title->getTextColor(), engine::Color4B(255, 220, 0, 255));
    EXPECT_EQ(title->getPosition(), Vec2(200, 260));

    auto* icon = dynamic_cast<engine::Sprite*>(panel->getChildByName("icon"));
    ASSERT_NE(icon, nullptr);
    // A sprite whose frame was not found would show the placeholder. The 8 x 8 size then confirms
    // that the picture is the star.
    EXPECT_FALSE(icon->isShowingPlaceholder());
    EXPECT_EQ(icon->getContentSize(), engine::Size(8, 8));
    EXPECT_TRUE(icon->isFlippedX());
    EXPECT_EQ(icon->getOpacity(), 200);
    EXPECT_EQ(icon->getColor(), engine::Color3B(255, 128, 0));

    Node* hidden = panel->getChildByName("hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(hidden->getTag(), 7);
    EXPECT_FLOAT_EQ(hidden->getScaleY(), 2.0f);
    EXPECT_EQ(LayoutLoader::createTimeline("layout/screen.csb"), nullptr);  // no timeline in it
}

// Rewrites the document between two calls to tell the kept document from the built tree. The
// second tree is new down to its children, yet it still carries the old name "one" until the cache
// is cleared.
TEST_F(LayoutLoaderTest, EveryCallBuildsAFreshTreeFromTheCachedDocument) {
    enginetest::TempDir dir;
    engine::FileUtils::getInstance()->setSearchRoots({dir.path()});
    enginetest::writeFile(dir.file("a.csb"), R"({"version": 1, "nodes": [{"type": "Node", "name": "one"}]})");
    Node* first = LayoutLoader::createNode("a.csb");
    ASSERT_NE(first, nullptr);
    enginetest::writeFile(dir.file("a.csb"), R"({"version": 1, "nodes": [{"type": "Node", "name": "two"}]})");
    Node* second = LayoutLoader::createNode("a.csb");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(first->getChildren().front(), second->getChildren().front());
    EXPECT_EQ(childNames(second), std::vector<std::string>{"one"});  // read once
    LayoutLoader::clearCache();
    EXPECT_EQ(childNames(LayoutLoader::createNode("a.csb")), std::vector<std::string>{"two"});
}

TEST_F(LayoutLoaderTest, AMissingDocumentGivesNullAndOneLineNamingIt) {
    EXPECT_EQ(LayoutLoader::createNode("layout/nowhere.csb"), nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "layout/nowhere.csb: cannot read the layout document");
    // Starts out as a real timeline, so the null below shows that a failed call clears the
    // caller's pointer and does not merely leave it alone.
    Timeline* timeline = Timeline::create();
    EXPECT_EQ(LayoutLoader::createNodeWithTimeline("layout/nowhere.csb", &timeline), nullptr);
    EXPECT_EQ(timeline, nullptr);
    EXPECT_EQ(LayoutLoader::createTimeline("layout/nowhere.csb"), nullptr);
    // One line for each of the three calls: a missing document is reported again every time it is
    // asked for.
    EXPECT_EQ(logged.size(), 3u);
}

TEST_F(LayoutLoaderTest, AMissingDocumentCanStandInAsThePlaceholder) {
    Timeline* timeline = Timeline::create();
    auto* hole =
        dynamic_cast<engine::Sprite*>(LayoutLoader::createNodeOrPlaceholder("layout/nowhere.csb", &timeline));
    ASSERT_NE(hole, nullptr);
    EXPECT_TRUE(hole->isShowingPlaceholder());
    EXPECT_EQ(hole->getName(), "layout/nowhere.csb");
    EXPECT_EQ(timeline, nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "layout/nowhere.csb: cannot read the layout document");

    Node* real = LayoutLoader::createNodeOrPlaceholder("layout/dialog.csb", &timeline);
    ASSERT_NE(real, nullptr);
    // The cast shows that an existing document gives its own root and not the placeholder sprite.
    // The log stays at the one line from before.
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(real), nullptr);
    EXPECT_NE(timeline, nullptr);
    EXPECT_EQ(logged.size(), 1u);
}

// Plays one document's timeline through its named ranges: "start" from frame 0 to 30, then
// "normal" in a loop, then "close" from 200 to 260. The callbacks write down what fired and in
// which order, and the node properties are checked at chosen frames in between.
TEST_F(LayoutLoaderTest, ADocumentTimelinePlaysItsAnimationsWithEventsAndCallbacks) {
    Timeline* timeline = nullptr;
    Node* root = LayoutLoader::createNodeWithTimeline("layout/dialog.csb", &timeline);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(timeline, nullptr);
    EXPECT_TRUE(logged.empty()) << logged.front();
    EXPECT_EQ(timeline->getDuration(), 260);
    EXPECT_EQ(timeline->getTag(), 5);
    ASSERT_TRUE(timeline->hasAnimation("close"));
    EXPECT_EQ(timeline->getAnimationInfo("close").startIndex, 200);
    EXPECT_EQ(timeline->getAnimationInfo("close").endIndex, 260);

    std::vector<std::string> events;
    std::vector<Node*> eventNodes;
    timeline->setFrameEventCallFunc([&](const FrameEvent& e) {
        events.push_back(e.name + "@" + std::to_string(e.frame));
        eventNodes.push_back(e.node);
    });
    std::vector<std::string> ends;
    // The end callback starts the next animation from within the step that ends this one, so the
    // timeline must cope with play being called while it is advancing.
    timeline->setAnimationEndCallFunc("start", [&] {
        ends.push_back("start");
        timeline->play("normal", true);
    });
    timeline->setAnimationEndCallFunc("close", [&] { ends.push_back("close"); });

    scene->addChild(root);
    root->runAction(timeline);
    EXPECT_EQ(Timeline::findOnNode(root), timeline);
    Node* panel = root->getChildByName("panel");
    Node* close = panel->getChildByName("btn_close");
    auto* badge = dynamic_cast<engine::Sprite*>(panel->getChildByName("badge"));
    ASSERT_NE(badge, nullptr);
    timeline->play("start", false);
    // Checked before any step: the button is hidden from the outset and has become visible by
    // frame 30.
    EXPECT_FALSE(close->isVisible());
    step(15);
    // Half way through a quadOut fall from 1000 to 360: 1000 - 640 * 0.75.
    EXPECT_NEAR(panel->getPositionY(), 520.0f, 0.01f);
    step(15);
    EXPECT_FLOAT_EQ(panel->getPositionY(), 360.0f);
    EXPECT_TRUE(close->isVisible());
    EXPECT_EQ(ends, std::vector<std::string>{"start"});
    EXPECT_EQ(timeline->getPlayingAnimationName(), "normal");
    EXPECT_EQ(badge->getContentSize(), engine::Size(8, 8));
    step(30);  // frame 60: the badge swaps its picture
    EXPECT_EQ(badge->getContentSize(), engine::Size(16, 16));

    // Breaks off the looping "normal", which therefore never reports an end. The 60 steps take the
    // timeline from frame 200 to 260 and pass the event at 235 on the way.
    timeline->play("close", false);
    step(60);
    EXPECT_FLOAT_EQ(panel->getPositionY(), -400.0f);
    EXPECT_FALSE(close->isVisible());
    EXPECT_EQ(ends, (std::vector<std::string>{"start", "close"}));
    // Frame 30 ends "start" and begins "normal": each range counts it once.
    EXPECT_EQ(events, (std::vector<std::string>{"shown@30", "shown@30", "update_texts@235"}));
    // Each event carries the node it belongs to: both "shown" events name the panel, and
    // "update_texts" names the root.
    EXPECT_EQ(eventNodes, (std::vector<Node*>{panel, panel, root}));
}

// Two trees and two timelines from one kept document. One timeline rests at frame 30, where the
// panel stands at 360, while the other plays "close" to its end at -400. State shared between them
// would pull both panels to the same place.
TEST_F(LayoutLoaderTest, TimelinesOfOneDocumentAreIndependent) {
    Node* a = LayoutLoader::createNode("layout/dialog.csb");
    Node* b = LayoutLoader::createNode("layout/dialog.csb");
    Timeline* ta = LayoutLoader::createTimeline("layout/dialog.csb");
    Timeline* tb = LayoutLoader::createTimeline("layout/dialog.csb");
    ASSERT_TRUE(a && b && ta && tb);
    EXPECT_NE(ta, tb);
    scene->addChild(a);
    scene->addChild(b);
    a->runAction(ta);
    b->runAction(tb);
    ta->gotoFrameAndPause(30);
    tb->play("close", false);
    step(60);
    EXPECT_FLOAT_EQ(a->getChildByName("panel")->getPositionY(), 360.0f);
    EXPECT_FLOAT_EQ(b->getChildByName("panel")->getPositionY(), -400.0f);
}

// Three embedded documents are given different settings: "character" loops an animation, "still"
// stays at its first frame, and "fast" plays once at double speed. An outer timeline then runs
// over the same nodes.
TEST_F(LayoutLoaderTest, EmbeddedDocumentsRunTheirOwnTimelinesAsTheDocumentAsks) {
    Timeline* outer = nullptr;
    Node* root = LayoutLoader::createNodeWithTimeline("layout/stage.csb", &outer);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(outer, nullptr);
    const RefPtr<Node> keepRoot(root);  // held across frames before it joins the scene
    const RefPtr<Timeline> keepOuter(outer);
    EXPECT_TRUE(logged.empty()) << logged.front();
    Node* character = root->getChildByName("character");
    Node* still = root->getChildByName("still");
    Node* fast = root->getChildByName("fast");
    ASSERT_TRUE(character && still && fast);
    // The embedded root takes the outer node's name, tag and position.
    EXPECT_EQ(character->getTag(), 12);
    EXPECT_EQ(character->getPosition(), Vec2(100, 50));
    Node* glow = character->getChildByName("glow");
    ASSERT_NE(glow, nullptr);

    // The inner timeline is already attached to the embedded root and carries the outer node's
    // tag, 12, so it can be found from the outside by node.
    Timeline* inner = Timeline::findOnNode(character);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getTag(), 12);
    EXPECT_EQ(inner->getPlayingAnimationName(), "twinkle");
    EXPECT_TRUE(inner->isLooping());
    Timeline* stillTimeline = Timeline::findOnNode(still);
    ASSERT_NE(stillTimeline, nullptr);
    EXPECT_FALSE(stillTimeline->isPlaying());
    EXPECT_EQ(stillTimeline->getCurrentFrame(), 0);
    Timeline* fastTimeline = Timeline::findOnNode(fast);
    ASSERT_NE(fastTimeline, nullptr);
    EXPECT_FLOAT_EQ(fastTimeline->getTimeSpeed(), 2.0f);
    int fastEnds = 0;
    // Counts how often "hit" ends. At speed 2 its 10 frames take 5 steps, and the count must still
    // be 1 after 20 more, which shows that it does not loop.
    fastTimeline->setAnimationEndCallFunc("hit", [&] { ++fastEnds; });

    // Nothing moves until the tree is in the running scene.
    step(5);
    // Still at frame 0 after five steps, although the animation is already set to play.
    EXPECT_EQ(inner->getCurrentFrame(), 0);
    scene->addChild(root);
    root->runAction(outer);
    outer->gotoFrameAndPlay(0, false);
    step(5);
    EXPECT_FLOAT_EQ(glow->getScaleX(), 1.5f);            // the inner timeline, frame 5
    EXPECT_EQ(fastEnds, 1);                              // "hit" (10 frames) at speed 2
    EXPECT_FLOAT_EQ(character->getPositionX(), 150.0f);  // the outer timeline, frame 5
    EXPECT_FLOAT_EQ(glow->getRotation(), 10.0f);         // the outer one reaches inside too
    step(20);                                            // frame 25: the inner loop is at 5 again
    EXPECT_FLOAT_EQ(glow->getScaleX(), 1.5f);
    // The paused copy keeps its scale of 1 while the same node in "character" has been animated,
    // so embedded copies do not share their state.
    EXPECT_FLOAT_EQ(still->getChildByName("glow")->getScaleX(), 1.0f);
    EXPECT_EQ(fastEnds, 1);
}

// Goes through the types that have properties of their own, one block for each, and ends by
// playing a timeline whose tracks reach into two of them.
TEST_F(LayoutLoaderTest, WidgetTypesReadTheirOwnProperties) {
    Timeline* timeline = nullptr;
    Node* root = LayoutLoader::createNodeWithTimeline("layout/widgets.csb", &timeline);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(logged.empty()) << logged.front();

    auto* clip = dynamic_cast<engine::ClippingNode*>(root->getChildByName("clip"));
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(clip->getStencil(), nullptr);
    // The stencil is reached through its own getter, while "inside" is an ordinary child of the
    // clipping node.
    EXPECT_EQ(clip->getStencil()->getName(), "hole");
    EXPECT_EQ(clip->getStencil()->getContentSize(), engine::Size(100, 100));
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.5f);
    EXPECT_TRUE(clip->isInverted());
    EXPECT_NE(clip->getChildByName("inside"), nullptr);

    auto* par = dynamic_cast<engine::ParticleSystem*>(root->getChildByName("par"));
    ASSERT_NE(par, nullptr);
    // The two particle nodes differ in particle count and position type, so each must have read
    // its own values and not a shared default.
    EXPECT_EQ(par->getDescription().totalParticles, 12);
    EXPECT_EQ(par->getPositionType(), engine::ParticleSystem::PositionType::Relative);
    EXPECT_TRUE(par->isAutoRemoveOnFinish());
    auto* sparks = dynamic_cast<engine::ParticleSystem*>(root->getChildByName("sparks"));
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->getDescription().totalParticles, 20);
    EXPECT_EQ(sparks->getPositionType(), engine::ParticleSystem::PositionType::Grouped);

    auto* trail = dynamic_cast<engine::MotionStreak*>(root->getChildByName("trail"));
    ASSERT_NE(trail, nullptr);
    EXPECT_FLOAT_EQ(trail->getFadeSeconds(), 0.3f);
    EXPECT_FLOAT_EQ(trail->getMinSegment(), 1.0f);
    EXPECT_FLOAT_EQ(trail->getStroke(), 12.0f);
    EXPECT_EQ(trail->getColor(), engine::Color3B(255, 0, 0));

    auto* map = dynamic_cast<engine::ScrollView*>(root->getChildByName("map"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getViewSize(), engine::Size(1280, 720));
    EXPECT_EQ(map->getContentSize(), engine::Size(3000, 720));  // the content's size
    EXPECT_EQ(map->getDirection(), engine::ScrollDirection::Horizontal);
    EXPECT_FALSE(map->isBounceable());
    // The content hangs below the scroll view's inner container, so the lookup by name starts
    // there and not at the view itself.
    Node* seg1 = map->getContainer()->getChildByName("seg1");
    ASSERT_NE(seg1, nullptr);

    auto* chapters = dynamic_cast<engine::ListView*>(root->getChildByName("chapters"));
    ASSERT_NE(chapters, nullptr);
    // Stops the test unless both items exist, since the lines below use them by index.
    ASSERT_EQ(chapters->getItemCount(), 2);
    EXPECT_EQ(chapters->getItem(0)->getName(), "ch1");
    // Items stack from the top, 10 points apart.
    EXPECT_FLOAT_EQ(chapters->getItem(0)->getPositionY() - chapters->getItem(1)->getPositionY(), 110.0f);

    // Tracks reach into a scroll view's content by its container's name.
    ASSERT_NE(timeline, nullptr);
    scene->addChild(root);
    root->runAction(timeline);
    // Started from frame 0 after the tree has joined the scene, so ten steps lead to frame 10,
    // where both values below are read.
    timeline->gotoFrameAndPlay(0, false);
    step(10);
    EXPECT_FLOAT_EQ(seg1->getPositionY(), 40.0f);
    EXPECT_FLOAT_EQ(clip->getChildByName("inside")->getPositionX(), 5.0f);
}

TEST_F(LayoutLoaderTest, ButtonsAndLoadingBarsReadTheirPicturesAndState) {
    Node* root = LayoutLoader::createNode("layout/buttons.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(logged.empty()) << logged.front();
    auto* play = dynamic_cast<engine::Button*>(root->getChildByName("btn_play"));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getTitleText(), "Play");
    ASSERT_NE(play->getTitleLabel(), nullptr);
    EXPECT_FLOAT_EQ(play->getTitleLabel()->getSystemFontSize(), 30.0f);
    EXPECT_FALSE(play->isEnabled());
    EXPECT_TRUE(play->isPressedActionEnabled());
    // The document's own size wins over the size of the picture. The close button below gives no
    // size and takes the 8 x 8 of its picture.
    EXPECT_EQ(play->getContentSize(), engine::Size(120, 50));  // the size it hits
    EXPECT_EQ(play->getPosition(), Vec2(640, 100));
    auto* close = dynamic_cast<engine::Button*>(root->getChildByName("btn_close"));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isEnabled());
    EXPECT_FALSE(close->isSwallowTouches());
    EXPECT_EQ(close->getContentSize(), engine::Size(8, 8));  // its normal picture's
    auto* bar = dynamic_cast<engine::LoadingBar*>(root->getChildByName("bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 40.0f);
    EXPECT_EQ(bar->getDirection(), engine::LoadingBar::Direction::Right);
    // 16 x 16 is the size of the moon picture, and the bar keeps it in full although it is at 40
    // percent.
    EXPECT_EQ(bar->getContentSize(), engine::Size(16, 16));
}

}  // namespace
