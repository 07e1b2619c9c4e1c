/*
 * Plays clips through SDL2_mixer, treating its channels as a pool of voices that grows on demand.
 * A sound goes through chunk_for, which finds or makes the clip's conversion, then free_voice,
 * which picks an idle mixer channel, and start, which records the owner and sets the volume before
 * playback. An index into voices_ is also the mixer's channel number, so both must keep the same
 * length. A voice that ends by itself keeps its owner until it is reused, so queries ask
 * Mix_Playing as well.
 */
#include "engine/render/sdl_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/render/quiet_stderr.h"

namespace engine {

namespace {

constexpr int kInitialVoices = 32;

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open(std::string& error) {
    // The sound library prints its own lines for every device it cannot open; the caller says
    // once why there is no sound.
    const QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio device (") + SDL_GetError() + ")";
        return nullptr;
    }
    // Asks for stereo and a buffer of 1024 sample frames. A failure here must undo the subsystem
    // start above, since no object exists yet whose destructor would do it.
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("no audio output (") + Mix_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The device may have opened with other values than those requested, and clips must be
    // converted to the ones really in use.
    Mix_QuerySpec(&frequency, &format, &channels);
    Mix_AllocateChannels(kInitialVoices);
    return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(frequency, format, channels));
}

SdlAudioBackend::SdlAudioBackend(int frequency, unsigned short format, int channels)
    : frequency_(frequency), format_(format), device_channels_(channels), voices_(kInitialVoices) {}

// Voices stop before their chunks are freed, and chunks are freed while the mixer is still open;
// the subsystem goes last.
SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltChannel(-1);
    for (auto& [clip, converted] : chunks_) Mix_FreeChunk(converted.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::chunk_for(const AudioClipPtr& clip) {
    // Drop conversions of clips nobody holds any more; an address may be reused by a new one.
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (it->second.clip.expired()) {
            Mix_FreeChunk(it->second.chunk);  // halts the voices playing it
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
    // The sweep above must come first: otherwise a new clip at a dead clip's address would be
    // given the old sound.
    if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;
    const std::vector<float>& samples = clip->samples();  // rendered now, on first play
    if (samples.empty() || clip->sample_rate <= 0) return nullptr;

    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip->sample_rate, format_,
                          static_cast<Uint8>(device_channels_), frequency_) < 0) {
        log::warning("cannot convert the clip " + clip->name + ": " + SDL_GetError());
        return nullptr;
    }
    const int bytes = static_cast<int>(samples.size() * sizeof(float));
    cvt.len = bytes;
    // The conversion works in place, so the buffer needs room for its largest stage. One second of
    // mono float at 22050 Hz is 88200 bytes, but as 16-bit stereo at 44100 Hz it is 176400.
    auto* buffer = static_cast<Uint8*>(SDL_malloc(static_cast<std::size_t>(bytes) * cvt.len_mult));
    if (!buffer) return nullptr;
    std::memcpy(buffer, samples.data(), static_cast<std::size_t>(bytes));
    cvt.buf = buffer;
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        SDL_free(buffer);
        return nullptr;
    }
    // The chunk owns the buffer (freed with SDL_free by Mix_FreeChunk).
    Mix_Chunk* chunk =
        Mix_QuickLoad_RAW(buffer, static_cast<Uint32>(cvt.needed ? cvt.len_cvt : bytes));
    if (!chunk) {
        SDL_free(buffer);
        return nullptr;
    }
    // Mix_QuickLoad_RAW leaves this at 0, with which Mix_FreeChunk would free the chunk but not
    // the samples.
    chunk->allocated = 1;
    // The weak pointer lets the clip die while its conversion is cached; the raw address serves as
    // a key and is not dereferenced.
    chunks_[clip.get()] = {clip, chunk};
    return chunk;
}

int SdlAudioBackend::free_voice() {
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (!Mix_Playing(static_cast<int>(i))) {
            voices_[i] = Voice{};
            return static_cast<int>(i);
        }
    }
    // With every voice busy the pool doubles: 32 playing voices become 64, and voice 32 is the
    // first new one. The mixer is resized in the same step to keep the indices valid.
    const auto first_new = static_cast<int>(voices_.size());
    voices_.resize(voices_.size() * 2);
    Mix_AllocateChannels(static_cast<int>(voices_.size()));
    return first_new;
}

ChannelSettings SdlAudioBackend::settings_of(int channel) const {
    const auto it = settings_.find(channel);
    return it == settings_.end() ? ChannelSettings{} : it->second;
}

void SdlAudioBackend::apply_volume(int voice) {
    const Voice& v = voices_[static_cast<std::size_t>(voice)];
    const ChannelSettings s = settings_of(v.owner);
    // Mute wins over both factors, and the product is clamped, so a one-shot's scale cannot push a
    // voice past full volume.
    const float volume = s.muted ? 0.0f : std::clamp(s.volume * v.volume_scale, 0.0f, 1.0f);
    // Adding 0.5 rounds to the nearest step: 0.7 of 128 is 89.6, which becomes 90 instead of 89.
    Mix_Volume(voice, static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f));
}

void SdlAudioBackend::start(int channel, const AudioClipPtr& clip, bool is_clip, float volume_scale,
                            bool loop) {
    if (!clip) return;
    // Fetched before a voice is chosen, so a clip that cannot be converted takes no voice, and
    // voices halted by the sweep can be reused at once.
    Mix_Chunk* chunk = chunk_for(clip);
    if (!chunk) return;
    const int voice = free_voice();
    voices_[static_cast<std::size_t>(voice)] = {channel, is_clip, volume_scale};
    apply_volume(voice);
    Mix_PlayChannel(voice, chunk, loop ? -1 : 0);
}

// Sounding voices get the new volume and mute at once; the loop setting is read when play starts a
// clip, so a change waits for the next play.
void SdlAudioBackend::configure(int channel, const ChannelSettings& settings) {
    settings_[channel] = settings;
    for (std::size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].owner == channel && Mix_Playing(static_cast<int>(i)))
            apply_volume(static_cast<int>(i));
}

// Replaces the channel's current clip but leaves its one-shots sounding. A null clip still
// silences the old one, because the halt comes before start checks it.
void SdlAudioBackend::play(int channel, const AudioClipPtr& clip) {
    for (std::size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].owner == channel && voices_[i].is_clip) {
            Mix_HaltChannel(static_cast<int>(i));
            voices_[i] = Voice{};
        }
    start(channel, clip, true, 1.0f, settings_of(channel).loop);
}

void SdlAudioBackend::play_one_shot(int channel, const AudioClipPtr& clip, float volume_scale) {
    start(channel, clip, false, volume_scale, false);
}

void SdlAudioBackend::stop(int channel) {
    for (std::size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].owner == channel) {
            Mix_HaltChannel(static_cast<int>(i));
            voices_[i] = Voice{};
        }
}

void SdlAudioBackend::close(int channel) {
    stop(channel);
    // A later use of the same channel number begins again from default settings.
    settings_.erase(channel);
}

int SdlAudioBackend::sounding(int channel) const {
    int n = 0;
    for (std::size_t i = 0; i < voices_.size(); ++i)
        n += voices_[i].owner == channel && Mix_Playing(static_cast<int>(i));
    return n;
}

int SdlAudioBackend::mixer_volume(int channel) const {
    int loudest = 0;
    // A volume of -1 asks the mixer for the current value without changing it.
    for (std::size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].owner == channel && Mix_Playing(static_cast<int>(i)))
            loudest = std::max(loudest, Mix_Volume(static_cast<int>(i), -1));
    return loudest;
}

}  // namespace engine
