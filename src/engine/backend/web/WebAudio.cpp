/*
 * Passes the engine's audio calls on to the page's script, which does the actual playing. Sound
 * names are resolved through FileUtils first, and a name that resolves to nothing is logged and
 * not passed on. The object itself remembers just the two volumes, two music flags and the next
 * effect id, so its getters answer from that record without asking the page.
 */
#include "engine/backend/web/WebAudio.h"

#include <algorithm>

#include "engine/FileUtils.h"
#include "engine/Log.h"

// The page's side (web/library.js).
extern "C" {
int glimmerby_audio_start();
void glimmerby_audio_load(const char* path);
void glimmerby_audio_music_play(const char* path, int loop, float volume);
void glimmerby_audio_music_pause();
void glimmerby_audio_music_resume();
void glimmerby_audio_music_stop();
void glimmerby_audio_music_volume(float volume);
void glimmerby_audio_effect_play(unsigned id, const char* path, int loop, float pitch, float pan, float gain);
void glimmerby_audio_effect_stop(unsigned id);
void glimmerby_audio_effects_stop();
void glimmerby_audio_effects_pause(int paused);
void glimmerby_audio_effects_volume(float volume);
}

namespace engine {

namespace {

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

std::shared_ptr<WebAudio> WebAudio::create() {
    if (!glimmerby_audio_start()) {
        logWarning("audio: this browser has no Web Audio; the game plays silent");
        return nullptr;
    }
    // The constructor is private, which rules out std::make_shared here.
    return std::shared_ptr<WebAudio>(new WebAudio());
}

std::string WebAudio::fullPath(const std::string& path) {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) logWarning("audio: sound '%s' not found", path.c_str());
    return full;
}

void WebAudio::preloadMusic(const std::string& path) {
    const std::string full = fullPath(path);
    if (!full.empty()) glimmerby_audio_load(full.c_str());
}

void WebAudio::playMusic(const std::string& path, bool loop) {
    const std::string full = fullPath(path);
    // A missing track leaves the current one playing and both flags as they were.
    if (full.empty()) return;
    glimmerby_audio_music_play(full.c_str(), loop ? 1 : 0, musicVolume_);
    musicLoaded_ = true;
    musicPaused_ = false;
}

void WebAudio::pauseMusic() {
    // Without a track the paused flag must stay false, and the page is not called.
    if (!musicLoaded_) return;
    glimmerby_audio_music_pause();
    musicPaused_ = true;
}

void WebAudio::resumeMusic() {
    if (!musicLoaded_) return;
    glimmerby_audio_music_resume();
    musicPaused_ = false;
}

void WebAudio::stopMusic() {
    glimmerby_audio_music_stop();
    musicLoaded_ = false;
    musicPaused_ = false;
}

void WebAudio::setMusicVolume(float volume) {
    musicVolume_ = clamp01(volume);
    glimmerby_audio_music_volume(musicVolume_);
}

void WebAudio::preloadEffect(const std::string& path) {
    const std::string full = fullPath(path);
    if (!full.empty()) glimmerby_audio_load(full.c_str());
}

unsigned WebAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    // The id is taken before the lookup, so a missing sound still uses one up and the caller gets
    // an ordinary id back.
    const unsigned id = nextId_++;
    // Unsigned overflow wraps the counter to 0; moving it on to 1 means 0 is never handed out as
    // an id.
    if (nextId_ == 0) nextId_ = 1;
    const std::string full = fullPath(path);
    // Out-of-range values are pulled to the nearest limit: pitch 8 plays as 4, pan -3 as -1, gain
    // 1.5 as 1.
    if (!full.empty())
        glimmerby_audio_effect_play(id, full.c_str(), loop ? 1 : 0, std::clamp(pitch, 0.25f, 4.0f),
                                    std::clamp(pan, -1.0f, 1.0f), clamp01(gain));
    return id;
}

void WebAudio::stopEffect(unsigned id) { glimmerby_audio_effect_stop(id); }
void WebAudio::stopAllEffects() { glimmerby_audio_effects_stop(); }
void WebAudio::pauseAllEffects() { glimmerby_audio_effects_pause(1); }
void WebAudio::resumeAllEffects() { glimmerby_audio_effects_pause(0); }

void WebAudio::setEffectsVolume(float volume) {
    // Stored after clamping, so setting 1.5 makes getEffectsVolume() return 1.
    effectsVolume_ = clamp01(volume);
    glimmerby_audio_effects_volume(effectsVolume_);
}

}  // namespace engine
