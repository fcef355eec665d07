// The shipped sounds, decoded by the desktop audio backend (SDL2_mixer, on its
// silent driver): every file of the game's two tables is there, is what its name
// says, decodes, and measures as content/sounds/measured.json says it did when
// tools/sounds/make_sounds.py made it from its sources: length, peak and loudness
// (the loudest 100 ms), effects at one loudness with music below them, and music
// loops whose last sample runs into their first without a click; and the sources
// they were made from (recipes, songs, the tool) are unchanged since.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "support/SettingsFixture.h"
#include "support/SoundManager.h"
#include "support/SoundTables.h"

namespace {

namespace fs = std::filesystem;
using engine::SdlAudio;
using pro::SoundManager;

const std::string kPrefix = "match_data/sounds/";

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

fs::path assetPath(const std::string& name) { return fs::path(GLIMMERBY_SOURCE_DIR) / "assets" / name; }

// What the decoded samples measure; the same rules as tools/sounds/measure.py.
struct Measure {
    double seconds = 0, peakDb = -120, loudnessDb = -120, seam = 0;
};

double toDb(double v) { return v > 0 ? 20.0 * std::log10(v) : -120.0; }

struct Pcm {
    std::vector<int16_t> samples;  // interleaved
    int rate = 0, channels = 0;
    size_t frames() const { return channels ? samples.size() / size_t(channels) : 0; }
    int at(size_t frame, int channel) const { return samples[frame * size_t(channels) + size_t(channel)]; }
};

Measure measure(const Pcm& pcm) {
    Measure m;
    const size_t frames = pcm.frames();
    m.seconds = double(frames) / pcm.rate;
    int peak = 0;
    for (int16_t s : pcm.samples) peak = std::max(peak, std::abs(int(s)));
    m.peakDb = toDb(peak / 32768.0);
    const size_t window = std::max<size_t>(1, std::min<size_t>(size_t(pcm.rate / 10), frames));
    double acc = 0, best = 0;
    std::vector<double> sq(frames);
    for (size_t i = 0; i < frames; ++i) {
        double sum = 0;
        for (int c = 0; c < pcm.channels; ++c) sum += double(pcm.at(i, c)) * pcm.at(i, c);
        sq[i] = sum / pcm.channels;
        acc += sq[i];
        if (i >= window) acc -= sq[i - window];
        if (i + 1 >= window) best = std::max(best, acc);
    }
    m.loudnessDb = toDb(std::sqrt(best / double(window)) / 32768.0);
    // The step from the last frame back to the first, over the largest step
    // between neighbouring frames in the 10 ms on either side of the seam.
    const size_t near = size_t(pcm.rate / 100);
    int local = 1, jump = 0;
    for (int c = 0; c < pcm.channels; ++c) {
        for (size_t i = 1; i < near; ++i) local = std::max(local, std::abs(pcm.at(i, c) - pcm.at(i - 1, c)));
        for (size_t i = frames - near + 1; i < frames; ++i)
            local = std::max(local, std::abs(pcm.at(i, c) - pcm.at(i - 1, c)));
        jump = std::max(jump, std::abs(pcm.at(0, c) - pcm.at(frames - 1, c)));
    }
    m.seam = double(jump) / local;
    return m;
}

// One row of content/sounds/measured.json.
struct Row {
    std::string file;
    double length = 0;
    Measure made;
};

std::vector<Row> rowsOf(const rapidjson::Value& list) {
    std::vector<Row> rows;
    for (const auto& r : list.GetArray()) {
        Row row;
        row.file = r["file"].GetString();
        row.length = r["length"].GetDouble();
        row.made.seconds = r["seconds"].GetDouble();
        row.made.peakDb = r["peakDb"].GetDouble();
        row.made.loudnessDb = r["loudnessDb"].GetDouble();
        if (r.HasMember("seam")) row.made.seam = r["seam"].GetDouble();
        rows.push_back(row);
    }
    return rows;
}

// 64-bit FNV-1a of the bytes, as 16 hex digits (what make_sounds.py writes).
std::string fnv1a64(const std::string& bytes) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char b : bytes) h = (h ^ b) * 0x100000001B3ull;
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

