// The goal bar against a small panel built like the play scene's side panel:
// goal placement, ticks, the score bar's segments and stars, the bonus phase.
#include "play/TargetBar.h"

#include <gtest/gtest.h>

#include <string>

#include "SceneFixture.h"
#include "TestSupport.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/LoadingBar.h"
#include "level/Level.h"
#include "level/TargetIcons.h"
#include "support/Util.h"

namespace {

constexpr const char* kSheet = "match/images/img_ui.plist";

// Fixture for a bar that is initialised from a Level and a hand-built panel and then driven
// through its update calls. A test fills the goals with setGoals, calls start, changes the level
// or calls the bar, and reads the result back from the panel's nodes by name. The bar keeps the
// level pointer it gets in start, so later changes to the level show up at its next update.
class TargetBarTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The sheet path is relative to the assets folder, so the search root has to be in place
        // before the sheet is loaded.
        engine::FileUtils::getInstance()->setSearchRoots({std::string(GLIMMERBY_SOURCE_DIR) + "/assets"});
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet));
        makePanel();

        level.info.moveLimited = true;
        level.remaining = 25;
        // Star scores with uneven gaps of 1000, 2000 and 3000 points, so each segment of the score
        // bar has its own length.
        level.info.scores[0] = 1000;
        level.info.scores[1] = 3000;
        level.info.scores[2] = 6000;
    }
    void TearDown() override {
        // The frame cache is a singleton that outlives the test, so the sheet is taken out again
        // to keep its frames from reaching later tests.
        engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kSheet);
        SceneFixture::TearDown();
    }

    // A fresh side panel in the scene, with every child the bar looks up.
    void makePanel() {
        // A test may build several panels; the old one leaves the scene before the pointer to it
        // is overwritten.
        if (panel) panel->removeFromParent();
        panel = engine::Node::create();
        scene->addChild(panel);
        add(panel, engine::Label::create(), "lbl_move");
        scoreBar = engine::LoadingBar::create("");
        add(panel, scoreBar, "score_bar");
        scoreText = engine::Label::create();
        add(panel, scoreText, "lbl_score");
        // Star names count from 1, while the goal names below count from 0.
        for (int i = 1; i <= 3; ++i) {
            auto* star = engine::Sprite::create();
            star->setPosition(100.0f * static_cast<float>(i), 650.0f);
            add(panel, star, "star" + std::to_string(i));
        }
        for (int i = 0; i < 3; ++i) {
            engine::Node* goal = add(panel, engine::Node::create(), "target" + std::to_string(i));
            // The goals stand 100 apart, at y 500, 400 and 300; the recentring tests work from
            // these slots.
            goal->setPosition(100.0f, 500.0f - 100.0f * static_cast<float>(i));
            add(goal, engine::Sprite::create(), "icon");
            add(goal, engine::Label::create(), "count");
            add(goal, engine::Node::create(), "done");
        }
        add(panel, engine::Node::create(), "character");
    }

    static engine::Node* add(engine::Node* parent, engine::Node* child, const std::string& name) {
        parent->addChild(child, 0, name);
        return child;
    }
    // Replaces the level's goals, since the count restarts at zero. It has to run before start,
    // and the panel has nodes for three goals at most.
    void setGoals(std::initializer_list<std::pair<TargetId, int>> goals) {
        level.info.targetCount = 0;
        for (const auto& [id, count] : goals) {
            LevelTarget& t = level.info.targets[level.info.targetCount++];
            t.id = static_cast<int32_t>(id);
            t.remaining = count;
            t.unreserved = count;
        }
    }
    void start() {
        testing_support::LogCapture quiet;  // the bar's animation documents are optional here
        ASSERT_TRUE(bar.initWithLevel(&level, panel));
    }
    engine::Node* goal(int i) const { return panel->getChildByName("target" + std::to_string(i)); }
    engine::Node* part(int i, const char* name) const { return goal(i)->getChildByName(name); }
    // Returns the label's text whether or not the label is visible, so tests check visibility
    // separately.
    std::string count(int i) const { return dynamic_cast<engine::Label*>(part(i, "count"))->getString(); }
    // Returns the frame itself, so that a test can compare it by identity with the one in the
    // cache.
    engine::SpriteFrame* icon(int i) const {
        return dynamic_cast<engine::Sprite*>(part(i, "icon"))->getSpriteFrame();
    }
    static engine::SpriteFrame* frame(const char* name) {
        return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }
    bool starShown(int n) const { return panel->getChildByName("star" + std::to_string(n))->isVisible(); }
    std::string moves() const {
        return dynamic_cast<engine::Label*>(panel->getChildByName("lbl_move"))->getString();
    }

    // Declared before the bar, so it is destroyed after the bar that points to it.
    Level level;
    TargetBar bar;
    engine::Node* panel = nullptr;
    engine::LoadingBar* scoreBar = nullptr;
    engine::Label* scoreText = nullptr;
};

