#pragma once
// The world's audio service: the backend its sources play through, and their channels.
// Starts with a NullAudioBackend stamped with the world's game time; the desktop front end
// sets its mixer instead.
#include <memory>

#include "engine/audio/audio_backend.h"
#include "engine/core/world.h"

namespace engine {

class AudioSystem final : public Subsystem {
  public:
    explicit AudioSystem(World& world);

    // The world's audio system, added on first use.
    static AudioSystem& of(World& world);

    AudioBackend& backend() { return *backend_; }
    void set_backend(std::unique_ptr<AudioBackend> backend) { backend_ = std::move(backend); }

    // Nothing to do each frame.
    Phase phase() const override { return Phase::Update; }

    // A new channel for a source.
    int open_channel() { return next_channel_++; }

  private:
    std::unique_ptr<AudioBackend> backend_;
    int next_channel_ = 0;
};

}  // namespace engine
