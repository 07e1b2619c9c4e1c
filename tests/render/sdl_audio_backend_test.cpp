// The SDL2_mixer backend on SDL's dummy audio device: what sounds on each source channel and
// how loud. Runs without a sound card.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/audio/audio_clip.h"
#include "engine/render/sdl_audio_backend.h"

using namespace engine;

namespace {

// Long enough that nothing ends while a test looks at it.
AudioClipPtr tone(const char* name, double seconds = 30.0) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sample_rate = 22050;
    std::vector<float> samples(static_cast<std::size_t>(seconds * clip->sample_rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.3f * std::sin(static_cast<float>(i) * 0.06f);
    clip->set_samples(std::move(samples));
    return clip;
}

class SdlAudioBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        backend = SdlAudioBackend::open(error);
        ASSERT_NE(backend, nullptr) << error;
    }

    std::unique_ptr<SdlAudioBackend> backend;
};

TEST_F(SdlAudioBackendTest, ClipsAndOneShotsSoundOnTheirChannelAtItsVolume) {
    const AudioClipPtr music = tone("music"), shot = tone("shot");
    backend->configure(1, {0.5f, false, true});
    backend->play(1, music);
    backend->play_one_shot(2, shot, 1.0f);
    backend->play_one_shot(2, shot, 0.5f);
    EXPECT_EQ(backend->sounding(1), 1);
    EXPECT_EQ(backend->sounding(2), 2);
    EXPECT_EQ(backend->mixer_volume(1), 64);
    EXPECT_EQ(backend->mixer_volume(2), 128);

    // A new clip replaces the channel's clip but not its one-shots.
    backend->play_one_shot(1, shot, 1.0f);
    backend->play(1, tone("other music"));
    EXPECT_EQ(backend->sounding(1), 2);

    // Mute and volume reach what is already sounding, one-shots included.
    backend->configure(2, {1.0f, true, false});
    EXPECT_EQ(backend->sounding(2), 2) << "muted sounds play on";
    EXPECT_EQ(backend->mixer_volume(2), 0);
    backend->configure(2, {0.25f, false, false});
    EXPECT_EQ(backend->mixer_volume(2), 32);

    backend->stop(1);
    EXPECT_EQ(backend->sounding(1), 0);
    EXPECT_EQ(backend->sounding(2), 2);
}

TEST_F(SdlAudioBackendTest, ManyOverlappingSoundsAndEmptyClips) {
    const AudioClipPtr shot = tone("shot");
    for (int i = 0; i < 80; ++i) backend->play_one_shot(3, shot, 1.0f);
    EXPECT_EQ(backend->sounding(3), 80);
    backend->play(4, std::make_shared<AudioClip>());
    backend->play(4, nullptr);
    EXPECT_EQ(backend->sounding(4), 0);
    // A clip freed by its owners is let go; a new one at the same address plays its own sound.
    AudioClipPtr brief = tone("brief");
    backend->play(5, brief);
    backend->stop(5);
    brief.reset();
    backend->play(5, tone("next"));
    EXPECT_EQ(backend->sounding(5), 1);
}

}  // namespace
