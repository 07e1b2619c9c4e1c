#pragma once
// LunorRemote: the push start-up component. It lives for the whole run (the first one kept,
// later ones removed), checks the push-messaging SDK's dependencies and then starts the
// messaging. `initialized` also tells the ads facade that the analytics SDK may be used.
#include "engine/platform/push_messaging.h"
#include "engine/reflect/registry.h"
#include "game/foundation/brastel_persistent_singleton.h"

class LunorRemote : public VORLOSDK::Singleton::Brastel_PersistentSingleton<LunorRemote> {
  public:
    // The messaging has been started in this run.
    static inline bool initialized = false;

    void on_create() override;

    ENGINE_DESCRIBED(LunorRemote)

  private:
    void StartMessaging();

    engine::DependencyStatus dependencyStatus = engine::DependencyStatus::UnavailableOther;
};
