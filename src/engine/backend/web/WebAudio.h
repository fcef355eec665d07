// The game's audio in the browser: Web Audio, through the page's side
// (web/library.js). The browser decodes the game's .ogg and .mp3 files itself
// (decodeAudioData) from the data file's copies; a sound asked for before its
// decoding is done plays when it is ready (an effect) or starts then (music).
// Browsers keep a page silent until the player first touches or types: the
// context is resumed on that first gesture; an effect asked for while it wakes
// (the gesture's own sound) plays once it is awake, within half a second, and
// effects asked for with no gesture in sight are dropped, not saved up.
//
// One music track at a time (paused and resumed where it was); effects are
// fire-and-forget with their own ids, pitch as playback rate, pan and gain.
#pragma once

#include <string>

#include "engine/Audio.h"

namespace engine {

class WebAudio : public Audio {
public:
    // Null when the browser has no Web Audio.
    static std::shared_ptr<WebAudio> create();

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool isMusicPlaying() const override { return musicLoaded_ && !musicPaused_; }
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

private:
    WebAudio() = default;
    // The file-system path of a sound in the data file; "" (logged once) when missing.
    std::string fullPath(const std::string& path);

    bool musicLoaded_ = false;
    bool musicPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextId_ = 1;
};

}  // namespace engine
