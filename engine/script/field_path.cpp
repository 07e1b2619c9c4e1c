#include "engine/script/field_path.h"

#include <charconv>
#include <vector>

#include "engine/platform/device.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_manager.h"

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

namespace {

// The values of the world's clock and of the device, by name, under the roots "world" and
// "device". Those with `set` can be set: the value is read as ReadContext reads fields, and
// only converted and checked when there is no world to set it in.
struct RootValue {
    std::string_view root, name;
    Json (*get)(World& world);
    void (*set)(World* world, const Json& value, ReadContext& c);
};

constexpr RootValue kRootValues[] = {
    {"world", "time_scale", [](World& w) { return Json(w.time().time_scale()); },
     [](World* w, const Json& j, ReadContext& c) {
         float scale = 0.0f;
         FieldTraits<float>::read(j, scale, c);
         if (!(scale >= 0.0f && scale <= 100.0f)) c.fail("a time scale from 0 to 100");
         if (w) w->time().set_time_scale(scale);
     }},
    {"world", "target_frame_rate", [](World& w) { return Json(w.time().target_frame_rate()); },
     [](World* w, const Json& j, ReadContext& c) {
         int rate = 0;
         FieldTraits<int>::read(j, rate, c);
         if (rate < 1 || rate > 1000) c.fail("frames per second from 1 to 1000");
         if (w) w->time().set_target_frame_rate(rate);
     }},
    {"device", "last_vibration_ms",
     [](World&) { return Json(Device::current().last_vibration_ms); }, nullptr},
};

bool is_root(std::string_view step) { return step == "world" || step == "device"; }

const RootValue& root_value(std::string_view root, std::string_view name) {
    for (const RootValue& v : kRootValues)
        if (v.root == root && v.name == name) return v;
    std::string known;
    for (const RootValue& v : kRootValues)
        if (v.root == root) known += " " + std::string(v.name);
    throw std::invalid_argument(std::string(root) + " has no " + std::string(name) + " (it has" +
                                known + ")");
}

// A walk along a path: where it stands, or why it leads nowhere.
struct Walk {
    Cursor at;
    std::string missing;
};

// The start of a path: an object in brackets, or the first active component of a type. The
// steps after it go to `steps`.
Walk start(World& world, std::string_view path, std::vector<std::string_view>& steps) {
    Walk walk;
    if (!path.empty() && path.front() == '[') {
        const std::size_t close = path.find(']');
        if (close == std::string_view::npos)
            throw std::invalid_argument("an object path in brackets lacks its ']'");
        const std::string_view object = path.substr(1, close - 1);
        const std::string_view rest = path.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != '.') throw std::invalid_argument("expected '.' after ']'");
            steps = split(rest.substr(1));
        }
        walk.at.object = world.find_object(object);
        if (!walk.at.object) walk.missing = "no object " + std::string(object);
        return walk;
    }
    steps = split(path);
    const std::string_view type_name = steps.front();
    const TypeInfo* type = Registry::instance().find(type_name);
    if (!type || !type->is_component())
        throw std::invalid_argument("no component type " + std::string(type_name));
    steps.erase(steps.begin());
    walk.at.component = first_active_component(world, *type);
    if (!walk.at.component) walk.missing = "no active " + std::string(type_name);
    return walk;
}

// Takes the steps from `first` to `last` (not included). A reference at the end of a path
// reads as what it names, unless `into_last`: then the walk goes on to it.
void advance(Walk& walk, const std::vector<std::string_view>& steps, std::size_t first,
             std::size_t last, bool into_last = false) {
    Cursor& at = walk.at;
    for (std::size_t i = first; i < last && walk.missing.empty(); ++i) {
        const std::string_view step = steps[i];
        const bool final = i + 1 == last && !into_last;
        if (step.empty()) throw std::invalid_argument("an empty step in the path");
        Cursor next;
        if (at.component) {
            Component& c = *at.component;
            const TypeInfo* type = Registry::instance().type_of(c);
            const FieldInfo* f = type ? type->field(step) : nullptr;
            std::size_t index = 0;
            if (f && !final && f->follow) {
                next = from_target(f->follow(&c));
                if (is_empty(next)) walk.missing = std::string(step) + " is empty";
            } else if (f && !final && f->follow_element && parse_index(steps[i + 1], index)) {
                next = from_target(f->follow_element(&c, index));
                ++i;
                // An empty element reads as null at the end of the path, and stops it elsewhere.
                if (is_empty(next) && i + 1 < last)
                    walk.missing = std::string(step) + "." + std::string(steps[i]) + " is empty";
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
                if (!next.component) walk.missing = o.name() + " has no " + std::string(step);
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
                if (index >= v.size())
                    walk.missing = "no element " + std::string(step);
                else
                    next.value = v[index];
            } else if (v.is_object() && v.contains(std::string(step))) {
                next.value = v[std::string(step)];
            } else {
                walk.missing = "no " + std::string(step) + " in " + v.dump();
            }
        }
        at = std::move(next);
    }
}

// Reads values for `set field`: references name objects of the loaded scenes by their paths,
// assets come from the world's content. With no world, only the form of a reference is checked.
class SetContext final : public ReadContext {
  public:
    SetContext(World& world, bool live) : ReadContext("set field"), world_(world), live_(live) {}

