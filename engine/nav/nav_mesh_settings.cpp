/*
 * Registers the navigation settings as component fields and, when such a component is created,
 * ensures that its world has the NavigationSystem, whose build reads the first one found in the
 * scene.
 */
#include "engine/nav/nav_mesh_settings.h"

#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/reflect/registry.h"

namespace engine {

void NavMeshSettings::on_create() { world().ensure_subsystem<NavigationSystem>(); }

ENGINE_REGISTER_COMPONENT(NavMeshSettings, Component) {
    type.field("agent_radius", &NavMeshSettings::agent_radius)
        .field("agent_height", &NavMeshSettings::agent_height)
        .field("max_climb", &NavMeshSettings::max_climb)
        .field("max_slope", &NavMeshSettings::max_slope)
        .field("cell_size", &NavMeshSettings::cell_size)
        .field("cell_height", &NavMeshSettings::cell_height);
}

}  // namespace engine
