// The play screen's shipped documents driven by the code that uses them: the real
// goal bar on the shipped side panel (every lookup, the goals' pop, the flying
// star, the character's timeline), the praise banners one at a time, the panel
// clear of the widest board, and the tutorial step's hole picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "ShippedAssets.h"
#include "TestSupport.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/LayoutLoader.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/Timeline.h"
#include "engine/ui/LoadingBar.h"
#include "level/Level.h"
#include "level/TargetIcons.h"
#include "play/TargetBar.h"

namespace {

// Loads shipped layouts and sprite sheets into a running scene, advances it in counted steps and
// checks what the nodes then show. The fixture loads the sheets first, since the tests compare
// sprites with frames from the shared cache, and sets up a level with 25 moves left. Tests about
// the side panel call startPanel, which fills the level's goals before the bar binds to the panel,
// and then look nodes up by path. The banner test plays its own document's timeline, and the
// tutorial test reads texture pixels without stepping.
const char* const kSheets[] = {"match/images/img_candy.plist", "match/images/img_ui.plist",
                               "match/images/img_hud.plist"};

class ScreenDocuments : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        std::string failed;
        // A fatal failure here skips the test body, but TearDown still runs and restores the
        // search roots.
        ASSERT_TRUE(assets_.use({std::begin(kSheets), std::end(kSheets)}, &failed)) << failed;
        level.info.moveLimited = true;
        level.remaining = 25;
        // Ascending star thresholds; the goal bar test scores 1001 to pass only the first.
        level.info.scores[0] = 1000;
        level.info.scores[1] = 3000;
        level.info.scores[2] = 6000;
    }
    void TearDown() override {
        assets_.restore();
        SceneFixture::TearDown();
    }

    // The shipped side panel, taken out of the screen document and put in the scene
    // as the play screen does, with the goal bar started on it for `goals`.
    void startPanel(std::initializer_list<std::pair<int, int>> goals) {
        // The count doubles as the write index, so list order picks the slot: {{3, 18}, {9, 5}}
        // puts id 3 in target0 and id 9 in target1.
        level.info.targetCount = 0;
        for (const auto& [id, count] : goals) {
            LevelTarget& t = level.info.targets[level.info.targetCount++];
            t.id = id;
            t.remaining = count;
            t.unreserved = count;
        }
        engine::RefPtr<engine::Node> document = engine::LayoutLoader::createNode("match/scene/GameScene.csb");
        ASSERT_TRUE(document);
        panel = document->getChildByName("left_bar");
        ASSERT_NE(panel, nullptr);
        // Holds a reference across the move: the panel leaves its old parent before the scene
        // takes it, and the raw pointer in panel keeps nothing alive.
        engine::RefPtr<engine::Node> keep = panel;
        panel->removeFromParentAndCleanup(false);
        scene->addChild(panel, 2);
        ASSERT_TRUE(bar.initWithLevel(&level, panel));
    }
    // Walks down from panel one name at a time. For "target0/count" (13 characters) the slash is
    // at 7, giving "target0"; from becomes 8, no further slash is found, so the end is clamped to
    // 13, giving "count"; from is then 14 and the loop stops. A missing part ends the walk with
    // null.
    engine::Node* at(const std::string& path) const {
        engine::Node* node = panel;
        size_t from = 0;
        while (node && from <= path.size()) {
            const size_t slash = std::min(path.find('/', from), path.size());
            node = node->getChildByName(path.substr(from, slash - from));
            from = slash + 1;
        }
        return node;
    }
    // A missing node and a node that is not a label both give the placeholder, so a comparison
    // fails readably instead of crashing.
    std::string text(const std::string& path) const {
        auto* label = dynamic_cast<engine::Label*>(at(path));
        return label ? label->getString() : "<no label>";
    }
    static engine::SpriteFrame* frame(const std::string& name) {
        return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }

    // Declared before bar, which is handed its address, so it is destroyed after it.
    Level level;
    TargetBar bar;
    engine::Node* panel = nullptr;

private:
    contenttest::ShippedAssets assets_;
};

