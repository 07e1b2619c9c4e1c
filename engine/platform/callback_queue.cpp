/*
 * Passes callbacks through two stages: post appends to incoming_ under the mutex, and deliver
 * moves them to scheduled_ with a due time and runs those whose time has come. The lock is
 * released before any callback runs, so a callback can post without deadlock.
 */
#include "engine/platform/callback_queue.h"

#include <algorithm>

namespace engine {

CallbackQueue& CallbackQueue::of(World& world) { return world.ensure_subsystem<CallbackQueue>(); }

void CallbackQueue::post(std::function<void()> callback, double delay_seconds) {
    std::lock_guard lock(incoming_mutex_);
    incoming_.push_back({std::move(callback), LivenessRef(), std::max(0.0, delay_seconds), 0.0, 0});
}

void CallbackQueue::post(const Trackable& owner, std::function<void()> callback,
                         double delay_seconds) {
    std::lock_guard lock(incoming_mutex_);
    incoming_.push_back(
        {std::move(callback), owner.liveness(), std::max(0.0, delay_seconds), 0.0, 0});
}

std::size_t CallbackQueue::pending() const {
    std::lock_guard lock(incoming_mutex_);
    return incoming_.size() + scheduled_.size();
}

void CallbackQueue::deliver(World& world) {
    const double now = world.time().unscaled_time();
    {
        std::lock_guard lock(incoming_mutex_);
        for (Entry& entry : incoming_) {
            // The delay starts at this pass: 0.5 s first seen at 10.0 is due at 10.5.
            entry.due = now + entry.delay;
            entry.order = next_order_++;
            scheduled_.push_back(std::move(entry));
        }
        incoming_.clear();
    }
    std::stable_sort(scheduled_.begin(), scheduled_.end(), [](const Entry& a, const Entry& b) {
        return a.due < b.due || (a.due == b.due && a.order < b.order);
    });
    // Take out what is due first: a callback may post more, which waits for the next pass.
    const auto first_later = std::find_if(scheduled_.begin(), scheduled_.end(),
                                          [now](const Entry& e) { return e.due > now + 1e-9; });
    due_.resize(0);
    std::move(scheduled_.begin(), first_later, std::back_inserter(due_));
    scheduled_.erase(scheduled_.begin(), first_later);
    for (Entry& entry : due_) {
        // Checked just before each call, so an owner destroyed by an earlier callback of the same
        // pass is noticed too.
        if (entry.owner && !entry.owner->alive) continue;
        entry.callback();
    }
    due_.resize(0);
}

}  // namespace engine
