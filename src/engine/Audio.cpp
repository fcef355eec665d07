/*
 * Keeps the process's one audio implementation in a function-local static; callers of get() share
 * ownership, so a replaced one lives until they let go.
 */
#include "engine/Audio.h"

#include <utility>

#include "engine/backend/headless/HeadlessAudio.h"

namespace engine {

namespace {

std::shared_ptr<Audio>& current() {
    static std::shared_ptr<Audio> audio = std::make_shared<HeadlessAudio>();
    return audio;
}

}  // namespace

std::shared_ptr<Audio> Audio::get() { return current(); }

void Audio::set(std::shared_ptr<Audio> audio) {
    current() = audio ? std::move(audio) : std::make_shared<HeadlessAudio>();
}

}  // namespace engine
