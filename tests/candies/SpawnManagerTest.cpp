// The element factory and its pools: element reuse, effect pools and their
// playback, score labels and one-shot effects.
#include "candies/SpawnManager.h"

#include <gtest/gtest.h>

#include <string>

#include "SceneFixture.h"
#include "TestSupport.h"
#include "candies/CandySprite.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/LayoutLoader.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"
#include "support/Util.h"

namespace {

// Exercises the one shared spawner, the object behind getInstance(), from a known empty state. The
// tests compare pool counts with absolute numbers such as 0 and 1, so anything an earlier test
// left in a pool would break them. Each test takes objects out through a spawn call, changes or
// plays them, gives them back and then reads the count of the pool concerned.
class SpawnManagerTest : public testing_support::SceneFixture {
protected:
    // The order matters: the base fixture comes up first, then the search roots change, and only
    // then is the layout cache dropped, so that no layout loaded from other roots is served.
    void SetUp() override {
        SceneFixture::SetUp();
        // Stand-in effect layouts of known lengths, so that these tests do not
        // depend on the shipped artwork.
        engine::FileUtils::getInstance()->setSearchRoots(
            {std::string(GLIMMERBY_FIXTURE_DIR) + "/candies/root",
             std::string(GLIMMERBY_SOURCE_DIR) + "/assets"});
        engine::LayoutLoader::clearCache();
        spawner = SpawnManager::getInstance();
        spawner->clear();
    }
    // Pooled objects and cached layouts go before the base fixture takes its own state down, the
    // reverse of SetUp.
    void TearDown() override {
        spawner->clear();
        engine::LayoutLoader::clearCache();
        SceneFixture::TearDown();
    }

