// Music and sound effects by number, filtered through the player's switches.
//
// The game names every sound by its index into two tables given at start-up
// (SoundTables.h): music by index into the music table, effects by index into the
// effect table. The manager owns the player's two switches (music on, effects on)
// and two volumes, keeps them in the settings store and checks every request
// against them: with music off a track still starts but stays paused, so that
// switching music on again resumes the right one; with effects off nothing plays.
//
// All members are static: there is one audio output. Sounds go to the current
// engine::Audio implementation. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace pro {

class SoundManager {
public:
    // What playEffectSound returns when nothing was played.
    static constexpr unsigned kNoPlayId = 4294967295u;
    static constexpr float kDefaultVolume = 0.7f;

    // Settings keys.
    static constexpr const char* kBgMusicOnKey = "bgMusicOn";
    static constexpr const char* kEffectsOnKey = "effectsOn";
    static constexpr const char* kBgMusicVolumeKey = "bgMusicVolume";
    static constexpr const char* kEffectsVolumeKey = "effectsVolume";

    SoundManager() = delete;

    // Copies the two tables (resource paths; null entries are kept as empty
    // names and never played), then reads the settings as readSettings() does.
    static void init(int musicCount, const char* const* musicFilenames, int soundCount,
                     const char* const* soundFilenames);
    // Reads the two switches and volumes (fresh install: on, on, 0.7, 0.7) and
    // sets the audio's volumes: the music volume when music is on, else 0, and the
    // effects volume likewise.
    static void readSettings();
    // Writes the switches and volumes and flushes the store.
    static void saveSettings();
    // Asks the audio to preload every music file, then every effect file.
    static void preloadSounds();

    // Starts that track looping (nothing for an index outside the music table);
    // with music off the track is paused at once.
    static void playBgMusic(int index);
    static void pauseBgMusic();
    // Continues the track, only when music is on.
    static void resumeBgMusic();

    // Volumes 0..1; values outside are clamped. Not saved until saveSettings().
    static void setBgMusicVolume(float volume);
    static void setEffectsVolume(float volume);
    static float getBgMusicVolume() { return _bgMusicVolume; }
    static float getEffectsVolume() { return _effectsVolume; }

    // Plays effect `index` once when it is in the table and effects are on, and
    // returns the audio's play id; kNoPlayId otherwise.
    static unsigned playEffectSound(int index);
    // With delay <= 0 as playEffectSound. With a delay (seconds) and a node, the
    // node runs a wait of that length and then plays the effect; the switch and the
    // index are checked when the wait ends, and the sound is dropped when the node
    // stops its actions or leaves the scene first. No node: nothing.
    static void playEffectSoundDelay(int index, float delay, engine::Node* node);
    static void stopEffectSound(unsigned playId);

    // Flips the music switch: pauses the track when music was on, resumes it (at
    // the music volume) when it was off; then saves the settings.
    static void toggleBgMusicOn();
    // Flips the effects switch: stops every effect when effects were on, restores
    // the effects volume when they were off; then saves the settings.
    static void toggleEffectsOn();
    static bool isBgMusicOn() { return _bgMusicOn; }
    static bool isEffectsOn() { return _effectsOn; }

    static int getMusicCount() { return _musicCount; }
    static int getSoundCount() { return _soundCount; }

private:
    static int _musicCount;
    static std::vector<std::string> _musicFilenames;
    static int _soundCount;
    static std::vector<std::string> _soundFilenames;
    static bool _bgMusicOn;
    static bool _effectsOn;
    static float _bgMusicVolume;
    static float _effectsVolume;
};

}  // namespace pro
