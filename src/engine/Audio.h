// The audio the game uses: one background-music channel and fire-and-forget
// effects. Sounds are named by resource path ("match_data/sounds/(2).ogg").
// Volumes are 0..1; a backend clamps what it is given. Main thread only.
//
// There is one current implementation for the whole process: the headless
// recorder until the desktop or phone start-up installs a real backend.
#pragma once

#include <memory>
#include <string>

namespace engine {

class Audio {
public:
    virtual ~Audio() = default;

    // The current implementation; never null.
    static std::shared_ptr<Audio> get();
    // Installs an implementation; null puts a fresh headless one back.
    static void set(std::shared_ptr<Audio> audio);

    // ---- background music: one track at a time ----
    virtual void preloadMusic(const std::string& path) = 0;
    // Replaces whatever track was playing.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void pauseMusic() = 0;
    // Continues a paused track; nothing when no track is loaded.
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    // A track is loaded and not paused.
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual float getMusicVolume() const = 0;

    // ---- effects ----
    virtual void preloadEffect(const std::string& path) = 0;
    // Starts an effect and returns its play id (never 0). Pitch 1 is the recorded
    // speed, pan runs from -1 (left) to 1 (right), gain scales the effects volume.
    virtual unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f,
                                float pan = 0.0f, float gain = 1.0f) = 0;
    // An id that has finished or never existed is ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;
};

}  // namespace engine