    // Not owned: it points at the shared instance and is set anew in SetUp.
    SpawnManager* spawner = nullptr;
    testing_support::LogCapture log;
};

TEST_F(SpawnManagerTest, ElementsComeBackFromTheirPoolAsTheSameObject) {
    const CandyKind red(CandyType::Color, CandyColor::Color1);
    // An element's pool index is the number of its type, and plain colour candies use pool 1.
    ASSERT_EQ(spawner->getPoolCount(1), 0);
    CandySprite* first = spawner->spawnCandySprite(red, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind, red);
    EXPECT_EQ(spawner->getPoolCount(1), 0);

    // These values all differ from what a fresh element shows, so each check after the second
    // spawn proves a reset: rotation 30 must become 0, row 4 must become -1.
    first->setRotation(30.0f);
    first->setVisible(false);
    first->setLocalZOrder(3);
    first->row = 4;
    first->destroying = true;
    spawner->returnCandySprite(first);
    EXPECT_EQ(spawner->getPoolCount(1), 1);

    // Pools are kept by type and not by colour, so a blue request may receive the former red
    // element, whose kind must then be rewritten.
    const CandyKind blue(CandyType::Color, CandyColor::Color2);
    CandySprite* again = spawner->spawnCandySprite(blue, nullptr);
    EXPECT_EQ(again, first);
    EXPECT_EQ(spawner->getPoolCount(1), 0);
    EXPECT_EQ(again->kind, blue);
    EXPECT_EQ(again->getRotation(), 0.0f);
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(again->getLocalZOrder(), 0);
    EXPECT_EQ(again->row, -1);
    EXPECT_FALSE(again->destroying);
    EXPECT_EQ(again->state, ElementState::Off);
    spawner->returnCandySprite(again);
}

TEST_F(SpawnManagerTest, TypesWithoutAnElementClassSpawnNothing) {
    // A null result is the whole answer for such a type, so callers must check it; -1 also covers
    // a number below the first pool index.
    for (int t : {0, 53, -1, 100})
        EXPECT_EQ(spawner->spawnCandySprite(CandyKind(toCandyType(t)), nullptr), nullptr) << "type " << t;
    EXPECT_EQ(SpawnManager::createCandySprite(CandyType::None), nullptr);
}

TEST_F(SpawnManagerTest, PreloadingTwiceFillsThePoolsOnlyToTheirCounts) {
    // The counts below are indexed by effect number, and effect t lives in pool kEffectPoolBase +
    // t; effect 3, for example, must hold 2 nodes.
    spawner->preloadResources();
    // The stand-in layouts exist for every effect, so every effect pool is full.
    const int effectCounts[kEffectTypeCount] = {30, 50, 30, 2, 30};
    for (int t = 0; t < kEffectTypeCount; ++t)
        EXPECT_EQ(spawner->getPoolCount(SpawnManager::kEffectPoolBase + t), effectCounts[t])
            << "effect " << t;
    // Element counts are recorded rather than spelled out, because only their staying equal after
    // the second preload matters here.
    int elements[SpawnManager::kEffectPoolBase];
    for (int t = 0; t < SpawnManager::kEffectPoolBase; ++t) elements[t] = spawner->getPoolCount(t);

    // Preloading tops a pool up to its count instead of adding a full batch, so a pool of 30 stays
    // at 30 and does not grow to 60.
    spawner->preloadResources();
    for (int t = 0; t < kEffectTypeCount; ++t)
        EXPECT_EQ(spawner->getPoolCount(SpawnManager::kEffectPoolBase + t), effectCounts[t])
            << "effect " << t;
    for (int t = 0; t < SpawnManager::kEffectPoolBase; ++t)
        EXPECT_EQ(spawner->getPoolCount(t), elements[t]) << "element type " << t;
}

TEST_F(SpawnManagerTest, LineArmsLeaveTheirSmokeAndTailBehind) {
    engine::RefPtr<engine::Node> arm = spawner->createEffect(EffectType::LineArm, false);
    ASSERT_NE(arm, nullptr);
    for (const char* name : {"smoke", "tail"}) {
        // The cast gives null both for a missing child and for one that is not a particle system,
        // so the assertion must stop the test before p is used.
        auto* p = dynamic_cast<engine::ParticleSystem*>(pro::Util::getChildByName(arm.get(), name));
        ASSERT_NE(p, nullptr) << name;
        // Free particles keep their place once emitted, which is what makes them trail behind a
        // moving arm.
        EXPECT_EQ(p->getPositionType(), engine::ParticleSystem::PositionType::Free) << name;
    }
    // The preload counts cover effects 0 to 4, so 5 is one past the last and each way of asking
    // for it must yield null.
    EXPECT_EQ(spawner->createEffect(static_cast<EffectType>(5), true), nullptr);
    EXPECT_EQ(spawner->spawnEffect(static_cast<EffectType>(5)), nullptr);
    EXPECT_EQ(spawner->spawnEffect(static_cast<EffectType>(5), "blast", nullptr), nullptr);
}

TEST_F(SpawnManagerTest, ForeignNodesNeverJoinAnEffectPool) {
    engine::RefPtr<engine::Node> stranger = engine::Node::create();
    // The user data carries a small number stored as a pointer, not an address to follow; 7
    // matches no effect.
    stranger->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(7)));
    spawner->returnEffect(stranger.get());
    spawner->returnEffect(nullptr);
    // A node that was never given user data must not pass for effect 0 and slip into the first
    // effect pool.
    engine::RefPtr<engine::Node> plain = engine::Node::create();
    spawner->returnEffect(plain.get());
    for (int i = 0; i < SpawnManager::kPoolCount; ++i) EXPECT_EQ(spawner->getPoolCount(i), 0) << "pool " << i;
}

// A played effect calls back at the end of its animation, leaves the scene and
// waits in its pool for the next blast.
TEST_F(SpawnManagerTest, APlayedEffectReturnsToItsPoolWhenItsAnimationEnds) {
    struct Case {
        const char* anim;
        int frames;  // the named animation, or the whole 30-frame timeline
    };
    // A missing name and an unknown one both play all 30 frames, so a wrong name still ends and
    // still calls back.
    for (const Case& c : {Case{"blast", 12}, Case{nullptr, 30}, Case{"unknown", 30}}) {
        SCOPED_TRACE(c.anim ? c.anim : "(whole timeline)");
        int calls = 0;
        engine::Node* seen = nullptr;
        engine::Node* node = spawner->spawnEffect(EffectType::Bomb, c.anim, [&](engine::Node* n) {
            ++calls;
            seen = n;
        });
        ASSERT_NE(node, nullptr);
        scene->addChild(node);
        // One frame short of the end, 11 of 12 for "blast", nothing may have happened yet; the
        // single step after it must do everything.
        step(c.frames - 1);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(node->getParent(), scene);
        step(1);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(seen, node);
        // The node has left its parent but may still be used here, because the pool now holds it.
        EXPECT_EQ(node->getParent(), nullptr);
        EXPECT_EQ(spawner->getPoolCount(SpawnManager::kEffectPoolBase + toInt(EffectType::Bomb)), 1);
        // The next blast takes the same node.
        engine::Node* next = spawner->spawnEffect(EffectType::Bomb);
        EXPECT_EQ(next, node);
        // Handing it back leaves one pooled node for the next case to take.
        spawner->returnEffect(next);
    }
}

