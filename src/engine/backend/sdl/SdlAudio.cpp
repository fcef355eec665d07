/*
 * Loads sounds on first use into per-path caches and plays them through SDL_mixer, keeping beside
 * the mixer the little state it cannot report itself. create() must succeed before anything else,
 * since init() opens the device the other calls work on. music() and chunk() turn a path into a
 * cached handle or null, sharing failed_ so that a bad path is not tried again. playEffect() ties
 * a play id to a mixer channel in channelIds_, and the calls that take an id find the channel
 * again through channelOf().
 */
#include "engine/backend/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

// NaN is caught first because std::clamp would pass it through and std::lround has no defined
// result for it.
float clampVolume(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// Scales 0..1 to the mixer's 0..128, so 0.5 becomes 64.
int mixVolume(float v) { return int(std::lround(clampVolume(v) * MIX_MAX_VOLUME)); }

// Holds the process's stderr on /dev/null while the audio device opens: without a
// sound card the system's sound library prints a screen of its own errors there,
// and the one line that says why the game is silent is ours, logged after.
class QuietStderr {
public:
    // If either open or dup fails, saved_ stays -1, stderr is left as it was and the destructor
    // does nothing.
    QuietStderr() {
#if defined(__unix__) || defined(__APPLE__)
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0) return;
        saved_ = ::dup(STDERR_FILENO);
        if (saved_ >= 0) ::dup2(null, STDERR_FILENO);
        ::close(null);
#endif
    }
    ~QuietStderr() {
#if defined(__unix__) || defined(__APPLE__)
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
#endif
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

// The constructor is private, so std::make_shared cannot be used. When init() fails, the
// destructor still runs but finds open_ false and leaves the mixer alone.
std::shared_ptr<SdlAudio> SdlAudio::create() {
    std::shared_ptr<SdlAudio> audio(new SdlAudio());
    if (!audio->init()) return nullptr;
    return audio;
}

bool SdlAudio::init() {
    std::string why;
    {
        // The inner scope ends before the warning below is logged, because stderr must be back in
        // place for that line to be seen.
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = SDL_GetError();
        } else {
            Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);  // formats missing here fail per file, with its name
            // The mixer's format is fixed (SDL converts for the device): decoded effects
            // are then always 16-bit stereo at kRate, whatever the sound card takes.
            if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kOutputChannels, 1024, nullptr, 0) != 0) {
                // The error text is copied before the shutdown calls, which could replace it. This
                // branch undoes the two initialisations itself, as the destructor skips them while
                // open_ is false.
                why = Mix_GetError();
                Mix_Quit();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        }
    }
    if (!why.empty()) {
        logWarning("no audio device (%s); the game plays silently", why.c_str());
        return false;
    }
    open_ = true;
    // The mixer starts with fewer channels. Its count has to match kChannels, the size of
    // channelIds_ and channelGain_.
    Mix_AllocateChannels(kChannels);
    Mix_VolumeMusic(mixVolume(musicVolume_));
    return true;
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    // Playback stops first, then the sounds are freed, and only then does the device close:
    // nothing may be freed while a channel still reads it, nor after the mixer is gone.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, m] : music_) Mix_FreeMusic(m);
    for (auto& [path, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudio::getDriverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    // SDL returns null when no driver is initialised, and a std::string must not be built from
    // null.
    return name ? name : "";
}

void SdlAudio::logFailureOnce(const std::string& path, const std::string& why) {
    // insert() reports whether the path was new, so one lookup both records the failure and
    // silences repeats.
    if (!failed_.insert(path).second) return;
    logWarning("sound '%s' %s; it plays nothing", path.c_str(), why.c_str());
}

Mix_Music* SdlAudio::music(const std::string& path) {
    auto it = music_.find(path);
    // The cache is consulted before failed_, so a track that loaded but once failed to start can
    // still be tried again.
    if (it != music_.end()) return it->second;
    if (failed_.count(path)) return nullptr;
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        logFailureOnce(path, "not found");
        return nullptr;
    }
    Mix_Music* m = Mix_LoadMUS(full.c_str());
    if (!m) {
        // The name's extension may not say what the file holds: let the mixer look inside.
        SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
        // SDL_TRUE hands rw over to the mixer, which closes it; closing it here as well would free
        // it twice.
        if (rw) m = Mix_LoadMUSType_RW(rw, MUS_NONE, SDL_TRUE);
    }
    if (!m) {
        logFailureOnce(path, std::string("cannot be decoded (") + Mix_GetError() + ")");
        return nullptr;
    }
    music_[path] = m;
    return m;
}

Mix_Chunk* SdlAudio::chunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    if (failed_.count(path)) return nullptr;
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        logFailureOnce(path, "not found");
        return nullptr;
    }
    // The whole effect is decoded into memory in the mixer's output format, which is why the
    // device has to be open first.
    Mix_Chunk* c = Mix_LoadWAV(full.c_str());
    if (!c) {
        logFailureOnce(path, std::string("cannot be decoded (") + Mix_GetError() + ")");
        return nullptr;
    }
    chunks_[path] = c;
    return c;
}

// ---------------------------------------------------------------- music

void SdlAudio::preloadMusic(const std::string& path) { music(path); }