TEST_F(TargetBarTest, GoalsAreShownWithIconsCountsAndRecentred) {
    const engine::Vec2 slot0{100.0f, 500.0f};
    const engine::Vec2 slot1{100.0f, 400.0f};
    const engine::Vec2 slot2{100.0f, 300.0f};
    struct Case {
        int goals;
        engine::Vec2 first;
        engine::Vec2 second;
    };
    // One goal moves to the middle slot, (100, 400). Two goals sit halfway between neighbouring
    // slots, at (100, 450) and (100, 350). Three keep their own places. With one goal the second
    // position is not checked.
    for (const Case& c : {Case{1, slot1, slot1}, Case{2, (slot0 + slot1) * 0.5f, (slot1 + slot2) * 0.5f},
                          Case{3, slot0, slot1}}) {
        SCOPED_TRACE(c.goals);
        makePanel();
        // The previous bar was set up on the panel just removed, so each case starts with a new
        // one.
        bar = TargetBar();
        if (c.goals == 1) setGoals({{TargetId::Color3, 20}});
        if (c.goals == 2) setGoals({{TargetId::Color3, 20}, {TargetId::Balloon, 7}});
        if (c.goals == 3) setGoals({{TargetId::Color3, 20}, {TargetId::Balloon, 7}, {TargetId::Tile, 40}});
        start();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(goal(i)->isVisible(), i < c.goals) << "goal " << i;
        EXPECT_EQ(goal(0)->getPosition(), c.first);
        if (c.goals > 1) {
            EXPECT_EQ(goal(1)->getPosition(), c.second);
            EXPECT_EQ(icon(1), frame("match/images/icon/balloon.png"));
        }
        EXPECT_EQ(count(0), "20");
        EXPECT_FALSE(part(0, "done")->isVisible());
        // Without this check, a missing icon and a failed cache lookup would both be null and
        // compare equal.
        ASSERT_NE(icon(0), nullptr);
        EXPECT_EQ(icon(0), frame(gszTargetSpriteFrameNames[static_cast<int>(TargetId::Color3)]));
        for (int n = 1; n <= 3; ++n) EXPECT_FALSE(starShown(n));
        EXPECT_FLOAT_EQ(scoreBar->getPercent(), 0.0f);
    }
}

TEST_F(TargetBarTest, MovesOrTimeAreWrittenByTheLevelKind) {
    setGoals({{TargetId::Color1, 5}});
    start();
    EXPECT_EQ(moves(), "25");
    level.remaining = 9;
    bar.updateMoveTime();
    EXPECT_EQ(moves(), "9");
    level.info.moveLimited = false;
    // 65 seconds are one minute and five, with the seconds padded to two digits.
    level.remaining = 65;
    bar.updateMoveTime();
    EXPECT_EQ(moves(), "1:05");
}

TEST_F(TargetBarTest, AMetGoalKeepsItsTickWhenItsCountComesBack) {
    setGoals({{TargetId::Color1, 5}, {TargetId::Color2, 5}});
    start();
    bar.updateTarget(0, 3);
    EXPECT_EQ(count(0), "3");
    EXPECT_FALSE(part(0, "done")->isVisible());
    bar.updateTarget(0, 0);
    EXPECT_FALSE(part(0, "count")->isVisible());
    EXPECT_TRUE(part(0, "done")->isVisible());
    // The count label was hidden at zero; now it holds the new number while the tick stays, so a
    // met goal is never shown as unmet again.
    bar.updateTarget(0, 2);
    EXPECT_EQ(count(0), "2");
    EXPECT_TRUE(part(0, "done")->isVisible());
    EXPECT_EQ(count(1), "5");  // the other goal is untouched
}

