/*
 * Walks live scene objects and builds a JSON tree of their properties, components and children,
 * using the registry to write component fields. The same by-name property functions serve the dump
 * and outside callers. Numbers go into the tree unrounded, and the two dump functions tidy the
 * finished tree in one pass.
 */
#include "engine/scene/scene_dump.h"

#include <charconv>
#include <cstdlib>
#include <typeinfo>

#include "engine/reflect/registry.h"
#include "engine/scene/scene_manager.h"

namespace engine {
namespace {

Json vector_json(const Vec3& v) { return {v.x, v.y, v.z}; }

// Each name here must also be handled in object_property, or the dump shows null for it. The
// transform list depends on transform_property in the same way.
constexpr const char* kObjectProperties[] = {
    "name", "tag", "layer", "active_self", "active_in_hierarchy", "persistent"};
constexpr const char* kTransformProperties[] = {"position", "local_position", "euler_angles",
                                                "local_euler_angles", "local_scale"};

}  // namespace

void tidy_numbers(Json& j) {
    if (j.is_number_float()) {
        const double d = j.get<double>();
        const float f = static_cast<float>(d);
        // A float widened to double survives the trip back unchanged; a double such as 0.8 does
        // not, as its nearest float is 0.800000011920929.
        if (static_cast<double>(f) != d) return;  // a double field keeps its digits
        // Negative zero compares equal to zero, so it is caught here and loses its sign.
        if (f == 0.0f) {
            j = 0.0;
            return;
        }
        char text[32];
        // The shortest text that still reads back as the same float, "0.8" in the example, then
        // parsed as a double. to_chars writes no terminator, which strtod needs.
        const auto end = std::to_chars(text, text + sizeof text, f).ptr;
        *end = '\0';
        j = std::strtod(text, nullptr);
    } else if (j.is_structured()) {
        // Iterating an object visits its values, so objects and arrays recurse alike.
        for (Json& item : j) tidy_numbers(item);
    }
}

Json object_property(const SceneObject& object, std::string_view name) {
    if (name == "name") return object.name();
    if (name == "tag") return object.tag();
    if (name == "layer") return object.layer();
    if (name == "active_self") return object.active_self();
    if (name == "active_in_hierarchy") return object.active_in_hierarchy();
    if (name == "persistent") return object.persistent();
    return nullptr;
}

Json transform_property(const Transform& t, std::string_view name) {
    if (name == "position") return vector_json(t.position());
    if (name == "local_position") return vector_json(t.local_position());
    if (name == "euler_angles") return vector_json(t.euler_angles());
    if (name == "local_euler_angles") return vector_json(t.local_euler_angles());
    if (name == "local_scale") return vector_json(t.local_scale());
    return nullptr;
}

namespace {

// Recurses through the children, leaving out those being destroyed. Callers must tidy the numbers
// themselves.
Json describe_object(const SceneObject& object) {
    Json out = Json::object();
    for (const char* name : kObjectProperties) out[name] = object_property(object, name);
    Json transform = Json::object();
    for (const char* name : kTransformProperties)
        transform[name] = transform_property(object.transform(), name);
    out["transform"] = std::move(transform);

    // Its object_reference gives paths from the root, such as Root/Child.
    const WriteContext paths;
    Json components = Json::array();
    for (const auto& c : object.components()) {
        if (!c->is_alive() || c->is_destroy_pending()) continue;
        Json entry = Json::object();
        if (const TypeInfo* type = Registry::instance().type_of(*c)) {
            entry["type"] = type->name();
            entry["enabled"] = c->enabled();
            // The true includes read-only fields, which loading would refuse, so a dump shows
            // run-time state that a scene file may not contain.
            entry["fields"] = write_fields(*type, c.get(), paths, true);
        } else {
            entry["type"] = nullptr;  // not registered: only its C++ name is known
            // typeid on this reference gives the component's dynamic class, not Component.
            const Component& component = *c;
            entry["native_type"] = typeid(component).name();
            entry["enabled"] = c->enabled();
        }
        components.push_back(std::move(entry));
    }
    out["components"] = std::move(components);

    Json children = Json::array();
    for (const Transform* child : object.transform().children())
        if (child->object().is_alive() && !child->object().is_destroy_pending())
            children.push_back(describe_object(child->object()));
    out["children"] = std::move(children);
    return out;
}

}  // namespace

Json dump_object(const SceneObject& object) {
    Json out = describe_object(object);
    tidy_numbers(out);
    return out;
}

Json dump_world(const World& world) {
    Json out = Json::object();
    // In a world without a SceneManager the two keys are left out rather than set to null.
    if (const SceneManager* manager = world.subsystem<SceneManager>()) {
        out["scene"] = manager->active_scene_name();
        out["build_index"] = manager->active_build_index();
    }
    Json objects = Json::array();
    for (const SceneObject* root : world.roots())
        if (!root->is_destroy_pending()) objects.push_back(describe_object(*root));
    // Once over the whole list, since describe_object recurses and would otherwise tidy inner
    // objects repeatedly.
    tidy_numbers(objects);
    out["objects"] = std::move(objects);
    return out;
}

}  // namespace engine
