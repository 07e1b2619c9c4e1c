#pragma once
// Reading state by a path, as scripts do:
//
//   Spinner.speed                         a field of the first active component of a type
//   CanvasTrain.txt_notify.text           references are followed through their fields
//   Spinner.on_turn.0.operation           list elements and record fields by index and name
//   Spinner.transform.euler_angles.y      a component's object and transform; x y z w, r g b a
//   [Root/Child].transform.position       an object by its path
//   [Root/Child].Spinner.speed            a component of an object by its type
//   world.time_scale                      the world's clock: time_scale, target_frame_rate
//   device.last_vibration_ms              the device: the last vibration's length
//
// An object offers name, tag, layer, active_self, active_in_hierarchy, persistent and
// transform; a transform position, local_position, euler_angles, local_euler_angles,
// local_scale and object; a component its fields, enabled, object and transform.
//
// Writing, as `set field` does, takes the same paths to an authored field of a component (or
// its `enabled`, or world.time_scale and world.target_frame_rate); the value is read as scene
// files are read.
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "engine/reflect/registry.h"

namespace engine {

struct PathValue {
    Json value;
    // Why the path leads nowhere (no active component, an empty reference ...); empty when
    // `value` holds what it led to.
    std::string missing;
};

// Throws std::invalid_argument for a path that cannot be right: an unknown type or field.
PathValue read_path(World& world, std::string_view path);
// Sets the field at `path` to `value`: why the path leads nowhere, or an empty text once set.
// Throws std::invalid_argument for a path that cannot be right, a field of run-time state, or
// a value the field does not take.
std::string write_path(World& world, std::string_view path, const Json& value);
// What write_path would throw for, as far as it can be known before the scene exists: for
// TYPE.FIELD and [OBJECT].TYPE.FIELD, the field and whether it takes the value; through
// references, that the first field exists.
void check_write_path(World& world, std::string_view path, const Json& value);

// The first component of a type (or one derived from it) on an object active in the hierarchy.
Component* first_active_component(const World& world, const TypeInfo& type);
// An object by "Root/Child" or "[Root/Child]"; nullptr when there is none.
SceneObject* find_object_path(const World& world, std::string_view path);

}  // namespace engine
