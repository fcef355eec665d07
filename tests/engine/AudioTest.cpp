/*
 * Tests the shared audio object that Audio::get hands out and HeadlessAudio, the implementation
 * behind it when no other is installed. The first two tests work on that one shared object through
 * Audio::set and Audio::get, so what one leaves installed is what the next one finds. The others
 * build a HeadlessAudio of their own, send it commands, and then read back the record from calls()
 * or the state from its queries. Record and state are checked apart, because a command can change
 * one and not the other.
 */
#include "engine/Audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/backend/headless/HeadlessAudio.h"

namespace {

using engine::Audio;
using engine::HeadlessAudio;
using Op = engine::HeadlessAudio::Op;

// The first assertion needs the default to be in place, so a test that installs its own audio has
// to end with set(nullptr), as this one does.
TEST(Audio, TheCurrentAudioIsHeadlessUntilReplaced) {
    ASSERT_NE(dynamic_cast<HeadlessAudio*>(Audio::get().get()), nullptr);

    auto mine = std::make_shared<HeadlessAudio>();
    Audio::set(mine);
    EXPECT_EQ(Audio::get(), mine);

    // Null does not leave the game without audio: get() then returns a new headless object. Since
    // mine is headless too, the cast alone could not tell them apart. Holding mine until the end
    // also keeps its address from being reused, so the inequality means something.
    Audio::set(nullptr);
    const auto back = Audio::get();
    ASSERT_NE(dynamic_cast<HeadlessAudio*>(back.get()), nullptr);
    EXPECT_NE(back, mine);
}

// A long headless run (the simulator's bot, a session of a thousand levels)
// plays every sound into the stand-in: its record grew without end.
TEST(Audio, TheStandInKeepsNoRecordOfWhatItPlayed) {
    Audio::set(nullptr);
    // This shared pointer keeps the object alive while the raw pointer below is used.
    const auto standIn = Audio::get();
    auto* headless = dynamic_cast<HeadlessAudio*>(standIn.get());
    ASSERT_NE(headless, nullptr);
    for (int i = 0; i < 1000; ++i) {
        // Looping matters here: a one-shot effect never counts as active, so the final count of 0
        // would hold even if stopEffect did nothing.
        const unsigned id = standIn->playEffect("match_data/sounds/(3).mp3", true);
        standIn->stopEffect(id);
    }
    standIn->playMusic("match_data/sounds/(2).ogg", true);
    EXPECT_TRUE(headless->calls().empty());
    EXPECT_EQ(headless->activeEffectCount(), 0u) << "the state is still kept";
    EXPECT_EQ(headless->currentMusic(), "match_data/sounds/(2).ogg");
}

TEST(HeadlessAudio, RecordsEveryCommandWithItsArguments) {
    HeadlessAudio headless;
    Audio& audio = headless;  // the game calls through the interface, with its defaults
    audio.preloadMusic("match_data/sounds/(2).ogg");
    audio.playMusic("match_data/sounds/(2).ogg", true);
    audio.setMusicVolume(0.7f);
    audio.preloadEffect("match_data/sounds/(3).mp3");
    const unsigned a = audio.playEffect("match_data/sounds/(3).mp3");
    const unsigned b = audio.playEffect("match_data/sounds/(4).mp3", true, 1.5f, -0.5f, 0.25f);
    audio.stopEffect(a);
    audio.pauseMusic();
    audio.resumeMusic();
    audio.stopMusic();
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.stopAllEffects();
    audio.setEffectsVolume(0.3f);
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);

