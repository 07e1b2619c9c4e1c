#pragma once
// PushMessaging: the simulated push-messaging SDK. Its dependency check, permission request and
// topic (un)subscriptions are asynchronous: each answer comes back on the main thread through
// the CallbackQueue, after `latency` real seconds, as the policy says (completed, canceled or
// faulted). The topics subscribed live on the messaging server, so they outlast a restart of
// the application; the token arrives once a listener waits for it.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/sdk_event.h"

namespace engine {

// Values as the SDK numbers them; 0 is available.
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdaterequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7,
};
const char* dependency_status_name(DependencyStatus status);

enum class TaskOutcome { Completed, Canceled, Faulted };
const char* task_outcome_name(TaskOutcome outcome);

enum class MessagingError { Unknown, InvalidArgument, Internal, Unavailable };
const char* messaging_error_name(MessagingError error);

struct TaskError {
    std::optional<MessagingError> code;  // not every error carries one
    std::string message;
};

// How an asynchronous request ended.
struct TaskResult {
    TaskOutcome outcome = TaskOutcome::Completed;
    std::vector<TaskError> errors;  // when faulted
    bool is_canceled() const { return outcome == TaskOutcome::Canceled; }
    bool is_faulted() const { return outcome == TaskOutcome::Faulted; }
    bool is_completed() const { return outcome == TaskOutcome::Completed; }
};

struct PushNotification {
    std::string title;
    std::string body;
};

struct PushMessage {
    std::string message_id;
    std::optional<PushNotification> notification;
    std::map<std::string, std::string> data;
};

class PushMessaging {
  public:
    using TaskCallback = std::function<void(const TaskResult&)>;

    // ---- policy ----
    DependencyStatus dependency_status = DependencyStatus::Available;
    TaskOutcome permission_outcome = TaskOutcome::Completed;
    TaskOutcome subscribe_outcome = TaskOutcome::Completed;
    TaskOutcome unsubscribe_outcome = TaskOutcome::Completed;
    double latency = 0.2;

    // ---- operations ----
    void check_dependencies(std::function<void(DependencyStatus)> done);
    void request_permission(TaskCallback done);
    void subscribe(const std::string& topic, TaskCallback done);
    void unsubscribe(const std::string& topic, TaskCallback done);
    // Listens for the token; the first listener makes the SDK deliver it.
    void listen_token(std::function<void(const std::string&)> listener);
    void listen_messages(std::function<void(const PushMessage&)> listener);
    // A message arrives from the server.
    void receive(const PushMessage& message);

    // ---- state ----
    const std::set<std::string>& topics() const { return topics_; }
    // Every request in order: "subscribe all-en", "unsubscribe all-en7" ...
    const std::vector<std::string>& requests() const { return requests_; }
    bool permission_requested() const { return permission_requested_; }
    const std::string& token() const { return token_; }

    // A new run: no listeners, no pending token; the topics stay on the server.
    void restart();
    void reset() { *this = PushMessaging(); }

  private:
    void answer(TaskOutcome outcome, const std::string& operation, TaskCallback done,
                std::function<void()> on_completed);

    std::set<std::string> topics_;
    std::vector<std::string> requests_;
    bool permission_requested_ = false;
    std::string token_;
    SdkEvent<std::string> token_received_;
    SdkEvent<PushMessage> message_received_;
    int run_ = 0;
};

}  // namespace engine
