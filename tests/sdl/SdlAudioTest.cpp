// Music and effects through SDL2_mixer on SDL's silent audio driver: play ids,
// stopping, pause and resume, volumes, and files that are missing or cannot be
// decoded (one log line naming the file, nothing plays).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/backend/sdl/SdlAudio.h"

namespace {

namespace fs = std::filesystem;
using engine::SdlAudio;

// A mono 16-bit WAV of a quiet tone, `seconds` long.
void writeWav(const fs::path& path, float seconds) {
    // At 22050 Hz, 3 seconds give 66150 samples, which at two bytes each make 132300 bytes of
    // data.
    const int rate = 22050;
    const int samples = int(rate * seconds);
    std::vector<int16_t> pcm(static_cast<size_t>(samples));
    // An amplitude of 3000 is under a tenth of the 16-bit range, and 0.05 radians a sample at this
    // rate is a tone of about 175 Hz.
    for (int i = 0; i < samples; ++i) pcm[size_t(i)] = int16_t(3000 * std::sin(i * 0.05));
    // The bytes go out in the host's order, while a WAV header is little-endian, so the helpers
    // rely on a little-endian machine.
    auto put32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(path, std::ios::binary);
    const uint32_t data = uint32_t(samples * 2);
    o.write("RIFF", 4);
    // The RIFF size counts all that follows it: 4 bytes of "WAVE", 24 of format chunk and 8 of
    // data header, plus the samples. For 3 seconds that is 36 + 132300 = 132336.
    put32(o, 36 + data);
    o.write("WAVEfmt ", 8);
    put32(o, 16);
    put16(o, 1);  // PCM
    put16(o, 1);  // mono
    put32(o, rate);
    // Bytes per second, then bytes per frame, then bits per sample. All three follow from one
    // channel of 16 bits and must change together with it.
    put32(o, rate * 2);
    put16(o, 2);
    put16(o, 16);
    o.write("data", 4);
    put32(o, data);
    o.write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(data));
}

// Gives each test a fresh audio object over a temporary directory with two playable files and one
// broken one. The tones last 3 seconds so that they are still sounding when a test asks right
// after starting them.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before create(), because SDL reads the driver's name from the environment when
        // audio is opened.
        sdl_testing::useOffscreenDrivers();
        // The process id keeps test programs that run at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("glimmerby_audio_" + std::to_string(::getpid()));
        fs::create_directories(dir / "sounds");
        writeWav(dir / "sounds" / "tone.ogg", 3.0f);  // the mixer goes by content, not by name
        writeWav(dir / "sounds" / "other.mp3", 3.0f);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a test tries to decode it.
        std::ofstream(dir / "sounds" / "broken.mp3") << "this is not a sound at all";
        // From here names such as "sounds/tone.ogg" resolve against the temporary directory alone.
        // FileUtils is shared by the whole program, so TearDown points it back at the source
        // assets.
        engine::FileUtils::getInstance()->setSearchRoots({dir.string()});
        audio = SdlAudio::create();
        ASSERT_TRUE(audio) << "no audio on the dummy driver";
    }
    void TearDown() override {
        // The audio object goes before the directory, so that nothing is still playing from a file
        // while it is deleted.
        audio.reset();
        fs::remove_all(dir);
        sdl_testing::useSourceAssets();
    }

    fs::path dir;
    std::shared_ptr<SdlAudio> audio;
};

TEST_F(SdlAudioTest, EffectsHaveDistinctPlayIdsAndStopOneByOne) {
    const unsigned a = audio->playEffect("sounds/tone.ogg", true);
    const unsigned b = audio->playEffect("sounds/other.mp3");
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(audio->isEffectPlaying(a));
    EXPECT_TRUE(audio->isEffectPlaying(b));
    audio->stopEffect(a);
    EXPECT_FALSE(audio->isEffectPlaying(a));
    EXPECT_TRUE(audio->isEffectPlaying(b));
    audio->stopAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying(b));
}

TEST_F(SdlAudioTest, StoppingAFinishedIdLeavesTheEffectNowOnItsChannelAlone) {
    const unsigned first = audio->playEffect("sounds/tone.ogg");
    audio->stopEffect(first);
    const unsigned second = audio->playEffect("sounds/tone.ogg");  // takes the freed channel
    // The id is stale but its channel is in use again. A stop that looked only at the channel
    // would silence the second effect.
    audio->stopEffect(first);
    audio->stopEffect(0);
    audio->stopEffect(123456);
    EXPECT_TRUE(audio->isEffectPlaying(second));
}

TEST_F(SdlAudioTest, MusicPlaysPausesResumesAndStops) {
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->resumeMusic();  // nothing loaded: nothing to resume
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->playMusic("sounds/tone.ogg", true);
    EXPECT_TRUE(audio->isMusicPlaying());
    // The name comes back as the caller gave it, not as the full path it was found under.
    EXPECT_EQ(audio->currentMusic(), "sounds/tone.ogg");
    audio->pauseMusic();
    // A paused track does not count as playing, yet it stays loaded: resumeMusic() takes no name
    // and still brings it back.
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->resumeMusic();
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->stopMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_EQ(audio->currentMusic(), "");
}

