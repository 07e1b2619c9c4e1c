#pragma once
// NavMeshSettings: a scene's choice of agent size and step limits for its navigation mesh.
// Without one, the defaults of NavBuildSettings hold.
#include "engine/core/component.h"
#include "engine/nav/nav_mesh.h"
#include "engine/reflect/described.h"

namespace engine {

// Component comes first, so that the component's address is the object's: the registry
// reaches the inherited fields from it.
class NavMeshSettings final : public Component, public NavBuildSettings {
  public:
    void on_create() override;

    ENGINE_DESCRIBED(NavMeshSettings)
};

}  // namespace engine