TEST_F(TargetBarTest, ScoreBarSegmentsAndStarAnnouncements) {
    setGoals({{TargetId::Color1, 5}});
    start();
    testing_support::LogCapture quiet;  // the star effect's document is optional here
    struct Case {
        int score;
        float percent;
        // Running total of stars announced so far. One bar serves the whole table, so the scores
        // must rise from case to case.
        int announced;
    };
    // s1 = 1000, s2 = 3000, s3 = 6000.
    for (const Case& c : {Case{0, 0.0f, 0}, Case{500, 22.5f, 0}, Case{1000, 45.0f, 0}, Case{1001, 45.011f, 1},
                          Case{2000, 56.0f, 1}, Case{3000, 67.0f, 1}, Case{4500, 76.0f, 2},
                          Case{6000, 85.0f, 2}, Case{7000, 91.0f, 3}, Case{20000, 100.0f, 3}}) {
        SCOPED_TRACE(c.score);
        level.score = c.score;
        bar.updateScore(c.score);
        EXPECT_NEAR(scoreBar->getPercent(), c.percent, 0.001f);
        EXPECT_EQ(bar.getStarEffectCount(), c.announced);
        EXPECT_EQ(scoreText->getString(), "Score " + pro::Util::getCommaString(c.score, ","));
    }
}

TEST_F(TargetBarTest, FlyingStarsShowTheirMarksOnceTheyLand) {
    setGoals({{TargetId::Color1, 5}});
    start();
    // Taken after start, so that whatever the bar adds while being set up is not counted as a
    // flying star.
    const int before = panel->getChildrenCount();
    {
        testing_support::LogCapture quiet;
        level.score = 1001;
        bar.updateScore(level.score);
    }
    EXPECT_EQ(panel->getChildrenCount(), before + 1);  // the star in flight
    EXPECT_FALSE(starShown(1));
    step(31);  // half a second and the frame the removal lands on
    EXPECT_TRUE(starShown(1));
    EXPECT_FALSE(starShown(2));
    EXPECT_EQ(panel->getChildrenCount(), before);

    // One jump past the second and third star scores sends one star to each mark,
    // and falling back does not announce them again.
    {
        testing_support::LogCapture quiet;
        level.score = 6500;
        bar.updateScore(level.score);
    }
    EXPECT_EQ(bar.getStarEffectCount(), 3);
    // 6500 passes both 3000 and 6000, so two stars are in flight at once.
    EXPECT_EQ(panel->getChildrenCount(), before + 2);
    step(31);
    EXPECT_TRUE(starShown(2));
    EXPECT_TRUE(starShown(3));
    // All three stars are already announced, so another score above them adds no node to the
    // panel.
    bar.updateScore(7000);
    EXPECT_EQ(panel->getChildrenCount(), before);
}

TEST_F(TargetBarTest, BonusTimeTurnsTheFirstGoalIntoTheCoinCounter) {
    setGoals({{TargetId::Color1, 5}, {TargetId::Balloon, 3}, {TargetId::Tile, 9}});
    start();
    // Meeting the goal first hides its count and shows its tick, so the bonus phase has to undo
    // both.
    bar.updateTarget(0, 0);
    level.bonusCoins = 0;
    bar.onStartBonusTime();
    EXPECT_TRUE(goal(0)->isVisible());
    EXPECT_FALSE(goal(1)->isVisible());
    EXPECT_FALSE(goal(2)->isVisible());
    // The coin counter is the only goal left, so it takes the middle slot as a single goal does.
    EXPECT_EQ(goal(0)->getPosition(), (engine::Vec2{100.0f, 400.0f}));
    EXPECT_EQ(icon(0), frame("match/images/ui/coin.png"));
    EXPECT_TRUE(part(0, "count")->isVisible());
    EXPECT_FALSE(part(0, "done")->isVisible());
    EXPECT_EQ(count(0), "0");
    level.bonusCoins = 4;
    // Takes no amount: the bar reads the coins from the level, so the level must be changed first.
    bar.updateBonusCoin();
    EXPECT_EQ(count(0), "4");
}

}  // namespace
