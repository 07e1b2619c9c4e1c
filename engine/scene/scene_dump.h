#pragma once
// The state of scene objects as JSON, with every registered field (run-time state too): for
// `morvath --dump`, the script command `dump` and debugging.
#include "engine/core/world.h"
#include "engine/reflect/described.h"

namespace engine {

// An object with its transform, components and children:
//   {"name", "tag", "layer", "active_self", "active_in_hierarchy", "persistent",
//    "transform": {"position", "local_position", "euler_angles", "local_euler_angles",
//                  "local_scale"},
//    "components": [{"type", "enabled", "fields": {...}}], "children": [...]}
Json dump_object(const SceneObject& object);
// {"scene": name, "build_index": i, "objects": [every root]}.
Json dump_world(const World& world);

// Numbers that came from floats as the shortest text of that float (0.8 rather than
// 0.800000011920929), and zero without a sign.
void tidy_numbers(Json& value);

// The object's and transform's own values as scripts read them, by name; null for another.
Json object_property(const SceneObject& object, std::string_view name);
Json transform_property(const Transform& transform, std::string_view name);

}  // namespace engine
