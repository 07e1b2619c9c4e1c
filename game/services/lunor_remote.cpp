/*
 * Brings push messaging up in steps: creation asks the push SDK whether its dependencies are
 * usable, the answer is kept for reflection, and an Available answer leads on to StartMessaging,
 * which sets the static `initialized`. Another answer is logged as an error and leaves that flag
 * as it was.
 */
#include "game/services/lunor_remote.h"

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "game/services/brastel_notification.h"
#include "game/services/language_dictionary.h"

ENGINE_REGISTER_COMPONENT(LunorRemote, engine::Component) {
    type.property<std::string>("dependencyStatus", [](const LunorRemote& r) {
        return std::string(engine::dependency_status_name(r.dependencyStatus));
    });
    type.property<bool>("initialized", [](const LunorRemote&) { return LunorRemote::initialized; });
}

void LunorRemote::on_create() {
    Brastel_PersistentSingleton::on_create();
    // A later duplicate stops here, so it neither checks the dependencies nor starts the messaging
    // a second time.
    if (_instance.get() != this) return;
    engine::Platform::current().push.check_dependencies([self = engine::Ref<LunorRemote>(this)](
                                                            engine::DependencyStatus status) {
        // The answer may come after this component is gone, so the callback holds a Ref and tests
        // it before use.
        if (!self) return;
        self->dependencyStatus = status;
        if (status == engine::DependencyStatus::Available)
            self->StartMessaging();
        else
            engine::log::error(std::string("Could not resolve all push messaging dependencies: ") +
                               engine::dependency_status_name(status));
    });
}

void LunorRemote::StartMessaging() {
    using VORLOSDK::Brastel::Notification;
    // Both handlers are in place before Initialize, so a token or message delivered during it
    // finds something to call.
    Notification::OnTokenReceived = [](const std::string&) {};
    Notification::OnMessageReceived = [](const engine::PushMessage&) {};
    Notification::Initialize(LanguageDictionary::GetLanguage(), std::nullopt);
    initialized = true;
}
