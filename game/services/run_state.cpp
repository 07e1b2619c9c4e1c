// What the services remember for one run of the application only: forgotten when the
// application starts again (engine::Platform::restart) and between tests.
#include "engine/platform/platform.h"
#include "game/services/brastel_notification.h"
#include "game/services/lunor_remote.h"
#include "game/services/notification_controller_android.h"
#include "game/services/vorlo_mediation_config.h"

namespace {
[[maybe_unused]] const bool registered = [] {
    engine::Platform::add_restart_hook([] {
        LunorRemote::initialized = false;
        NotificationControllerAndroid::initialized = false;
        VORLOSDK::Brastel::Notification::Forget();
        VORLOMediation::VORLOMediation_Config::Forget();
    });
    return true;
}();
}  // namespace
