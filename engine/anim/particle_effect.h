#pragma once
// ParticleEffect: the state of a particle effect, for the renderer and for tests. A play
// lasts `duration` seconds of game time, or until stopped when it loops or has no duration.
// It stops when its object is deactivated.
#include "engine/core/component.h"
#include "engine/reflect/described.h"

namespace engine {

class ParticleEffect : public Component {
  public:
    float duration = 1.0f;  // seconds; 0 or less: until stopped
    bool loop = false;
    bool play_on_enable = false;

    // Starts the effect from its beginning, also while it plays.
    void play();
    void stop();
    bool is_playing() const { return playing_; }
    // Game seconds since the effect started.
    float time() const { return playing_ ? time_ : 0.0f; }

    void on_enable() override;
    void on_update() override;
    void on_disable() override;

    ENGINE_DESCRIBED(ParticleEffect)

  private:
    bool playing_ = false;
    float time_ = 0.0f;
};

}  // namespace engine
