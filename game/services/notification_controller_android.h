#pragma once
// NotificationControllerAndroid: schedules three reminders, for 08:00 local time one, three
// and seven days later, whenever the application goes to the background or quits. Fixed
// identifiers (2, 3, 4) make each batch replace the previous one. The notification channel is
// registered at the first scheduling of a run.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/platform/device.h"
#include "engine/reflect/registry.h"

class NotificationControllerAndroid : public engine::Component {
  public:
    static constexpr const char* kChannelId = "example_channel_id";

    // The channel has been registered in this run.
    static inline bool initialized = false;

    // Registers the channel once; true in every case.
    static bool Initialize();
    // Schedules one notification on the channel, replacing one of the same identifier.
    static void SendNotification(int id, const engine::LocalDateTime& fireTime,
                                 const std::string& title, const std::string& message,
                                 engine::Color color);
    // 08:00:00 of the date of `now`, plus `days`.
    static engine::LocalDateTime EightOClock(const engine::LocalDateTime& now, int days);

    void on_create() override;
    void on_application_pause(bool paused) override;
    void on_application_quit() override;

    ENGINE_DESCRIBED(NotificationControllerAndroid)

  private:
    void Send();

    static inline engine::Ref<NotificationControllerAndroid> instance;
    std::string title = "Tarro-Tarro Morvath attack now";
    std::string content = "Kill Tarro-Tarro Morvath to protect the villagers!";
};
