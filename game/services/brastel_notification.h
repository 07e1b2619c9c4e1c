#pragma once
// Brastel.Notification: push messaging for the game. It asks for the permission to notify,
// keeps the messaging token and chooses the topics from the device's language and time zone:
// "all-" + the language code, and "all-" + the code + the whole-hour offset from UTC. The
// topics last subscribed are kept in the saved progress; when the language or the offset has
// changed, the old topics are unsubscribed first, and the new ones subscribed once both
// unsubscriptions succeeded.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/platform/device.h"
#include "engine/platform/push_messaging.h"

namespace VORLOSDK::Brastel {

class Notification {
  public:
    using FinishCallback = std::function<void(bool complete, const std::string& error)>;

    Notification() = delete;

    static bool IsInitialized() { return isInitialized; }
    static float InitTime() { return initTime; }
    static inline bool IsDebug = false;
    static const std::string& Token() { return token; }
    static const std::string& LanguageCode() { return languageCode; }
    static int TimeZoneHours() { return timeZoneHours; }
    // Kept under "Notification.LanguageCode" (absent: empty) and "Notification.TimeZoneHours"
    // (absent: the smallest 32-bit integer).
    static std::string SubscribedLanguageCode();
    static int SubscribedTimeZoneHours();

    static inline std::function<void(const std::string&)> OnTokenReceived;
    static inline std::function<void(const engine::PushMessage&)> OnMessageReceived;

    // `timeZone`: hours from UTC; nothing for the device's.
    static void Initialize(engine::SystemLanguage language, std::optional<float> timeZone);
    static void SubscribeAsync(const std::string& topic, FinishCallback onFinish);
    static void UnsubscribeAsync(const std::string& topic, FinishCallback onFinish);

    // The text a received message is described by in debug mode.
    static std::string Describe(const engine::PushMessage& message);
    // The (complete, error) pair an SDK answer is reported as.
    static std::pair<bool, std::string> Outcome(const engine::TaskResult& result,
                                                const std::string& operation);

    // A new run of the application.
    static void Forget();

  private:
    static void SubscribeNew();
    static void CheckUnsubscribeOk(bool complete, const std::string& error);
    static void ActiveFinishEvent(const FinishCallback& onFinish, const engine::TaskResult& result,
                                  const std::string& operation);
    static void MessageReceived(const engine::PushMessage& message);

    static const std::map<engine::SystemLanguage, std::string> SupportedLanguages;

    static inline bool isInitialized = false;
    static inline float initTime = 0.0f;
    static inline std::string token;
    static inline std::string languageCode = "en";
    static inline int timeZoneHours = 0;
    static inline int unsubscribeOkCount = 0;
};

}  // namespace VORLOSDK::Brastel