TEST_F(SpawnManagerTest, ScoreLabelsShowThousandsSeparatorsInTheirColour) {
    engine::Label* label = spawner->spawnScoreLabel(12345, CandyColor::Color2);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "12,345");
    // The colour's number is the index into gCandyColors, so Color2 reads entry 2.
    EXPECT_EQ(label->getColor(), gCandyColors[2]);
    // A faded label must come back opaque, otherwise the next score would start almost invisible.
    label->setOpacity(10);
    spawner->returnScoreLabel(label);
    EXPECT_EQ(spawner->getPoolCount(SpawnManager::kLabelPool), 1);

    // All colours share the one label pool, so text and colour are both replaced on reuse; 60 is
    // below a thousand and gets no comma.
    engine::Label* again = spawner->spawnScoreLabel(60, CandyColor::Color5);
    EXPECT_EQ(again, label);
    EXPECT_EQ(again->getString(), "60");
    EXPECT_EQ(again->getColor(), gCandyColors[5]);
    EXPECT_EQ(again->getOpacity(), 255);
    spawner->returnScoreLabel(again);
}

TEST_F(SpawnManagerTest, OneShotEffectsByKind) {
    struct Case {
        CandyKind kind;
        std::string file;
    };
    // Type, colour and level together pick the file. Colours 1 and 7 put their number in the name,
    // but a stone's suffix is not its level: level 3 gives explode_stone_2.
    const Case cases[] = {
        {CandyKind(CandyType::Color, CandyColor::None), ""},
        {CandyKind(CandyType::Color, CandyColor::Color1), "match/effects/explode_brick1.csb"},
        {CandyKind(CandyType::Color, CandyColor::Color7), "match/effects/explode_brick7.csb"},
        {CandyKind(CandyType::Color, CandyColor::Firework), ""},
        {CandyKind(CandyType::Firework, CandyColor::Firework), "match/effects/explode_firework.csb"},
        {CandyKind(CandyType::Paperbox, CandyColor::None, 1), "match/effects/explode_paperbox.csb"},
        {CandyKind(CandyType::Paperbox2, CandyColor::None, 2), "match/effects/explode_bear_topcandy.csb"},
        {CandyKind(CandyType::Stone, CandyColor::None, 1), "match/effects/explode_stone_1.csb"},
        {CandyKind(CandyType::Stone, CandyColor::None, 3), "match/effects/explode_stone_2.csb"},
        {CandyKind(CandyType::Button, CandyColor::None, 2), "match/effects/explode_button_2.csb"},
        {CandyKind(CandyType::Frozen, CandyColor::None, 1), "match/effects/explode_frozen.csb"},
        {CandyKind(CandyType::Tied, CandyColor::None, 1), "match/effects/explode_wired.csb"},
        {CandyKind(toCandyType(kCandyTypeCount)), "match/effects/bonustime_getcoin.csb"},
        {CandyKind(CandyType::Bomb, CandyColor::Color1), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpawnManager::getOneShowEffectFile(c.kind), c.file)
            << "type " << toInt(c.kind.type) << " color " << toInt(c.kind.color) << " level " << c.kind.level;
    // A kind without an effect yields null instead of an empty node, so the result needs a check
    // before it is added to a scene.
    EXPECT_EQ(SpawnManager::createOneShowEffect(CandyKind(CandyType::Color, CandyColor::None)), nullptr);
}

}  // namespace
