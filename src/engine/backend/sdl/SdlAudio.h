// The game's audio on the desktop, through SDL2_mixer: one music track at a
// time on the mixer's music channel and effects on 32 mixing channels.
//
// Sounds are named by resource path and found through FileUtils; any format the
// mixer decodes (Ogg Vorbis, MP3, WAV, FLAC) works whatever the name says. Decoded
// sounds are kept once loaded (preload just loads early). A file that is missing
// or cannot be decoded logs one line naming it, once per path, and plays nothing:
// music stops, an effect returns a play id that is already over.
//
// At most kMaxCopies copies of one effect sound at once; another start of it stops
// the oldest copy.
//
// Play ids count up from 1 and are never reused within a run; stopping an id that
// has finished (its channel since taken by another effect) does nothing. Effect
// gain scales the effects volume per effect, pan -1..1 moves it between the
// speakers; pitch is not applied (the mixer plays at recorded speed, which is
// what the game asks for everywhere).
//
// Owns the mixer: the audio device opens with create() and closes when the
// object is destroyed. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Audio.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

class SdlAudio : public Audio {
public:
    // Opens the default audio device; null (and logged) when there is none, in
    // which case the game keeps the silent headless audio.
    static std::shared_ptr<SdlAudio> create();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    float getMusicVolume() const override { return musicVolume_; }

    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }

    // The track of the last playMusic, empty after stopMusic or when it failed.
    const std::string& currentMusic() const { return musicPath_; }
    // True while the effect of that play id is still sounding.
    bool isEffectPlaying(unsigned id) const;
    // The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...).
    std::string getDriverName() const;

    static constexpr int kChannels = 32;
    // Copies of one effect that may sound at once.
    static constexpr int kMaxCopies = 3;
    // The mixer's output: 16-bit samples, kOutputChannels interleaved, at kRate.
    static constexpr int kRate = 44100;
    static constexpr int kOutputChannels = 2;

private:
    SdlAudio() = default;
    bool init();
    _Mix_Music* music(const std::string& path);
    Mix_Chunk* chunk(const std::string& path);
    void logFailureOnce(const std::string& path, const std::string& why);
    int channelOf(unsigned id) const;

    bool open_ = false;
    std::map<std::string, _Mix_Music*> music_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> failed_;  // paths already logged as unplayable
    std::string musicPath_;
    bool musicPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextId_ = 1;
    std::vector<unsigned> channelIds_ = std::vector<unsigned>(kChannels, 0);  // play id per channel
    std::vector<float> channelGain_ = std::vector<float>(kChannels, 1.0f);
};

}  // namespace engine
