/*
 * Checks the sound manager against a recording audio backend and a settings file that is new for
 * each test. Calls go from the static SoundManager to the HeadlessAudio object, and the tests read
 * back its call list, its volumes and whether music is playing. Settings go the other way round: a
 * test fills the store first, then startGame makes the manager load it, and reopen shows what
 * reached the file. The manager's state is static and outlives a test, so tests of its behaviour
 * begin with startGame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SettingsFixture.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/backend/headless/HeadlessAudio.h"
#include "support/SoundManager.h"
#include "support/SoundTables.h"

namespace {

using engine::HeadlessAudio;
using Op = engine::HeadlessAudio::Op;
using pro::SoundManager;

class SoundManagerTest : public supporttest::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        audio = std::make_shared<HeadlessAudio>();
        // The backend must be in place before startGame, since init already passes the loaded
        // volumes on to it.
        engine::Audio::set(audio);
    }
    void TearDown() override {
        engine::Audio::set(nullptr);
        engine::Director::getInstance()->reset();
        SettingsFixture::TearDown();
    }
    // Starts the sound manager as the game does, on whatever the store holds.
    void startGame() {
        // Reads the switches and volumes from the store, so values a test wants to start with have
        // to be stored before this call.
        SoundManager::init(pro::kMusicFileCount, gszMusicFilenames, pro::kSoundFileCount, gszSoundFilenames);
    }
    // Returns copies in call order, so a result stays valid after audio->clear() or further calls.
    std::vector<HeadlessAudio::Call> callsOf(Op op) const {
        std::vector<HeadlessAudio::Call> out;
        for (const auto& c : audio->calls())
            if (c.op == op) out.push_back(c);
        return out;
    }
    size_t effectsPlayed() const { return callsOf(Op::PlayEffect).size(); }

    std::shared_ptr<HeadlessAudio> audio;
};

TEST_F(SoundManagerTest, TablesHoldEveryFileInItsFixedPlace) {
    // An assertion, not an expectation: the lines below index the table and must not run if it is
    // shorter. The same goes for the effect count.
    ASSERT_EQ(pro::kMusicFileCount, 3);
    EXPECT_STREQ(gszMusicFilenames[0], "match_data/sounds/(2).ogg");
    EXPECT_STREQ(gszMusicFilenames[1], "match_data/sounds/(31).ogg");
    EXPECT_STREQ(gszMusicFilenames[2], "match_data/sounds/(76).ogg");

    ASSERT_EQ(pro::kSoundFileCount, 81);
    struct Case {
        int index;
        const char* file;
    };
    const Case cases[] = {
        {0, "(0).mp3"},           {1, "(1).mp3"},         {2, "(3).mp3"},
        {29, "(30).mp3"},         {30, "(32).mp3"},       {73, "(75).mp3"},
        {74, "(77).mp3"},         {77, "(80).mp3"},       {78, "Pop-BonusTime.mp3"},
        {79, "Pop-Complete.mp3"}, {80, "Pop-Failed.mp3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(gszSoundFilenames[c.index]), std::string("match_data/sounds/") + c.file)
            << "effect " << c.index;
    // Every number from 0 to 80 but the three music numbers, each once and in order.
    int expected = 0;
    // Walks the 78 numbered files while the file number runs ahead of the index by one for each
    // music number passed: index 2 is file 3, index 30 is file 32 and index 74 is file 77. The
    // three named files at 78 to 80 are covered by the cases above.
    for (int i = 0; i < 78; ++i, ++expected) {
        while (expected == 2 || expected == 31 || expected == 76) ++expected;
        EXPECT_EQ(std::string(gszSoundFilenames[i]),
                  "match_data/sounds/(" + std::to_string(expected) + ").mp3");
    }
}

TEST_F(SoundManagerTest, FreshInstallHasMusicAndEffectsOnAtSevenTenths) {
    startGame();
    EXPECT_TRUE(SoundManager::isBgMusicOn());
    EXPECT_TRUE(SoundManager::isEffectsOn());
    EXPECT_FLOAT_EQ(SoundManager::getBgMusicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(SoundManager::getEffectsVolume(), 0.7f);
    EXPECT_FLOAT_EQ(audio->getMusicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.7f);
    EXPECT_EQ(SoundManager::getMusicCount(), 3);
    EXPECT_EQ(SoundManager::getSoundCount(), 81);
}

// A switched-off sound keeps its stored volume in the manager, while the backend is set to 0. That
// is how the old level can return when the player switches the sound on. The stored 3.0 is clamped
// to 1.0.
TEST_F(SoundManagerTest, SwitchedOffSoundsStartSilent) {
    store()->setBoolForKey("bgMusicOn", false);
    store()->setBoolForKey("effectsOn", false);
    store()->setFloatForKey("bgMusicVolume", 0.4f);
    store()->setFloatForKey("effectsVolume", 3.0f);  // out of range in a damaged store
    startGame();
    EXPECT_FALSE(SoundManager::isBgMusicOn());
    EXPECT_FALSE(SoundManager::isEffectsOn());
    EXPECT_FLOAT_EQ(SoundManager::getBgMusicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(SoundManager::getEffectsVolume(), 1.0f);
    EXPECT_EQ(audio->getMusicVolume(), 0.0f);
    EXPECT_EQ(audio->getEffectsVolume(), 0.0f);
}

TEST_F(SoundManagerTest, EffectRequestsOutsideTheTableOrSwitchedOffPlayNothing) {
    startGame();
    struct Case {
        int index;
        bool effectsOn;
        bool plays;
    };
    const Case cases[] = {
        {-1, true, false}, {81, true, false}, {0, true, true},    {80, true, true},
        {2, true, true},   {2, false, false}, {80, false, false},
    };
    for (const Case& c : cases) {
        // The only way to change the switch is to flip it, so it is flipped just when it differs
        // from the case. This comes before clear(), which removes the calls that the flip makes.
        if (SoundManager::isEffectsOn() != c.effectsOn) SoundManager::toggleEffectsOn();
        audio->clear();
        const unsigned id = SoundManager::playEffectSound(c.index);
        const auto played = callsOf(Op::PlayEffect);
        if (!c.plays) {
            // The largest 32-bit unsigned value stands for "nothing was played". It is written out
            // as a number so that a change of the constant would be noticed.
            EXPECT_EQ(id, 4294967295u) << "effect " << c.index << ", on " << c.effectsOn;
            EXPECT_TRUE(played.empty()) << "effect " << c.index << ", on " << c.effectsOn;
            continue;
        }
        ASSERT_EQ(played.size(), 1u) << "effect " << c.index;
        EXPECT_EQ(id, played[0].id);
        EXPECT_NE(id, SoundManager::kNoPlayId);
        EXPECT_EQ(played[0].path, gszSoundFilenames[c.index]);
        EXPECT_FALSE(played[0].loop);
        EXPECT_EQ(played[0].pitch, 1.0f);
        EXPECT_EQ(played[0].pan, 0.0f);
        EXPECT_EQ(played[0].gain, 1.0f);
    }
}

TEST_F(SoundManagerTest, MusicSwitchedOffStaysPausedUntilSwitchedOn) {
    store()->setBoolForKey("bgMusicOn", false);
    startGame();
    // Starting a track while music is off still hands it to the backend, but paused. Switching on
    // later can therefore resume the chosen track without another playBgMusic.
    SoundManager::playBgMusic(1);
    EXPECT_EQ(audio->currentMusic(), "match_data/sounds/(31).ogg");
    EXPECT_FALSE(audio->isMusicPlaying());
    SoundManager::resumeBgMusic();  // coming back from the background
    EXPECT_FALSE(audio->isMusicPlaying());

    SoundManager::toggleBgMusicOn();
    EXPECT_TRUE(SoundManager::isBgMusicOn());
    EXPECT_TRUE(audio->isMusicPlaying());
    EXPECT_FLOAT_EQ(audio->getMusicVolume(), 0.7f);  // not the 0 it started with
    // The default passed here is the opposite of the expected value, so a key missing from the
    // file fails the check.
    EXPECT_TRUE(reopen().getBoolForKey("bgMusicOn", false));

    SoundManager::toggleBgMusicOn();
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_FALSE(reopen().getBoolForKey("bgMusicOn", true));

    audio->clear();
    // Valid indexes are 0 to 2. The music switch is off here, but that alone would not keep the
    // list empty, as playBgMusic(1) above reached the backend while it was off.
    SoundManager::playBgMusic(3);
    SoundManager::playBgMusic(-1);
    EXPECT_TRUE(audio->calls().empty());
}

TEST_F(SoundManagerTest, MusicOnPlaysLoopingAndPausesAndResumes) {
    startGame();
    SoundManager::playBgMusic(0);
    const auto played = callsOf(Op::PlayMusic);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].path, "match_data/sounds/(2).ogg");
    EXPECT_TRUE(played[0].loop);
    EXPECT_TRUE(audio->isMusicPlaying());
    SoundManager::pauseBgMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    SoundManager::resumeBgMusic();
    EXPECT_TRUE(audio->isMusicPlaying());
}

TEST_F(SoundManagerTest, SwitchingEffectsOffStopsThemAndIsSaved) {
    startGame();
    // Drops the calls made during startup, so that the one StopAllEffects counted below comes from
    // the toggle.
    audio->clear();
    SoundManager::toggleEffectsOn();
    EXPECT_FALSE(SoundManager::isEffectsOn());
    EXPECT_EQ(callsOf(Op::StopAllEffects).size(), 1u);
    EXPECT_FALSE(reopen().getBoolForKey("effectsOn", true));

    SoundManager::toggleEffectsOn();
    EXPECT_TRUE(reopen().getBoolForKey("effectsOn", false));
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.7f);
    EXPECT_EQ(callsOf(Op::StopAllEffects).size(), 1u);  // switching on stops nothing
}

TEST_F(SoundManagerTest, VolumesAreClampedAndSaved) {
    startGame();
    SoundManager::setBgMusicVolume(1.5f);
    SoundManager::setEffectsVolume(-0.2f);
    EXPECT_EQ(SoundManager::getBgMusicVolume(), 1.0f);
    EXPECT_EQ(SoundManager::getEffectsVolume(), 0.0f);
    EXPECT_EQ(audio->getMusicVolume(), 1.0f);
    EXPECT_EQ(audio->getEffectsVolume(), 0.0f);
    SoundManager::setEffectsVolume(0.25f);
    SoundManager::saveSettings();
    const engine::SettingsStore saved = reopen();
    // The default of -1 lies outside the clamped range of 0 to 1, so it cannot be mistaken for a
    // saved volume.
    EXPECT_EQ(saved.getFloatForKey("bgMusicVolume", -1.0f), 1.0f);
    EXPECT_EQ(saved.getFloatForKey("effectsVolume", -1.0f), 0.25f);
    EXPECT_TRUE(saved.getBoolForKey("bgMusicOn", false));
    EXPECT_TRUE(saved.getBoolForKey("effectsOn", false));
}

TEST_F(SoundManagerTest, PreloadAsksForMusicFirstThenEveryEffect) {
    startGame();
    audio->clear();
    SoundManager::preloadSounds();
    const auto& calls = audio->calls();
    // 3 music files and 81 effects. The loops below index this list, with the effects starting at
    // position 3.
    ASSERT_EQ(calls.size(), 84u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].op, Op::PreloadMusic);
        EXPECT_EQ(calls[i].path, gszMusicFilenames[i]);
    }
    for (int i = 0; i < 81; ++i) {
        EXPECT_EQ(calls[3 + i].op, Op::PreloadEffect);
        EXPECT_EQ(calls[3 + i].path, gszSoundFilenames[i]);
    }
}

TEST_F(SoundManagerTest, DelayedEffectIsCheckedWhenTheWaitEnds) {
    startGame();
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    // Runs one frame so that the new scene is the running one before a wait is started on its
    // node.
    director->mainLoop();
    engine::Node* node = engine::Node::create();
    scene->addChild(node);

    SoundManager::playEffectSoundDelay(5, 0.0f, nullptr);  // no delay: at once, node or not
    EXPECT_EQ(effectsPlayed(), 1u);
    SoundManager::playEffectSoundDelay(5, 0.5f, nullptr);  // a delay but no node: nothing
    director->stepFrames(60);
    EXPECT_EQ(effectsPlayed(), 1u);

    SoundManager::playEffectSoundDelay(6, 0.5f, node);
    // At 60 frames a second 0.5 s is 30 frames: after 29 the effect must still be waiting, and the
    // next frame plays it.
    director->stepFrames(29);
    EXPECT_EQ(effectsPlayed(), 1u);
    director->mainLoop();  // 0.5 s
    ASSERT_EQ(effectsPlayed(), 2u);
    EXPECT_EQ(callsOf(Op::PlayEffect).back().path, gszSoundFilenames[6]);

    // Effects switched off during the wait: nothing when it ends.
    SoundManager::playEffectSoundDelay(6, 0.25f, node);
    SoundManager::toggleEffectsOn();
    director->stepFrames(30);
    EXPECT_EQ(effectsPlayed(), 2u);
    // Switched on again, so that the silence in the last case can only come from removing the
    // node.
    SoundManager::toggleEffectsOn();

    // The node leaves the scene first: the sound goes with it.
    SoundManager::playEffectSoundDelay(6, 0.25f, node);
    node->removeFromParent();
    // 30 frames are twice the 15 that the 0.25 s wait needs, so a sound that was merely late would
    // be caught too.
    director->stepFrames(30);
    EXPECT_EQ(effectsPlayed(), 2u);
}

}  // namespace