    struct Expected {
        Op op;
        const char* path;
        unsigned id;
        float value;
        bool loop;
        float pitch, pan, gain;
    };
    // Fields a command does not use keep their neutral values: empty path, id 0, value 0, no loop,
    // pitch 1, pan 0, gain 1. The first PlayEffect row shows the same numbers because that call
    // relies on the interface's defaults. A volume command fills value, while an effect's own
    // loudness goes into gain.
    const std::vector<Expected> expected = {
        {Op::PreloadMusic, "match_data/sounds/(2).ogg", 0, 0, false, 1, 0, 1},
        {Op::PlayMusic, "match_data/sounds/(2).ogg", 0, 0, true, 1, 0, 1},
        {Op::SetMusicVolume, "", 0, 0.7f, false, 1, 0, 1},
        {Op::PreloadEffect, "match_data/sounds/(3).mp3", 0, 0, false, 1, 0, 1},
        {Op::PlayEffect, "match_data/sounds/(3).mp3", 1, 0, false, 1, 0, 1},
        {Op::PlayEffect, "match_data/sounds/(4).mp3", 2, 0, true, 1.5f, -0.5f, 0.25f},
        {Op::StopEffect, "", 1, 0, false, 1, 0, 1},
        {Op::PauseMusic, "", 0, 0, false, 1, 0, 1},
        {Op::ResumeMusic, "", 0, 0, false, 1, 0, 1},
        {Op::StopMusic, "", 0, 0, false, 1, 0, 1},
        {Op::PauseAllEffects, "", 0, 0, false, 1, 0, 1},
        {Op::ResumeAllEffects, "", 0, 0, false, 1, 0, 1},
        {Op::StopAllEffects, "", 0, 0, false, 1, 0, 1},
        {Op::SetEffectsVolume, "", 0, 0.3f, false, 1, 0, 1},
    };
    const auto& calls = headless.calls();
    // Must stop the test on a mismatch, since the loop indexes calls by the length of expected.
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].op, expected[i].op);
        EXPECT_EQ(calls[i].path, expected[i].path);
        EXPECT_EQ(calls[i].id, expected[i].id);
        EXPECT_EQ(calls[i].value, expected[i].value);
        EXPECT_EQ(calls[i].loop, expected[i].loop);
        EXPECT_EQ(calls[i].pitch, expected[i].pitch);
        EXPECT_EQ(calls[i].pan, expected[i].pan);
        EXPECT_EQ(calls[i].gain, expected[i].gain);
    }

    // Queries are not commands and leave the record alone; clear() forgets it.
    (void)audio.isMusicPlaying();
    (void)audio.getEffectsVolume();
    EXPECT_EQ(headless.calls().size(), expected.size());
    headless.clear();
    EXPECT_TRUE(headless.calls().empty());
    EXPECT_EQ(audio.playEffect("x"), 3u);  // ids keep counting after a clear
}

TEST(HeadlessAudio, MusicStateFollowsTheCommands) {
    HeadlessAudio audio;
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.pauseMusic();  // nothing loaded: nothing to pause
    audio.resumeMusic();
    EXPECT_FALSE(audio.isMusicPlaying());

    audio.playMusic("map.ogg", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(audio.currentMusic(), "map.ogg");
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());

    // Paused on purpose, so that playMusic has a pause to lift.
    audio.pauseMusic();
    audio.playMusic("play.ogg", true);  // a new track starts playing, paused or not
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_EQ(audio.currentMusic(), "play.ogg");

    audio.stopMusic();
    audio.resumeMusic();  // a stopped track does not come back
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(audio.currentMusic(), "");
}

TEST(HeadlessAudio, VolumesAreClampedButRecordedAsGiven) {
    struct Case {
        float given;
        float kept;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN needs its own case because every ordered comparison with it is false, so a plain clamp
    // can let it through; here it must end as 0.
    for (const Case& c : {Case{0.4f, 0.4f}, Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{nan, 0.0f}}) {
        SCOPED_TRACE(c.given);
        HeadlessAudio audio;
        audio.setMusicVolume(c.given);
        audio.setEffectsVolume(c.given);
        EXPECT_EQ(audio.getMusicVolume(), c.kept);
        EXPECT_EQ(audio.getEffectsVolume(), c.kept);
        ASSERT_EQ(audio.calls().size(), 2u);
        if (std::isnan(c.given)) {
            // NaN is unequal even to itself, so an equality check would fail on a correct record.
            EXPECT_TRUE(std::isnan(audio.calls()[0].value));
        } else {
            EXPECT_EQ(audio.calls()[0].value, c.given);
            EXPECT_EQ(audio.calls()[1].value, c.given);
        }
    }
}

TEST(HeadlessAudio, LoopingEffectsLastUntilStopped) {
    HeadlessAudio audio;
    const unsigned once = audio.playEffect("pop.mp3", false, 1, 0, 1);
    const unsigned loopA = audio.playEffect("hum.mp3", true, 1, 0, 1);
    const unsigned loopB = audio.playEffect("buzz.mp3", true, 1, 0, 1);
    // A one-shot is already inactive right after the call, so only the two loops are counted
    // below.
    EXPECT_FALSE(audio.isEffectActive(once));
    EXPECT_TRUE(audio.isEffectActive(loopA));
    EXPECT_EQ(audio.activeEffectCount(), 2u);

    audio.stopEffect(loopA);
    audio.stopEffect(999);  // unknown ids are harmless
    EXPECT_FALSE(audio.isEffectActive(loopA));
    EXPECT_TRUE(audio.isEffectActive(loopB));

    audio.pauseAllEffects();
    EXPECT_TRUE(audio.areEffectsPaused());
    audio.resumeAllEffects();
    EXPECT_FALSE(audio.areEffectsPaused());
    audio.stopAllEffects();
    EXPECT_EQ(audio.activeEffectCount(), 0u);
}

}  // namespace
