#pragma once
// Cloning object trees, and instantiating templates by path.
#include <string_view>

#include "engine/core/world.h"

namespace engine {

// Clones `original` with its children, components and field values, under `parent` (a root
// when null) with the original's local position, rotation, scale and active flag. References
// to objects inside the cloned tree point at the clone's own objects; others stay as they are.
// Every component on the tree must be registered (std::logic_error otherwise).
SceneObject& instantiate(SceneObject& original, Transform* parent = nullptr);

// Instantiates the resource template at `path` ("Popup/PopupRate" is
// content/resources/Popup/PopupRate.json) into the parent's world, or World::current() when
// there is no parent. A missing or broken template is a ContentError.
SceneObject& instantiate_resource(std::string_view path, Transform* parent = nullptr);
SceneObject& instantiate_resource(World& world, std::string_view path, Transform* parent = nullptr);

}  // namespace engine