class SoundFilesTest : public supporttest::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        sdl_testing::useOffscreenDrivers();
        sdl_testing::useSourceAssets();
        audio = SdlAudio::create();
        ASSERT_TRUE(audio) << "no audio on the dummy driver";
        engine::Audio::set(audio);

        const std::string json = readFile(fs::path(GLIMMERBY_SOURCE_DIR) / "content/sounds/measured.json");
        rapidjson::Document doc;
        doc.Parse(json.c_str(), json.size());
        ASSERT_FALSE(doc.HasParseError()) << "content/sounds/measured.json does not parse";
        effects = rowsOf(doc["effects"]);
        music = rowsOf(doc["music"]);
        for (const auto& m : doc["sources"].GetObject()) sources[m.name.GetString()] = m.value.GetString();
    }
    void TearDown() override {
        engine::Audio::set(nullptr);
        audio.reset();
        SettingsFixture::TearDown();
    }

    // The file as the mixer decodes an effect: whole, in the device's format.
    Pcm decode(const std::string& name) const {
        Pcm pcm;
        Mix_Chunk* chunk = Mix_LoadWAV(assetPath(kPrefix + name).string().c_str());
        if (!chunk) {
            ADD_FAILURE() << name << " does not decode: " << Mix_GetError();
            return pcm;
        }
        pcm.rate = SdlAudio::kRate;
        pcm.channels = SdlAudio::kOutputChannels;
        pcm.samples.assign(reinterpret_cast<const int16_t*>(chunk->abuf),
                           reinterpret_cast<const int16_t*>(chunk->abuf) + chunk->alen / 2);
        Mix_FreeChunk(chunk);
        return pcm;
    }

    std::shared_ptr<SdlAudio> audio;
    std::vector<Row> effects, music;
    std::map<std::string, std::string> sources;  // source file -> its digest when the sounds were made
};

