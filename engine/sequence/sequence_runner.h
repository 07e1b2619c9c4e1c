#pragma once
// The timed sequences of a world, resumed once per frame by the Timeline.
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/sequence/sequence.h"

namespace engine {

class Time;

namespace detail {
struct SequenceState {
    Sequence::Frame frame;
    Ref<Component> owner;
    const Component* owner_key = nullptr;
    SequenceRunner* runner = nullptr;
    bool running = false;         // on the call stack: it cannot be destroyed now
    bool stop_requested = false;  // stopped while running: ends at its next wait
    bool finished = false;
};
}  // namespace detail

class SequenceRunner {
  public:
    SequenceRunner() = default;
    ~SequenceRunner();
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;

    // Runs it at once up to its first wait.
    SequenceHandle start(Component& owner, Sequence sequence);
    void stop(detail::SequenceState& state);
    void stop_all(const Component& owner);
    // Ends the sequences of owners gone or inactive, and resumes those whose wait is over.
    void update(World& world);

    // Sequences started and neither ended nor stopped.
    std::size_t running_count() const;

  private:
    void resume(detail::SequenceState& state);
    void finish(detail::SequenceState& state);
    static bool wait_is_over(const detail::SequenceWait& wait, const Time& time);

    std::vector<std::shared_ptr<detail::SequenceState>> states_;
};

}  // namespace engine
