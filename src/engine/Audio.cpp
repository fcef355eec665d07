#include "engine/Audio.h"

#include <utility>

#include "engine/backend/headless/HeadlessAudio.h"

namespace engine {

namespace {

// The audio while no other is installed: silent, and keeping no record of what it
// was asked to play, however long the process runs.
std::shared_ptr<Audio> standIn() { return std::make_shared<HeadlessAudio>(false); }

std::shared_ptr<Audio>& current() {
    static std::shared_ptr<Audio> audio = standIn();
    return audio;
}

}  // namespace

std::shared_ptr<Audio> Audio::get() { return current(); }

void Audio::set(std::shared_ptr<Audio> audio) { current() = audio ? std::move(audio) : standIn(); }

}  // namespace engine