TEST_F(ScreenDocuments, TheGoalBarFindsEveryPartOfTheShippedPanel) {
    // Starts before the panel is built, so messages from loading the layout and binding its nodes
    // count in the final empty-log check.
    testing_support::LogCapture log;
    startPanel({{3, 18}, {9, 5}});
    EXPECT_EQ(text("lbl_move"), "25");
    auto* scoreBar = dynamic_cast<engine::LoadingBar*>(at("score_bar"));
    ASSERT_NE(scoreBar, nullptr);
    for (const char* star : {"star1", "star2", "star3"}) {
        ASSERT_NE(at(star), nullptr) << star;
        EXPECT_FALSE(at(star)->isVisible()) << star;
    }
    EXPECT_TRUE(at("target0")->isVisible());
    EXPECT_TRUE(at("target1")->isVisible());
    EXPECT_FALSE(at("target2")->isVisible());
    auto* icon = dynamic_cast<engine::Sprite*>(at("target1/icon"));
    ASSERT_NE(icon, nullptr);
    // Compares frame pointers, not pictures. The name table is indexed by the goal's id, 9, not by
    // its slot, 1.
    EXPECT_EQ(icon->getSpriteFrame(), frame(gszTargetSpriteFrameNames[9]));
    EXPECT_EQ(text("target0/count"), "18");
    EXPECT_FALSE(at("target0/done")->isVisible());

    bar.updateTarget(1, 0);
    EXPECT_FALSE(at("target1/count")->isVisible());
    EXPECT_TRUE(at("target1/done")->isVisible());

    // One point past the first star: the star flies from the middle to its mark.
    const size_t before = panel->getChildren().size();
    bar.updateScore(1001);
    ASSERT_EQ(panel->getChildren().size(), before + 1);
    // The count check above must pass first: it shows that exactly one child was added, and the
    // last in the list is taken to be it.
    engine::Node* flying = panel->getChildren().back();
    EXPECT_NE(dynamic_cast<engine::ParticleSystem*>(flying->getChildByName("par")), nullptr);
    EXPECT_NE(flying->getChildByName("star"), nullptr);
    // The bar is not linear in the score: 1001 of 6000 would be about 17 %, yet the first star
    // sits at 45 %. The tolerance covers the one point beyond it.
    EXPECT_NEAR(scoreBar->getPercent(), 45.0f, 0.1f);
    step(32);
    EXPECT_TRUE(at("star1")->isVisible());
    EXPECT_FALSE(at("star2")->isVisible());
    EXPECT_EQ(panel->getChildren().size(), before);
    EXPECT_EQ(log.lines, std::vector<std::string>{});
}

TEST_F(ScreenDocuments, AGoalPopsOnAcceptAndSettlesAtItsLayoutScale) {
    startPanel({{3, 18}});
    engine::Node* icon = at("target0/icon");
    engine::Node* count = at("target0/count");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(count, nullptr);
    // Read before the pop, because the layout scale is not 1. The checks are relative: a rest
    // scale of 0.8 has to exceed 0.92 during the pop.
    const float iconRest = icon->getScaleX(), countRest = count->getScaleX();
    EXPECT_LT(iconRest, 0.9f) << "a 90-unit goal icon is shown smaller in its slot";
    bar.updateTarget(0, 17);
    // Six steps land inside the pop; the 14 after it bring the total to 20, by when both scales
    // must be back at rest.
    step(6);
    EXPECT_GT(icon->getScaleX(), iconRest * 1.15f);
    EXPECT_GT(count->getScaleX(), countRest * 1.15f);
    step(14);
    EXPECT_FLOAT_EQ(icon->getScaleX(), iconRest);
    EXPECT_FLOAT_EQ(count->getScaleX(), countRest);
    EXPECT_EQ(text("target0/count"), "17");
}

TEST_F(ScreenDocuments, TheCharacterIdlesOnThePanelAndComesBackToRestAfterItsCheer) {
    startPanel({{3, 18}});
    engine::Node* figure = at("character/figure");
    engine::Node* sprout = at("character/figure/sprout");
    auto* mouth = dynamic_cast<engine::Sprite*>(at("character/figure/mouth"));
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(sprout, nullptr);
    ASSERT_NE(mouth, nullptr);
    const engine::Vec2 rest = figure->getPosition();
    const float characterScale = at("character")->getScaleX();
    // The test has started no animation itself, so the swing must come from startPanel. The sprout
    // may lean either way, hence the absolute value.
    step(30);
    EXPECT_GT(std::abs(sprout->getRotation()), 4.0f) << "idle plays on the panel's character";

    engine::Timeline* anim = bar.getCharacterAnim();
    ASSERT_NE(anim, nullptr);
    bool ended = false;
    anim->setAnimationEndCallFunc("happy", [&] { ended = true; });
    anim->play("happy", false);
    float highest = rest.y;
    bool grinned = false;
    // The cap makes a cheer that never ends fail the check below instead of hanging. Stopping at
    // the first step after the end callback lets the rest pose be checked before further steps
    // move it.
    for (int i = 0; i < 70 && !ended; ++i) {
        // Single steps, because the top of the jump and the grin are passing states that one long
        // step call would skip over.
        step();
        highest = std::max(highest, figure->getPositionY());
        grinned = grinned || mouth->getSpriteFrame() == frame("match/images/hud/char_grin.png");
    }
    EXPECT_TRUE(ended);
    EXPECT_GT(highest, rest.y + 20.0f) << "the cheer is a jump";
    EXPECT_TRUE(grinned);
    // Back in the pose idle starts from, and the node itself was never animated.
    EXPECT_FLOAT_EQ(figure->getPositionY(), rest.y);
    EXPECT_FLOAT_EQ(figure->getScaleX(), 1.0f);
    // The arm's rest angle is 25 degrees, not zero.
    EXPECT_FLOAT_EQ(at("character/figure/arm_l")->getRotation(), 25.0f);
    EXPECT_EQ(mouth->getSpriteFrame(), frame("match/images/hud/char_smile.png"));
    EXPECT_FLOAT_EQ(at("character")->getScaleX(), characterScale);
}