void SdlAudio::playMusic(const std::string& path, bool loop) {
    // The old track is stopped and forgotten before the new one loads, so each early return below
    // leaves silence and an empty musicPath_.
    Mix_HaltMusic();
    musicPath_.clear();
    musicPaused_ = false;
    Mix_Music* m = music(path);
    if (!m) return;
    if (Mix_PlayMusic(m, loop ? -1 : 0) != 0) {
        logFailureOnce(path, std::string("cannot be played (") + Mix_GetError() + ")");
        return;
    }
    musicPath_ = path;
}

void SdlAudio::pauseMusic() {
    if (musicPath_.empty()) return;
    Mix_PauseMusic();
    musicPaused_ = true;
}

void SdlAudio::resumeMusic() {
    if (musicPath_.empty()) return;
    Mix_ResumeMusic();
    musicPaused_ = false;
}

void SdlAudio::stopMusic() {
    Mix_HaltMusic();
    musicPath_.clear();
    musicPaused_ = false;
}

// The mixer counts paused music as playing, hence the separate flag. It is asked as well because a
// track that ran to its end leaves musicPath_ set.
bool SdlAudio::isMusicPlaying() const { return !musicPath_.empty() && !musicPaused_ && Mix_PlayingMusic(); }

void SdlAudio::setMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    Mix_VolumeMusic(mixVolume(musicVolume_));
}

// ---------------------------------------------------------------- effects

void SdlAudio::preloadEffect(const std::string& path) { chunk(path); }

unsigned SdlAudio::playEffect(const std::string& path, bool loop, float /*pitch*/, float pan, float gain) {
    // The id is taken before loading. On failure it is returned without being stored in
    // channelIds_, so channelOf() does not find it and the effect counts as over.
    const unsigned id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;  // 0 is never a play id
    Mix_Chunk* c = chunk(path);
    if (!c) return id;
    // One effect started again and again at once (every candy of a line blast plays
    // the same tock) would pile up past full scale and distort: beyond kMaxCopies the
    // newest copy takes the place of the oldest.
    int copies = 0, oldestCopy = -1;
    for (int ch = 0; ch < kChannels; ++ch) {
        // A finished channel still remembers its last chunk, so Mix_Playing is checked too.
        // Comparing pointers is enough because chunk() keeps one Mix_Chunk per path.
        if (!Mix_Playing(ch) || Mix_GetChunk(ch) != c) continue;
        ++copies;
        // Ids count up, so the smallest is the oldest start: with copies 5, 7 and 9 sounding, a
        // fourth start halts 5.
        if (oldestCopy < 0 || channelIds_[size_t(ch)] < channelIds_[size_t(oldestCopy)]) oldestCopy = ch;
    }
    if (copies >= kMaxCopies) Mix_HaltChannel(oldestCopy);
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel busy: the oldest effect makes room.
        const int oldest = Mix_GroupOldest(-1);
        if (oldest >= 0) Mix_HaltChannel(oldest);
        channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    }
    // Guards the indexing below; an effect that still found no channel is simply dropped.
    if (channel < 0 || channel >= kChannels) return id;
    channelIds_[size_t(channel)] = id;
    // Kept per channel so that setEffectsVolume() can recompute the mix later. With effects volume
    // 0.5 and gain 0.5 the channel gets 0.25 of 128, which is 32.
    channelGain_[size_t(channel)] = clampVolume(gain);
    Mix_Volume(channel, mixVolume(effectsVolume_ * channelGain_[size_t(channel)]));
    pan = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    // Only the side the sound moves away from is lowered: pan 0.5 gives left 128 and right 255,
    // pan -1 gives left 255 and right 0.
    const auto left = Uint8(std::lround(255.0f * (pan > 0.0f ? 1.0f - pan : 1.0f)));
    const auto right = Uint8(std::lround(255.0f * (pan < 0.0f ? 1.0f + pan : 1.0f)));
    Mix_SetPanning(channel, left, right);
    return id;
}

// A channel keeps its id after its effect ends, until the next start there overwrites it. A hit
// therefore does not mean the effect is still sounding.
int SdlAudio::channelOf(unsigned id) const {
    if (id == 0) return -1;
    for (int ch = 0; ch < kChannels; ++ch)
        if (channelIds_[size_t(ch)] == id) return ch;
    return -1;
}

bool SdlAudio::isEffectPlaying(unsigned id) const {
    const int ch = channelOf(id);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

void SdlAudio::stopEffect(unsigned id) {
    const int ch = channelOf(id);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    // Clearing the id makes later lookups of it miss; 0 marks a channel without an effect.
    channelIds_[size_t(ch)] = 0;
}

void SdlAudio::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(channelIds_.begin(), channelIds_.end(), 0u);
}

// Paused channels still count as playing for the mixer, so isEffectPlaying() stays true for them.
void SdlAudio::pauseAllEffects() { Mix_Pause(-1); }

void SdlAudio::resumeAllEffects() { Mix_Resume(-1); }

// Reaches effects already sounding, each scaled by its own stored gain. Idle channels are set too,
// but playEffect() sets the volume again at each start.
void SdlAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    for (int ch = 0; ch < kChannels; ++ch)
        Mix_Volume(ch, mixVolume(effectsVolume_ * channelGain_[size_t(ch)]));
}

}  // namespace engine
