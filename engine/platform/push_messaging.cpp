/*
 * Simulates a push-messaging SDK by posting its answers to the current world's callback queue. A
 * topic or permission request is noted at once, and its outcome is delivered after the latency.
 * Each posted answer carries the run number it was made in; restart raises that number, so answers
 * from before it do nothing. Token and message listeners are kept in events instead. With no
 * current world nothing is posted and the caller's callback is not called.
 */
#include "engine/platform/push_messaging.h"

#include <fmt/format.h>

namespace engine {
namespace {

// The SDK's listeners belong to the process, not to a scene object.
const Trackable& process_owner() {
    static const Trackable owner;
    return owner;
}

}  // namespace

const char* dependency_status_name(DependencyStatus status) {
    // Indexed by the enum's value, so the names must follow DependencyStatus, which counts from 0
    // without gaps.
    static constexpr const char* kNames[] = {
        "Available",           "UnavailableDisabled",   "UnavailableInvalid",
        "UnavailableMissing",  "UnavailablePermission", "UnavailableUpdaterequired",
        "UnavailableUpdating", "UnavailableOther"};
    return kNames[static_cast<int>(status)];
}

const char* task_outcome_name(TaskOutcome outcome) {
    static constexpr const char* kNames[] = {"completed", "canceled", "faulted"};
    return kNames[static_cast<int>(outcome)];
}

const char* messaging_error_name(MessagingError error) {
    static constexpr const char* kNames[] = {"Unknown", "InvalidArgument", "Internal",
                                             "Unavailable"};
    return kNames[static_cast<int>(error)];
}

void PushMessaging::check_dependencies(std::function<void(DependencyStatus)> done) {
    World* world = World::current();
    if (!world) return;
    CallbackQueue::of(*world).post(
        [this, run = run_, done = std::move(done)] {
            // The status is read when the answer is delivered, so a policy changed during the
            // latency still shows. answer differs: its outcome is fixed at the time of the
            // request.
            if (run == run_ && done) done(dependency_status);
        },
        latency);
}

void PushMessaging::answer(TaskOutcome outcome, const std::string& operation, TaskCallback done,
                           std::function<void()> on_completed) {
    World* world = World::current();
    if (!world) return;
    CallbackQueue::of(*world).post(
        [this, run = run_, outcome, operation, done = std::move(done),
         on_completed = std::move(on_completed)] {
            if (run != run_) return;
            TaskResult result;
            result.outcome = outcome;
            // A fault carries two errors, one with a code and one without, so callers meet both
            // forms of TaskError.
            if (outcome == TaskOutcome::Faulted) {
                result.errors.push_back({MessagingError::Unavailable, operation + " failed"});
                // From a string, not a literal: GCC 12's optimiser misreads the literal's copy
                // as an overread (-Wstringop-overread) in Release builds.
                static const std::string kNoAnswer = "the server did not answer";
                result.errors.push_back({std::nullopt, kNoAnswer});
            }
            // Runs before done, so a subscriber's callback already finds the topic in topics(). A
            // canceled or faulted request skips it and leaves the topics as they were.
            if (outcome == TaskOutcome::Completed && on_completed) on_completed();
            if (done) done(result);
        },
        latency);
}

void PushMessaging::request_permission(TaskCallback done) {
    permission_requested_ = true;
    requests_.push_back("permission");
    answer(permission_outcome, "permission", std::move(done), nullptr);
}

void PushMessaging::subscribe(const std::string& topic, TaskCallback done) {
    // Noted before the outcome is known, so requests() lists canceled and faulted attempts too.
    requests_.push_back("subscribe " + topic);
    answer(subscribe_outcome, "subscribe " + topic, std::move(done),
           [this, topic] { topics_.insert(topic); });
}

void PushMessaging::unsubscribe(const std::string& topic, TaskCallback done) {
    requests_.push_back("unsubscribe " + topic);
    answer(unsubscribe_outcome, "unsubscribe " + topic, std::move(done),
           [this, topic] { topics_.erase(topic); });
}

void PushMessaging::listen_token(std::function<void(const std::string&)> listener) {
    // Must be counted before subscribing, or the new listener would be included and first would be
    // false. A later listener posts no delivery of its own, but hears the pending one if it
    // subscribes before that is emitted.
    const bool first = token_received_.listener_count() == 0;
    token_received_.subscribe(process_owner(), std::move(listener));
    World* world = World::current();
    if (!first || !world) return;
    CallbackQueue::of(*world).post(
        [this, run = run_] {
            if (run != run_) return;
            World* w = World::current();
            // The token is made once and kept, also across restart, so a new run is given the same
            // one. A draw of 255 gives "sim-token-000000ff".
            if (token_.empty() && w)
                token_ = fmt::format("sim-token-{:08x}", w->random().range(0, 0x7fffffff));
            if (w) token_received_.emit(*w, 0.0, token_);
        },
        latency);
}

void PushMessaging::listen_messages(std::function<void(const PushMessage&)> listener) {
    message_received_.subscribe(process_owner(), std::move(listener));
}

void PushMessaging::receive(const PushMessage& message) {
    // Without a current world the message is dropped, not held for later.
    if (World* world = World::current()) message_received_.emit(*world, 0.0, message);
}

void PushMessaging::restart() {
    token_received_.clear();
    message_received_.clear();
    requests_.clear();
    permission_requested_ = false;
    // A subscription posted in run 0 finds run_ at 1 when its answer comes, so neither topics_ nor
    // the caller's callback is touched.
    ++run_;
}

}  // namespace engine
