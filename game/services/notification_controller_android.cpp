/*
 * Turns leaving the application into a batch of local reminders. The pause and quit callbacks both
 * lead to Send, which works out three fire times from a single reading of the device clock and
 * hands each to SendNotification, which makes sure the channel exists before scheduling on it. The
 * static `instance` decides which component may send, and the static `initialized` keeps the
 * channel registration to once per run.
 */
#include "game/services/notification_controller_android.h"

#include "engine/core/world.h"
#include "engine/platform/platform.h"

ENGINE_REGISTER_COMPONENT(NotificationControllerAndroid, engine::Component) {
    type.read_only("title", &NotificationControllerAndroid::title)
        .read_only("content", &NotificationControllerAndroid::content);
}

bool NotificationControllerAndroid::Initialize() {
    if (initialized) return true;
    initialized = true;
    engine::Platform::current().notifications.register_channel(
        {kChannelId, "Example Notifications", "Generic notifications",
         engine::NotificationImportance::Default});
    return true;
}

void NotificationControllerAndroid::SendNotification(int id, const engine::LocalDateTime& fireTime,
                                                     const std::string& title,
                                                     const std::string& message,
                                                     engine::Color color) {
    Initialize();
    engine::LocalNotification notification{title, message, fireTime, color, "icon_0", "icon_1"};
    engine::Platform::current().notifications.schedule(notification, kChannelId, id);
}

engine::LocalDateTime NotificationControllerAndroid::EightOClock(const engine::LocalDateTime& now,
                                                                 int days) {
    engine::LocalDateTime at = now;
    // Only the time of day is replaced, so the hour of `now` does not matter: 30 January 21:15
    // with days = 3 gives 2 February 08:00:00, and 06:00 with days = 1 still gives tomorrow, not
    // today.
    at.hour = 8;
    at.minute = 0;
    at.second = 0;
    // Local dates count in whole days whatever the offset: work on them as if at UTC.
    return engine::Device::to_local(engine::Device::from_local(at, 0.0f) + days * 86400LL, 0.0f);
}

void NotificationControllerAndroid::on_create() {
    // The first component wins; a later one takes its whole object with it and never becomes
    // `instance`.
    if (instance && instance.get() != this) {
        world().destroy(object());
        return;
    }
    instance = this;
    object().set_persistent(true);
}

void NotificationControllerAndroid::on_application_pause(bool paused) {
    if (paused) Send();
}

void NotificationControllerAndroid::on_application_quit() { Send(); }

void NotificationControllerAndroid::Send() {
    // A duplicate may still receive pause or quit before its destruction takes effect; this test
    // keeps it from scheduling.
    if (instance.get() != this) return;
    const engine::LocalDateTime today = engine::Device::current().local_now();
    const engine::Color black{0.0f, 0.0f, 0.0f, 1.0f};
    SendNotification(2, EightOClock(today, 1), title, content, black);
    SendNotification(3, EightOClock(today, 3), title, content, black);
    SendNotification(4, EightOClock(today, 7), title, content, black);
}
