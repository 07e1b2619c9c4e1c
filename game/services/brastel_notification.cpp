/*
 * Registers the game for push messages and keeps its topics in line with language and time zone.
 * Initialize settles both values, attaches the listeners, asks for permission and compares the
 * values with those in the store. It then either calls SubscribeNew directly or removes the old
 * topics, in which case CheckUnsubscribeOk calls SubscribeNew later. The answers to these requests
 * pass through ActiveFinishEvent, which turns them into a flag and a text. The state is static, so
 * Forget has to clear it before Initialize can run again.
 */
#include "game/services/brastel_notification.h"

#include <climits>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"

namespace VORLOSDK::Brastel {
namespace {

constexpr const char* kLanguageKey = "Notification.LanguageCode";
constexpr const char* kTimeZoneKey = "Notification.TimeZoneHours";

engine::PushMessaging& push() { return engine::Platform::current().push; }

}  // namespace

using engine::SystemLanguage;

const std::map<SystemLanguage, std::string> Notification::SupportedLanguages = {
    {SystemLanguage::English, "en"},    {SystemLanguage::Russian, "ru"},
    {SystemLanguage::Korean, "ko"},     {SystemLanguage::Japanese, "ja"},
    {SystemLanguage::Chinese, "zh"},    {SystemLanguage::Spanish, "es"},
    {SystemLanguage::Thai, "th"},       {SystemLanguage::German, "de"},
    {SystemLanguage::Portuguese, "pt"}, {SystemLanguage::Italian, "it"},
    {SystemLanguage::Indonesian, "id"}, {SystemLanguage::Turkish, "tr"},
    {SystemLanguage::Vietnamese, "vi"}, {SystemLanguage::French, "fr"},
};

std::string Notification::SubscribedLanguageCode() {
    return engine::Store::current().get_string(kLanguageKey, "");
}

int Notification::SubscribedTimeZoneHours() {
    // INT_MIN cannot equal a real offset, so a missing entry counts as a change.
    return engine::Store::current().get_int(kTimeZoneKey, INT_MIN);
}

void Notification::Initialize(SystemLanguage language, std::optional<float> timeZone) {
    if (isInitialized) return;
    engine::Device& device = engine::Device::current();
    if (language == SystemLanguage::Unknown) language = device.system_language();
    // A language without an entry in SupportedLanguages keeps this fallback.
    languageCode = "en";
    if (const auto it = SupportedLanguages.find(language); it != SupportedLanguages.end())
        languageCode = it->second;
    // Whole hours, toward zero: UTC+5:30 is 5.
    timeZoneHours = static_cast<int>(std::trunc(timeZone.value_or(device.utc_offset_hours())));

    // IsDebug is read once here, so it must be set before Initialize for messages to be listened
    // to.
    if (IsDebug) push().listen_messages(MessageReceived);
    push().listen_token([](const std::string& received) {
        // Stored before the handler runs, so the handler can already read Token().
        token = received;
        if (OnTokenReceived) OnTokenReceived(received);
    });
    push().request_permission([](const engine::TaskResult& result) {
        ActiveFinishEvent(nullptr, result, "RequestPermissionAsync");
    });

    // With "en" and 5 stored and "en" and 7 current, "all-en" and "all-en5" are dropped before
    // "all-en" and "all-en7" are subscribed. An empty stored language or unchanged values go
    // straight to SubscribeNew.
    const std::string subscribed = SubscribedLanguageCode();
    if (subscribed.empty() ||
        (subscribed == languageCode && SubscribedTimeZoneHours() == timeZoneHours)) {
        SubscribeNew();
    } else {
        UnsubscribeAsync("all-" + subscribed, CheckUnsubscribeOk);
        UnsubscribeAsync("all-" + subscribed + std::to_string(SubscribedTimeZoneHours()),
                         CheckUnsubscribeOk);
    }

    isInitialized = true;
    const engine::World* world = engine::World::current();
    initTime = world ? static_cast<float>(world->time().unscaled_time()) : 0.0f;
}

void Notification::SubscribeNew() {
    engine::Store& store = engine::Store::current();
    // These two entries name the topics that a later Initialize has to unsubscribe, so they are
    // written together.
    store.set_string(kLanguageKey, languageCode);
    store.set_int(kTimeZoneKey, timeZoneHours);
    SubscribeAsync("all-" + languageCode, nullptr);
    SubscribeAsync("all-" + languageCode + std::to_string(timeZoneHours), nullptr);
}

void Notification::CheckUnsubscribeOk(bool complete, const std::string&) {
    if (!complete) return;
    // Two matches the pair of unsubscriptions started in Initialize. If one of them fails, the
    // store keeps the old values and the next run's comparison finds the difference again.
    if (++unsubscribeOkCount == 2) {
        unsubscribeOkCount = 0;
        SubscribeNew();
    }
}

void Notification::SubscribeAsync(const std::string& topic, FinishCallback onFinish) {
    // The callback is moved into the closure so that it is still there when the answer comes after
    // this call has returned.
    push().subscribe(topic, [onFinish = std::move(onFinish)](const engine::TaskResult& result) {
        ActiveFinishEvent(onFinish, result, "SubscribeAsync");
    });
}

void Notification::UnsubscribeAsync(const std::string& topic, FinishCallback onFinish) {
    push().unsubscribe(topic, [onFinish = std::move(onFinish)](const engine::TaskResult& result) {
        ActiveFinishEvent(onFinish, result, "UnsubscribeAsync");
    });
}

// Cancellation is tested before faults. Each inner error adds its own line, with the code's name
// in front when it has one. A result that is neither canceled, faulted nor completed gives false
// with an empty text.
std::pair<bool, std::string> Notification::Outcome(const engine::TaskResult& result,
                                                   const std::string& operation) {
    if (result.is_canceled()) return {false, operation + " canceled"};
    if (result.is_faulted()) {
        std::string error = operation + " encounted an error";
        for (const engine::TaskError& inner : result.errors) {
            error += "\n";
            if (inner.code)
                error += std::string("Error.") + engine::messaging_error_name(*inner.code) + ": ";
            error += inner.message;
        }
        return {false, error};
    }
    return {result.is_completed(), ""};
}

void Notification::ActiveFinishEvent(const FinishCallback& onFinish,
                                     const engine::TaskResult& result,
                                     const std::string& operation) {
    const auto [complete, error] = Outcome(result, operation);
    if (onFinish) onFinish(complete, error);
}

// Id 7 with title "Hi", body "Go" and data a=1 gives "New message: id=7, title=Hi, body=Go", a
// line break, then "data: a=1, " with the trailing separator kept.
std::string Notification::Describe(const engine::PushMessage& message) {
    std::string text = "New message: id=" + message.message_id + ", ";
    if (message.notification)
        text +=
            "title=" + message.notification->title + ", body=" + message.notification->body + "\n";
    if (!message.data.empty()) {
        text += "data: ";
        for (const auto& [key, value] : message.data) text += key + "=" + value + ", ";
    }
    return text;
}

void Notification::MessageReceived(const engine::PushMessage& message) {
    engine::log::debug(Describe(message));
    if (OnMessageReceived) OnMessageReceived(message);
}

// The store entries are left alone, so the next Initialize still knows which topics were
// subscribed before.
void Notification::Forget() {
    isInitialized = false;
    initTime = 0.0f;
    IsDebug = false;
    token.clear();
    languageCode = "en";
    timeZoneHours = 0;
    unsubscribeOkCount = 0;
    OnTokenReceived = nullptr;
    OnMessageReceived = nullptr;
}

}  // namespace VORLOSDK::Brastel