TEST_F(ScreenDocuments, ThePanelStaysClearOfTheWidestBoard) {
    startPanel({{3, 18}, {9, 5}, {15, 4}});
    // Twelve columns of 75 units centred at x = 710 begin at x = 260.
    constexpr float kBoardLeft = 710.0f - 6 * 75.0f;
    std::vector<engine::Node*> open{panel};
    int sprites = 0;
    while (!open.empty()) {
        engine::Node* node = open.back();
        open.pop_back();
        // Children are queued before the skip below, so sprites under plain nodes or hidden
        // parents are reached too.
        for (engine::Node* child : node->getChildren()) open.push_back(child);
        if (!dynamic_cast<engine::Sprite*>(node) || !node->isVisible()) continue;
        ++sprites;
        const engine::Size& size = node->getContentSize();
        // All four corners are tested, since with rotation or a negative scale any of them can be
        // the rightmost in world space.
        for (const engine::Vec2& corner :
             {engine::Vec2(0, 0), engine::Vec2(size.width, 0), engine::Vec2(0, size.height),
              engine::Vec2(size.width, size.height)})
            EXPECT_LT(node->convertToWorldSpace(corner).x, kBoardLeft) << node->getName();
    }
    // Without this, a walk that met no sprites would pass with nothing measured.
    EXPECT_GE(sprites, 10);
}

TEST_F(ScreenDocuments, ThePraiseBannersShowOneAtATimeAndNormalShowsNone) {
    engine::Timeline* timeline = nullptr;
    engine::Node* effects =
        engine::LayoutLoader::createNodeWithTimeline("match/effects/GameScene_effects.csb", &timeline);
    ASSERT_NE(effects, nullptr);
    ASSERT_NE(timeline, nullptr);
    scene->addChild(effects);
    effects->runAction(timeline);
    const char* const names[] = {"brilliant", "excellent", "luxurious"};
    // Lists the visible banners in the order of names, so one comparison proves both that the
    // expected banner shows and that the others are hidden.
    auto shown = [&] {
        std::vector<std::string> out;
        for (const char* name : names)
            if (effects->getChildByName(name)->isVisible()) out.emplace_back(name);
        return out;
    };
    timeline->play("normal", false);
    step(12);
    EXPECT_EQ(shown(), std::vector<std::string>{});
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // The length comes from the document, so retimed banners need no change here. For indices
        // 100 to 160 the test steps 30 to the middle, then 31, one past the end; an odd length of
        // 61 gives 30 and 31, exactly the end.
        const engine::AnimationInfo info = timeline->getAnimationInfo(name);
        bool ended = false;
        timeline->setAnimationEndCallFunc(name, [&] { ended = true; });
        timeline->play(name, false);
        step((info.endIndex - info.startIndex) / 2);
        EXPECT_EQ(shown(), std::vector<std::string>{name});
        EXPECT_EQ(effects->getChildByName(name)->getOpacity(), 255);
        EXPECT_FLOAT_EQ(effects->getChildByName(name)->getScaleX(), 1.0f);
        step((info.endIndex - info.startIndex) / 2 + 1);
        EXPECT_TRUE(ended);
        EXPECT_EQ(shown(), std::vector<std::string>{});
    }
}

TEST_F(ScreenDocuments, TheTutorialHoleIsOpaqueInsideAndClearAtItsCorners) {
    engine::SpriteFrame* hole = frame("match/images/ui/tutorial_mask.png");
    ASSERT_NE(hole, nullptr);
    const engine::Rect& rect = hole->getRect();
    EXPECT_EQ(rect.size.width, 122.0f);
    EXPECT_EQ(rect.size.height, 122.0f);
    const std::vector<uint8_t>& pixels = hole->getTexture()->getPixels();
    const int pageWidth = hole->getTexture()->getPixelsWide();
    // Maps a point in the frame to its alpha byte on the sheet page, four bytes a pixel with alpha
    // last. With the frame at (10, 20) on a page 256 wide, alpha(1, 1) reads byte (21 * 256 + 11)
    // * 4 + 3 = 21551.
    auto alpha = [&](int x, int y) {
        return pixels[(static_cast<size_t>(rect.origin.y + y) * pageWidth +
                       static_cast<size_t>(rect.origin.x + x)) *
                          4 +
                      3];
    };
    // The veil's clipping keeps what is above 95 % opaque: the whole cell but its rounded corners.
    EXPECT_EQ(alpha(61, 61), 255);
    // 95 % of 255 is 242.25, so the lowest passing value is 243. These two points lie 8 pixels in
    // from the middle of an edge.
    EXPECT_GT(alpha(61, 8), 242);
    EXPECT_GT(alpha(8, 61), 242);
    EXPECT_EQ(alpha(1, 1), 0);
    // Further in than the edge points on both axes, yet below the threshold; a square corner would
    // be opaque here.
    EXPECT_LT(alpha(12, 12), 242) << "the corners are round";
}

}  // namespace