TEST_F(SdlAudioTest, MissingOrUndecodableFilesLogOnceByNameAndPlayNothing) {
    // A good track runs first, so that the failed playMusic() calls at the end have something to
    // silence.
    audio->playMusic("sounds/tone.ogg", true);
    for (const char* path : {"sounds/missing.ogg", "sounds/broken.mp3"}) {
        SCOPED_TRACE(path);
        // A new capture for each file keeps the counts apart.
        sdl_testing::LogCapture log;
        const unsigned id = audio->playEffect(path);
        // Even a failed start returns a nonzero id; the failure shows only in that the id is not
        // playing.
        EXPECT_NE(id, 0u);
        EXPECT_FALSE(audio->isEffectPlaying(id));
        // With the first playEffect() this makes three attempts on the same bad file, which
        // together may log one line.
        audio->preloadEffect(path);
        audio->playEffect(path);
        EXPECT_EQ(log.count(path), 1) << "one line naming the file";
        EXPECT_EQ(log.lines.size(), 1u);
    }
    // The broken file failed as an effect above, so silence here shows that music and effects
    // share the record of reported files. The missing track has a name not used before and is
    // logged.
    sdl_testing::LogCapture log;
    audio->playMusic("sounds/broken.mp3", true);
    EXPECT_EQ(log.count("sounds/broken.mp3"), 0) << "already reported";
    audio->playMusic("sounds/missing-track.ogg", true);
    EXPECT_EQ(log.count("sounds/missing-track.ogg"), 1);
    EXPECT_FALSE(audio->isMusicPlaying()) << "the old track does not go on under a failed one";
    EXPECT_EQ(audio->currentMusic(), "");
}

TEST_F(SdlAudioTest, VolumesAreClampedToZeroToOne) {
    // NaN needs a case of its own: its comparisons are all false, so a plain clamp could let it
    // through, and here it must become 0.
    struct Case {
        float given, kept;
    } cases[] = {{0.7f, 0.7f}, {2.0f, 1.0f}, {-0.5f, 0.0f}, {std::nanf(""), 0.0f}};
    for (const Case& c : cases) {
        audio->setMusicVolume(c.given);
        audio->setEffectsVolume(c.given);
        EXPECT_FLOAT_EQ(audio->getMusicVolume(), c.kept);
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c.kept);
    }
}

TEST_F(SdlAudioTest, OneEffectStartedOverAndOverKeepsOnlyItsNewestCopies) {
    std::vector<unsigned> ids;
    // Two more starts than the limit, so the copies at index 0 and 1 must have been stopped and
    // those from index 2 on still play.
    for (int i = 0; i < SdlAudio::kMaxCopies + 2; ++i) ids.push_back(audio->playEffect("sounds/tone.ogg"));
    const unsigned other = audio->playEffect("sounds/other.mp3");
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(audio->isEffectPlaying(ids[i]), i >= 2) << "copy " << i;
    EXPECT_TRUE(audio->isEffectPlaying(other)) << "another effect is not counted";
}

TEST_F(SdlAudioTest, PausedEffectsStayAssignedAndResume) {
    const unsigned id = audio->playEffect("sounds/tone.ogg", true);
    audio->pauseAllEffects();
    audio->resumeAllEffects();
    EXPECT_TRUE(audio->isEffectPlaying(id));
}

// Without a usable audio device the game says so in one line of its own log and
// nothing else reaches stderr: the system's sound library, which prints a screen of
// errors when it finds no sound card, is kept quiet while the device opens.
TEST(SdlAudioWithoutDevice, SaysWhyItIsSilentInOneLine) {
    // The first name matches no driver on any machine; the second is a real one that fails where
    // there is no sound card.
    for (const char* driver : {"nosuchdriver", "alsa"}) {
        SCOPED_TRACE(driver);
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        // Stderr is redirected at the descriptor, because a system library writes there directly
        // and would bypass a log sink. Flushing before each switch keeps buffered text on its own
        // side.
        std::FILE* capture = std::tmpfile();
        ASSERT_TRUE(capture);
        std::fflush(stderr);
        const int saved = ::dup(STDERR_FILENO);
        ::dup2(::fileno(capture), STDERR_FILENO);
        std::shared_ptr<SdlAudio> audio;
        std::vector<std::string> lines;
        {
            // The capture lives only in this block, so the lines are copied out before it goes.
            sdl_testing::LogCapture log;
            audio = SdlAudio::create();
            lines = log.lines;
        }
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        std::fseek(capture, 0, SEEK_END);
        // The position at the end of the file is the number of bytes that reached stderr.
        const long printed = std::ftell(capture);
        std::fclose(capture);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Stderr and the dummy driver are back by now, before a failed check can leave the test.
        // useOffscreenDrivers() does not replace a driver already set, so later tests would
        // otherwise inherit this one.
        if (audio) continue;  // this machine has a sound card: nothing to say
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("no audio device"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("plays silently"), std::string::npos) << lines[0];
        EXPECT_EQ(printed, 0) << "other lines on stderr";
    }
}

}  // namespace