// The sounds were made from the recipes, songs and tool as they stand now.
TEST_F(SoundFilesTest, TheFilesWereMadeFromTheSourcesAsTheyStand) {
    for (const char* name :
         {"content/sounds/effects.py", "content/sounds/music.py", "tools/sounds/make_sounds.py",
          "tools/sounds/measure.py", "tools/sounds/midi.py"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(sources.count(name), 1u) << "not among the sources in content/sounds/measured.json";
        EXPECT_EQ(fnv1a64(readFile(fs::path(GLIMMERBY_SOURCE_DIR) / name)), sources[name])
            << "changed since the sounds were made: run bash scripts/assets.sh --sounds";
    }
}

TEST_F(SoundFilesTest, EveryFileOfTheGamesTablesIsShippedInTheFormatItsNameSays) {
    ASSERT_EQ(effects.size(), size_t(pro::kSoundFileCount));
    ASSERT_EQ(music.size(), size_t(pro::kMusicFileCount));
    for (int i = 0; i < pro::kSoundFileCount; ++i)
        EXPECT_EQ(kPrefix + effects[size_t(i)].file, gszSoundFilenames[i]) << "effect " << i;
    for (int i = 0; i < pro::kMusicFileCount; ++i)
        EXPECT_EQ(kPrefix + music[size_t(i)].file, gszMusicFilenames[i]) << "music " << i;

    auto check = [](const std::string& name) {
        SCOPED_TRACE(name);
        const std::string bytes = readFile(assetPath(name));
        ASSERT_GT(bytes.size(), 1000u);
        if (name.ends_with(".ogg")) {
            EXPECT_EQ(bytes.substr(0, 4), "OggS");
            EXPECT_EQ(bytes.substr(29, 6), "vorbis") << "an Ogg Vorbis stream";
        } else {
            ASSERT_TRUE(name.ends_with(".mp3"));
            // An ID3 tag, or straight away an MPEG audio frame (sync bits, layer III).
            const auto b0 = uint8_t(bytes[0]), b1 = uint8_t(bytes[1]);
            EXPECT_TRUE(bytes.starts_with("ID3") || (b0 == 0xFF && (b1 & 0xE6) == 0xE2)) << "an MP3 stream";
        }
    };
    for (const char* name : gszSoundFilenames) check(name);
    for (const char* name : gszMusicFilenames) check(name);
}

TEST_F(SoundFilesTest, TheGamePreloadsEveryFileWithoutAComplaint) {
    sdl_testing::LogCapture log;
    SoundManager::init(pro::kMusicFileCount, gszMusicFilenames, pro::kSoundFileCount, gszSoundFilenames);
    SoundManager::preloadSounds();
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    const unsigned id = SoundManager::playEffectSound(2);
    EXPECT_TRUE(audio->isEffectPlaying(id)) << "the button press sounds";
    SoundManager::playBgMusic(0);
    EXPECT_TRUE(audio->isMusicPlaying());
    EXPECT_TRUE(log.lines.empty());
}

// Effects decode to what was made, at the length their recipe asks for to the
// millisecond (the mixer drops the encoder's delay and padding), below clipping.
TEST_F(SoundFilesTest, EffectsDecodeToTheirMadeLengthPeakAndLoudness) {
    for (const Row& row : effects) {
        SCOPED_TRACE(row.file);
        const Measure m = measure(decode(row.file));
        EXPECT_NEAR(m.seconds, row.length, 0.001);
        EXPECT_NEAR(m.seconds, row.made.seconds, 0.001);
        EXPECT_LT(m.peakDb, -0.5) << "clips";
        EXPECT_NEAR(m.peakDb, row.made.peakDb, 0.7);
        EXPECT_NEAR(m.loudnessDb, row.made.loudnessDb, 0.7);
    }
}

TEST_F(SoundFilesTest, MusicLoopsLastAMinuteOrTwoAndJoinTheirEndToTheirStart) {
    for (const Row& row : music) {
        SCOPED_TRACE(row.file);
        const Pcm pcm = decode(row.file);
        ASSERT_GT(pcm.frames(), 0u);
        const Measure m = measure(pcm);
        EXPECT_GE(m.seconds, 60.0);
        EXPECT_LE(m.seconds, 120.0);
        EXPECT_NEAR(m.seconds, row.length, 0.002) << "cut to the sample";
        EXPECT_LT(m.peakDb, -0.5);
        EXPECT_NEAR(m.peakDb, row.made.peakDb, 0.7);
        EXPECT_NEAR(m.loudnessDb, row.made.loudnessDb, 0.7);
        EXPECT_LE(m.seam, 1.5) << "a click where the loop starts again";
    }
}

TEST_F(SoundFilesTest, EffectsShareOneLoudnessAndMusicSitsBelowThem) {
    std::vector<double> loud;
    for (const Row& row : effects) loud.push_back(measure(decode(row.file)).loudnessDb);
    const auto [quietest, loudest] = std::minmax_element(loud.begin(), loud.end());
    EXPECT_LE(*loudest - *quietest, 4.0) << "effects " << effects[size_t(quietest - loud.begin())].file
                                         << " and " << effects[size_t(loudest - loud.begin())].file;
    for (const Row& row : music) {
        SCOPED_TRACE(row.file);
        EXPECT_LE(measure(decode(row.file)).loudnessDb, *quietest - 4.0)
            << "music must not drown the effects";
    }
}

// Music switched off stays silent when the map and the play scene start their
// tracks and when the game comes back from the background; switched on, the
// track plays at its volume.
TEST_F(SoundFilesTest, MusicSwitchedOffStaysSilentAcrossScenesAndTheBackground) {
    store()->setBoolForKey("bgMusicOn", false);
    SoundManager::init(pro::kMusicFileCount, gszMusicFilenames, pro::kSoundFileCount, gszSoundFilenames);
    SoundManager::preloadSounds();
    for (int track : {0, 1, 0}) {
        SoundManager::playBgMusic(track);
        EXPECT_FALSE(audio->isMusicPlaying()) << "music " << track;
        EXPECT_EQ(Mix_VolumeMusic(-1), 0);
        SoundManager::pauseBgMusic();   // to the background
        SoundManager::resumeBgMusic();  // and back
        EXPECT_FALSE(audio->isMusicPlaying());
    }
    SoundManager::toggleBgMusicOn();
    EXPECT_TRUE(audio->isMusicPlaying());
    EXPECT_EQ(Mix_VolumeMusic(-1), int(std::lround(0.7 * MIX_MAX_VOLUME)));
    SoundManager::toggleBgMusicOn();
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_EQ(Mix_VolumeMusic(-1), 0) << "a track started before the next pause must not be heard";
    SoundManager::playBgMusic(1);
    EXPECT_FALSE(audio->isMusicPlaying());
}

}  // namespace