    void resolve_object(const Json& reference, std::function<void(SceneObject*)> assign) override {
        if (reference.is_null()) {
            if (live_) assign(nullptr);
            return;
        }
        if (!reference.is_string()) fail("the path of an object, or null");
        if (!live_) return;
        SceneObject* object = find_object_path(world_, reference.get<std::string>());
        if (!object) fail("the path of an object of the loaded scenes");
        assign(object);
    }
    const void* find_asset(std::string_view kind, std::string_view name) override {
        return content_of(world_).find_asset(kind, name);
    }

  private:
    World& world_;
    bool live_;
};

std::invalid_argument not_taken(const std::string& what, const ContentError& e, const Json& value) {
    std::string expected = e.expected();
    if (expected.rfind("expected ", 0) == 0) expected.erase(0, 9);
    return std::invalid_argument(what + " takes " + expected + ", not " + value.dump());
}

// Sets a value of the world or the device, or with `live` off only checks that it would go.
void set_root_value(World& world, bool live, std::string_view path,
                    const std::vector<std::string_view>& steps, const Json& value) {
    if (steps.size() != 2)
        throw std::invalid_argument("set field takes a value of " + std::string(steps[0]) +
                                    " as a whole");
    const RootValue& v = root_value(steps[0], steps[1]);
    if (!v.set) throw std::invalid_argument(std::string(path) + " cannot be set");
    SetContext context(world, live);
    try {
        v.set(live ? &world : nullptr, value, context);
    } catch (const ContentError& e) {
        throw not_taken(std::string(path), e, value);
    }
}

// Sets `value` into the field `name` of `component` (of `type`), or with no component only
// checks that it would go: that the field exists, is authored, and takes the value.
void set_field(World& world, const TypeInfo& type, Component* component, std::string_view name,
               const Json& value) {
    SetContext context(world, component != nullptr);
    try {
        if (name == "enabled") {
            bool enabled = false;
            FieldTraits<bool>::read(value, enabled, context);
            if (component) component->set_enabled(enabled);
            return;
        }
        const FieldInfo* f = type.field(name);
        if (!f) throw std::invalid_argument(type.name() + " has no field " + std::string(name));
        if (f->read_only)
            throw std::invalid_argument(type.name() + "." + std::string(name) +
                                        " is run-time state and cannot be set");
        if (component) {
            f->read(component, value, context);
            return;
        }
        // Nothing to set yet: read it into a fresh one of the type, as loading would.
        if (const std::unique_ptr<Component> scratch = type.create_component())
            f->read(scratch.get(), value, context);
    } catch (const ContentError& e) {
        throw not_taken(type.name() + "." + std::string(name), e, value);
    }
}

}  // namespace

PathValue read_path(World& world, std::string_view path) {
    std::vector<std::string_view> steps = split(path);
    if (is_root(steps.front())) {
        if (steps.size() < 2) throw std::invalid_argument("a value of " + std::string(steps[0]));
        Walk walk;
        walk.at.value = root_value(steps[0], steps[1]).get(world);
        advance(walk, steps, 2, steps.size());
        return {walk.missing.empty() ? walk.at.value : Json(), walk.missing};
    }
    Walk walk = start(world, path, steps);
    advance(walk, steps, 0, steps.size());
    if (!walk.missing.empty()) return {nullptr, walk.missing};
    const Cursor& at = walk.at;
    if (at.component) return {object_path(at.component->object()), ""};
    if (at.object) return {object_path(*at.object), ""};
    if (at.transform) return {object_path(at.transform->object()), ""};
    return {at.value, ""};
}

std::string write_path(World& world, std::string_view path, const Json& value) {
    std::vector<std::string_view> steps = split(path);
    if (is_root(steps.front())) {
        set_root_value(world, true, path, steps, value);
        return {};
    }
    Walk walk = start(world, path, steps);
    if (steps.empty()) throw std::invalid_argument("set field needs the path of a field");
    advance(walk, steps, 0, steps.size() - 1, true);
    if (!walk.missing.empty()) return walk.missing;
    if (!walk.at.component)
        throw std::invalid_argument("set field sets fields of components; " + std::string(path) +
                                    " is not one");
    Component& component = *walk.at.component;
    set_field(world, *Registry::instance().type_of(component), &component, steps.back(), value);
    return {};
}

void check_write_path(World& world, std::string_view path, const Json& value) {
    if (path.empty()) throw std::invalid_argument("set field needs the path of a field");
    std::vector<std::string_view> steps = split(path);
    if (is_root(steps.front())) {
        set_root_value(world, false, path, steps, value);
        return;
    }
    // TYPE.FIELD and [OBJECT].TYPE.FIELD name the field's type; through references it is only
    // known when the line runs.
    std::string_view type_name, field;
    if (path.front() == '[') {
        const std::size_t close = path.find(']');
        if (close == std::string_view::npos)
            throw std::invalid_argument("an object path in brackets lacks its ']'");
        const std::string_view rest = path.substr(close + 1);
        if (rest.empty() || rest.front() != '.')
            throw std::invalid_argument("set field needs the path of a field");
        steps = split(rest.substr(1));
    }
    if (steps.size() < 2) throw std::invalid_argument("set field needs the path of a field");
    type_name = steps[0];
    field = steps[1];
    const TypeInfo* type = Registry::instance().find(type_name);
    if (!type || !type->is_component())
        throw std::invalid_argument(path.front() == '['
                                        ? "set field sets fields of components; an object's " +
                                              std::string(type_name) + " is not one"
                                        : "no component type " + std::string(type_name));
    if (steps.size() == 2) {
        set_field(world, *type, nullptr, field, value);
    } else if (!type->field(field)) {
        throw std::invalid_argument(type->name() + " has no field " + std::string(field));
    }
}

}  // namespace engine
