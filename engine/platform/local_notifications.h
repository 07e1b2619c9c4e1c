#pragma once
// LocalNotifications: the simulated local notification facility. Channels are registered by
// identifier; notifications are scheduled on a channel under an explicit identifier, one
// scheduled under an identifier already in use replacing it. What is scheduled is kept in
// notifications.json in the data directory (in memory without one), so it outlasts the run,
// as a device keeps reminders after the application has quit.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/platform/device.h"

namespace engine {

// The facility's four levels.
enum class NotificationImportance { None, Low, Default, High };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
};

struct LocalNotification {
    std::string title;
    std::string text;
    LocalDateTime fire_time;  // local time of the device
    Color color;
    std::string small_icon;
    std::string large_icon;
};

struct ScheduledNotification {
    std::string channel;
    LocalNotification notification;
};

class LocalNotifications {
  public:
    static constexpr const char* kFileName = "notifications.json";

    // Reads what a previous run scheduled there; nothing: memory only.
    void set_directory(std::optional<std::filesystem::path> directory);

    void register_channel(const NotificationChannel& channel);
    // False (with an error line) for a channel that was never registered.
    bool schedule(const LocalNotification& notification, const std::string& channel, int id);

    const std::map<std::string, NotificationChannel>& channels() const { return channels_; }
    const std::map<int, ScheduledNotification>& scheduled() const { return scheduled_; }
    int schedule_count() const { return schedule_count_; }

    void reset();

  private:
    void save() const;

    std::optional<std::filesystem::path> file_;
    std::map<std::string, NotificationChannel> channels_;
    std::map<int, ScheduledNotification> scheduled_;
    int schedule_count_ = 0;
};

}  // namespace engine
