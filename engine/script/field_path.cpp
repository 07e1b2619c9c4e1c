#include "engine/script/field_path.h"

#include <charconv>
#include <vector>

#include "engine/reflect/registry.h"
#include "engine/scene/scene_dump.h"

namespace engine {
namespace {

// Where the walk along a path stands.
struct Cursor {
    SceneObject* object = nullptr;
    Component* component = nullptr;
    Transform* transform = nullptr;
    Json value;  // when none of the above
};

std::vector<std::string_view> split(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        out.push_back(text.substr(start, dot - start));
        if (dot == std::string_view::npos) return out;
        start = dot + 1;
    }
}

bool parse_index(std::string_view s, std::size_t& index) {
    const auto [ptr, error] = std::from_chars(s.data(), s.data() + s.size(), index);
    return error == std::errc() && ptr == s.data() + s.size() && !s.empty();
}

// Vectors and colours are JSON lists: their parts by letter.
bool letter_index(std::string_view s, std::size_t& index) {
    static constexpr std::string_view kLetters[] = {"x", "y", "z", "w", "r", "g", "b", "a"};
    for (std::size_t i = 0; i < 8; ++i)
        if (s == kLetters[i]) {
            index = i % 4;
            return true;
        }
    return false;
}

std::string object_path(const SceneObject& object) {
    return WriteContext().object_reference(&object);
}

Cursor from_target(const Target& target) {
    Cursor next;
    if (auto* o = std::get_if<SceneObject*>(&target))
        next.object = *o;
    else if (auto* c = std::get_if<Component*>(&target))
        next.component = *c;
    return next;
}

bool is_empty(const Cursor& c) {
    return !c.object && !c.component && !c.transform && c.value.is_null();
}

}  // namespace

Component* first_active_component(const World& world, const TypeInfo& type) {
    for (SceneObject* object : world.objects())
        if (!object->is_destroy_pending() && object->active_in_hierarchy())
            if (Component* c = find_component(*object, type)) return c;
    return nullptr;
}

SceneObject* find_object_path(const World& world, std::string_view path) {
    if (path.size() >= 2 && path.front() == '[' && path.back() == ']')
        path = path.substr(1, path.size() - 2);
    return path.empty() ? nullptr : world.find_object(path);
}

PathValue read_path(World& world, std::string_view path) {
    Cursor at;
    std::vector<std::string_view> steps;
    if (!path.empty() && path.front() == '[') {
        const std::size_t close = path.find(']');
        if (close == std::string_view::npos)
            throw std::invalid_argument("an object path in brackets lacks its ']'");
        const std::string_view object = path.substr(1, close - 1);
        at.object = world.find_object(object);
        if (!at.object) return {nullptr, "no object " + std::string(object)};
        const std::string_view rest = path.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != '.') throw std::invalid_argument("expected '.' after ']'");
            steps = split(rest.substr(1));
        }
    } else {
        steps = split(path);
        const std::string_view type_name = steps.front();
        const TypeInfo* type = Registry::instance().find(type_name);
        if (!type || !type->is_component())
            throw std::invalid_argument("no component type " + std::string(type_name));
        at.component = first_active_component(world, *type);
        if (!at.component) return {nullptr, "no active " + std::string(type_name)};
        steps.erase(steps.begin());
    }

    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string_view step = steps[i];
        const bool last = i + 1 == steps.size();
        if (step.empty()) throw std::invalid_argument("an empty step in the path");
        Cursor next;
        if (at.component) {
            Component& c = *at.component;
            const TypeInfo* type = Registry::instance().type_of(c);
            const FieldInfo* f = type ? type->field(step) : nullptr;
            std::size_t index = 0;
            if (f && !last && f->follow) {
                next = from_target(f->follow(&c));
                if (is_empty(next)) return {nullptr, std::string(step) + " is empty"};
            } else if (f && !last && f->follow_element && parse_index(steps[i + 1], index)) {
                next = from_target(f->follow_element(&c, index));
                ++i;
                // An empty element reads as null at the end of the path, and stops it elsewhere.
                if (is_empty(next) && i + 1 < steps.size())
                    return {nullptr, std::string(step) + "." + std::string(steps[i]) + " is empty"};
            } else if (f) {
                next.value = f->write(&c, WriteContext());
            } else if (step == "enabled") {
                next.value = c.enabled();
            } else if (step == "object") {
                next.object = &c.object();
            } else if (step == "transform") {
                next.transform = &c.transform();
            } else {
                throw std::invalid_argument((type ? type->name() : std::string("the component")) +
                                            " has no field " + std::string(step));
            }
        } else if (at.object) {
            SceneObject& o = *at.object;
            if (Json v = object_property(o, step); !v.is_null()) {
                next.value = std::move(v);
            } else if (step == "transform") {
                next.transform = &o.transform();
            } else if (const TypeInfo* type = Registry::instance().find(step);
                       type && type->is_component()) {
                next.component = find_component(o, *type);
                if (!next.component) return {nullptr, o.name() + " has no " + std::string(step)};
            } else {
                throw std::invalid_argument("an object has no " + std::string(step) +
                                            " (nor is it a component type)");
            }
        } else if (at.transform) {
            if (Json v = transform_property(*at.transform, step); !v.is_null())
                next.value = std::move(v);
            else if (step == "object")
                next.object = &at.transform->object();
            else
                throw std::invalid_argument("a transform has no " + std::string(step));
        } else {
            const Json& v = at.value;
            std::size_t index = 0;
            if (v.is_array() &&
                (parse_index(step, index) || (v.size() <= 4 && letter_index(step, index)))) {
                if (index >= v.size()) return {nullptr, "no element " + std::string(step)};
                next.value = v[index];
            } else if (v.is_object() && v.contains(std::string(step))) {
                next.value = v[std::string(step)];
            } else {
                return {nullptr, "no " + std::string(step) + " in " + v.dump()};
            }
        }
        at = std::move(next);
    }
    if (at.component) return {object_path(at.component->object()), ""};
    if (at.object) return {object_path(*at.object), ""};
    if (at.transform) return {object_path(at.transform->object()), ""};
    return {at.value, ""};
}

}  // namespace engine
