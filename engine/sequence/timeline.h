#pragma once
// Timeline: the subsystem that runs the world's timed sequences, then its tweens and delayed
// calls, once per frame in the timeline phase. It is added to a world on first use by
// start_sequence (sequence.h) and the tween functions (engine/tween/tweens.h).
#include "engine/core/world.h"
#include "engine/sequence/sequence_runner.h"
#include "engine/tween/tween_runner.h"

namespace engine {

class Timeline final : public Subsystem {
  public:
    SequenceRunner& sequences() { return sequences_; }
    TweenRunner& tweens() { return tweens_; }

    Phase phase() const override { return Phase::Timeline; }
    void run(World& world) override;
    void component_stopped(Component& component) override;
    void component_destroyed(Component& component) override;

  private:
    // Sequences go first when the world is torn down: their locals may hold tweens.
    TweenRunner tweens_;
    SequenceRunner sequences_;
};

}  // namespace engine
