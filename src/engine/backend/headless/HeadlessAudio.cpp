/*
 * Turns each audio command into an entry in the call record and, apart from the preloads, a change
 * to the small state the queries read. The record keeps arguments as they were passed, while the
 * state holds the cleaned-up result, so a volume of 1.5 is recorded as 1.5 but reported as 1.
 */
#include "engine/backend/headless/HeadlessAudio.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// NaN is caught first because its comparisons are all false and std::clamp would hand it back
// unchanged.
float clampVolume(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void HeadlessAudio::preloadMusic(const std::string& path) { record({.op = Op::PreloadMusic, .path = path}); }

// Replaces whatever track was loaded and starts unpaused, even if the previous track was paused.
void HeadlessAudio::playMusic(const std::string& path, bool loop) {
    record({.op = Op::PlayMusic, .path = path, .loop = loop});
    musicPath_ = path;
    musicPaused_ = false;
}

void HeadlessAudio::pauseMusic() {
    record({.op = Op::PauseMusic});
    // Without a track there is nothing to pause; the command is recorded but the flag stays clear.
    if (!musicPath_.empty()) musicPaused_ = true;
}

void HeadlessAudio::resumeMusic() {
    record({.op = Op::ResumeMusic});
    musicPaused_ = false;
}

void HeadlessAudio::stopMusic() {
    record({.op = Op::StopMusic});
    musicPath_.clear();
    musicPaused_ = false;
}

void HeadlessAudio::setMusicVolume(float volume) {
    record({.op = Op::SetMusicVolume, .value = volume});
    musicVolume_ = clampVolume(volume);
}

void HeadlessAudio::preloadEffect(const std::string& path) {
    record({.op = Op::PreloadEffect, .path = path});
}

unsigned HeadlessAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    const unsigned id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;  // 0 is never a play id, even after wrapping
    record({.op = Op::PlayEffect,
            .path = path,
            .id = id,
            .loop = loop,
            .pitch = pitch,
            .pan = pan,
            .gain = gain});
    if (loop) activeEffects_[id] = path;
    return id;
}

// An id that is unknown, already stopped or from a one-shot effect removes nothing, yet the
// command is recorded.
void HeadlessAudio::stopEffect(unsigned id) {
    record({.op = Op::StopEffect, .id = id});
    activeEffects_.erase(id);
}

void HeadlessAudio::stopAllEffects() {
    record({.op = Op::StopAllEffects});
    activeEffects_.clear();
}

void HeadlessAudio::pauseAllEffects() {
    record({.op = Op::PauseAllEffects});
    effectsPaused_ = true;
}

void HeadlessAudio::resumeAllEffects() {
    record({.op = Op::ResumeAllEffects});
    effectsPaused_ = false;
}

void HeadlessAudio::setEffectsVolume(float volume) {
    record({.op = Op::SetEffectsVolume, .value = volume});
    effectsVolume_ = clampVolume(volume);
}

}  // namespace engine
