// Audio that plays nothing and writes down every command it is given, so that
// tests can check the game's sound rules ("music stays paused while switched
// off", "effect 78 when the level ends"). Queries are answered from the state the
// commands left and are not recorded. With no sound to wait for, a one-shot effect
// is over as soon as it starts; a looping one lasts until it is stopped. The
// record only grows: the process-wide audio that stands in while no other is
// installed keeps none (a long headless run would grow by every sound it
// played), and a test's own instance may clear() it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Audio.h"

namespace engine {

class HeadlessAudio : public Audio {
public:
    enum class Op {
        PreloadMusic,
        PlayMusic,
        PauseMusic,
        ResumeMusic,
        StopMusic,
        SetMusicVolume,
        PreloadEffect,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        PauseAllEffects,
        ResumeAllEffects,
        SetEffectsVolume,
    };

    // One command. Fields a command does not use keep their defaults.
    struct Call {
        Op op = Op::PreloadMusic;
        std::string path;
        unsigned id = 0;     // the play id returned or stopped
        float value = 0.0f;  // the volume exactly as passed
        bool loop = false;
        float pitch = 1.0f;
        float pan = 0.0f;
        float gain = 1.0f;
    };

    // `recording`: write the commands down (tests); without, only the state is kept.
    explicit HeadlessAudio(bool recording = true) : recording_(recording) {}

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool isMusicPlaying() const override { return !musicPath_.empty() && !musicPaused_; }
    void setMusicVolume(float volume) override;
    float getMusicVolume() const override { return musicVolume_; }

    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }

    const std::vector<Call>& calls() const { return calls_; }
    // Forgets the recorded calls; the playing state stays.
    void clear() { calls_.clear(); }

    // The track loaded by the last playMusic; empty after stopMusic.
    const std::string& currentMusic() const { return musicPath_; }
    // Looping effects started and not yet stopped.
    size_t activeEffectCount() const { return activeEffects_.size(); }
    bool isEffectActive(unsigned id) const { return activeEffects_.count(id) != 0; }
    bool areEffectsPaused() const { return effectsPaused_; }

private:
    void record(Call call) {
        if (recording_) calls_.push_back(std::move(call));
    }

    bool recording_ = true;
    std::vector<Call> calls_;
    std::string musicPath_;
    bool musicPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    bool effectsPaused_ = false;
    unsigned nextId_ = 1;
    std::map<unsigned, std::string> activeEffects_;
};

}  // namespace engine
