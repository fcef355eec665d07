/*
 * Turns sound indices into file names and passes them to the current audio output, subject to two
 * on/off switches and two volumes held in static fields. init() has to run first, since it fills
 * the tables that the play and preload calls look up and loads the stored switches and volumes.
 * Play requests are checked against table bounds and empty names, and effects also against their
 * switch, before the audio is reached. Toggles change a switch, bring the audio into line and save
 * at once, while the volume setters leave saving to the caller.
 */
#include "support/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Node.h"
#include "engine/SettingsStore.h"

namespace pro {

// The counts stay 0 until init() has run, so the range checks turn down any index before then.
int SoundManager::_musicCount = 0;
std::vector<std::string> SoundManager::_musicFilenames;
int SoundManager::_soundCount = 0;
std::vector<std::string> SoundManager::_soundFilenames;
bool SoundManager::_bgMusicOn = true;
bool SoundManager::_effectsOn = true;
float SoundManager::_bgMusicVolume = SoundManager::kDefaultVolume;
float SoundManager::_effectsVolume = SoundManager::kDefaultVolume;

namespace {

// A volume read from a damaged store or passed by mistake may be anything.
float clampVolume(float v) {
    // Must come before the clamp: comparisons with NaN are false, so std::clamp would hand the NaN
    // back. Otherwise 1.5 becomes 1.0 and -0.2 becomes 0.0.
    if (std::isnan(v)) return 0.0f;
    return std::clamp(v, 0.0f, 1.0f);
}

std::vector<std::string> copyTable(int count, const char* const* names) {
    std::vector<std::string> out;
    if (!names || count <= 0) return out;
    out.reserve(static_cast<size_t>(count));
    // A null entry still takes its slot; skipping it would shift the later names, and callers
    // would hear the wrong sound for an index.
    for (int i = 0; i < count; ++i) out.emplace_back(names[i] ? names[i] : "");
    return out;
}

}  // namespace

void SoundManager::init(int musicCount, const char* const* musicFilenames, int soundCount,
                        const char* const* soundFilenames) {
    _musicFilenames = copyTable(musicCount, musicFilenames);
    // Taken from the copied table, not from musicCount: a null table or a negative count gives 0,
    // so the range checks always match the vector.
    _musicCount = static_cast<int>(_musicFilenames.size());
    _soundFilenames = copyTable(soundCount, soundFilenames);
    _soundCount = static_cast<int>(_soundFilenames.size());
    readSettings();
}

void SoundManager::readSettings() {
    const engine::SettingsStore* store = engine::SettingsStore::getInstance();
    _bgMusicOn = store->getBoolForKey(kBgMusicOnKey, true);
    _effectsOn = store->getBoolForKey(kEffectsOnKey, true);
    _bgMusicVolume = clampVolume(store->getFloatForKey(kBgMusicVolumeKey, kDefaultVolume));
    _effectsVolume = clampVolume(store->getFloatForKey(kEffectsVolumeKey, kDefaultVolume));
    const auto audio = engine::Audio::get();
    // Only the audio gets the 0; the field keeps the stored volume. With music off and 0.4 stored,
    // the output is silent and toggleBgMusicOn() later restores 0.4.
    audio->setMusicVolume(_bgMusicOn ? _bgMusicVolume : 0.0f);
    audio->setEffectsVolume(_effectsOn ? _effectsVolume : 0.0f);
}

void SoundManager::saveSettings() {
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    store->setBoolForKey(kBgMusicOnKey, _bgMusicOn);
    store->setBoolForKey(kEffectsOnKey, _effectsOn);
    // Writes the field, not the 0 the audio may have been given, so saving while switched off
    // doesn't lose the player's volume.
    store->setFloatForKey(kBgMusicVolumeKey, _bgMusicVolume);
    store->setFloatForKey(kEffectsVolumeKey, _effectsVolume);
    (void)store->flush();  // a failed write is logged by the store; the switches stay in memory
}

void SoundManager::preloadSounds() {
    const auto audio = engine::Audio::get();
    for (const std::string& name : _musicFilenames)
        if (!name.empty()) audio->preloadMusic(name);
    for (const std::string& name : _soundFilenames)
        if (!name.empty()) audio->preloadEffect(name);
}

void SoundManager::playBgMusic(int index) {
    // The bounds tests must precede the subscript. With three tracks, index 3 stops at the second
    // test.
    if (index < 0 || index >= _musicCount || _musicFilenames[index].empty()) return;
    const auto audio = engine::Audio::get();
    audio->playMusic(_musicFilenames[index], true);
    if (!_bgMusicOn) audio->pauseMusic();
}

void SoundManager::pauseBgMusic() { engine::Audio::get()->pauseMusic(); }

void SoundManager::resumeBgMusic() {
    // pauseBgMusic() leaves the switch alone, so a pause and resume pair can't start music the
    // player has turned off.
    if (_bgMusicOn) engine::Audio::get()->resumeMusic();
}

void SoundManager::setBgMusicVolume(float volume) {
    _bgMusicVolume = clampVolume(volume);
    engine::Audio::get()->setMusicVolume(_bgMusicVolume);
}

void SoundManager::setEffectsVolume(float volume) {
    _effectsVolume = clampVolume(volume);
    engine::Audio::get()->setEffectsVolume(_effectsVolume);
}

unsigned SoundManager::playEffectSound(int index) {
    if (!_effectsOn || index < 0 || index >= _soundCount || _soundFilenames[index].empty()) return kNoPlayId;
    return engine::Audio::get()->playEffect(_soundFilenames[index], false, 1.0f, 0.0f, 1.0f);
}

void SoundManager::playEffectSoundDelay(int index, float delay, engine::Node* node) {
    if (delay <= 0.0f) {
        playEffectSound(index);
        return;
    }
    if (!node) return;
    // The switch and the index are checked when the wait is over, not now.
    node->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                             engine::CallFunc::create([index] { playEffectSound(index); })));
}

void SoundManager::stopEffectSound(unsigned playId) { engine::Audio::get()->stopEffect(playId); }

void SoundManager::toggleBgMusicOn() {
    const auto audio = engine::Audio::get();
    // Flipped first, so the branches below and the save both see the new state.
    _bgMusicOn = !_bgMusicOn;
    if (_bgMusicOn) {
        // Music may have been started while off, at volume 0: give it its volume back.
        audio->setMusicVolume(_bgMusicVolume);
        audio->resumeMusic();
    } else {
        // Silent as well as paused, as at a start with music off: a scene that starts
        // its track plays it for a moment before pausing it.
        audio->setMusicVolume(0.0f);
        audio->pauseMusic();
    }
    saveSettings();
}

void SoundManager::toggleEffectsOn() {
    const auto audio = engine::Audio::get();
    _effectsOn = !_effectsOn;
    if (_effectsOn)
        audio->setEffectsVolume(_effectsVolume);
    else
        audio->stopAllEffects();
    saveSettings();
}

}  // namespace pro
