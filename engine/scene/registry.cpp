/*
 * Converts JSON values to fields and back, and keeps the descriptions that say which fields,
 * operations and checks a registered type has. read_fields looks up each JSON key in the type's
 * description and hands the value to that field's reader; the readers here test the JSON kind
 * first and then convert. A bad value ends in ReadContext::fail, which throws with the file and
 * the path of the open scopes. A base is looked up in the registry when it is needed, so base and
 * derived types may be registered in either order.
 */
#include "engine/scene/registry.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace engine {

// ---- contexts -----------------------------------------------------------------------

std::string ReadContext::json_path() const {
    // The open keys, outermost first, each with a slash before it: objects, 0, name gives
    // "/objects/0/name". With no key open the path is empty.
    std::string out;
    for (const std::string& key : path_) out += "/" + key;
    return out;
}

// Must not return: the readers below convert straight after their check and rely on the throw to
// stop them.
void ReadContext::fail(const std::string& expected) const {
    throw ContentError(file_, json_path(), "expected " + expected);
}

// A plain context has no objects to refer to. A context that reads scene objects overrides this.
void ReadContext::resolve_object(const Json&, std::function<void(SceneObject*)>) {
    fail("no object reference here");
}

// Without content behind the context no name is found, so reading a RecordRef fails unless its
// value is null.
const void* ReadContext::find_asset(std::string_view, std::string_view) { return nullptr; }

// Walks up from the object and puts each parent's name in front: Hand, then Arm/Hand, then
// Robot/Arm/Hand. No object gives JSON null.
Json WriteContext::object_reference(const SceneObject* object) const {
    if (!object) return nullptr;
    std::string path = object->name();
    for (const Transform* t = object->transform().parent(); t; t = t->parent())
        path = t->object().name() + "/" + path;
    return path;
}

// ---- plain values -------------------------------------------------------------------

void FieldTraits<bool>::read(const Json& j, bool& v, ReadContext& c) {
    if (!j.is_boolean()) c.fail("true or false");
    v = j.get<bool>();
}

void FieldTraits<int>::read(const Json& j, int& v, ReadContext& c) {
    // The range is tested before narrowing to int, so 3000000000 falls through to the failure
    // instead of wrapping. A number written as 3.0 is a float in JSON terms and fails too.
    if (j.is_number_integer()) {
        const auto n = j.get<long long>();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
            v = static_cast<int>(n);
            return;
        }
    }
    c.fail("a whole number");
}

void FieldTraits<float>::read(const Json& j, float& v, ReadContext& c) {
    // Whole numbers pass as well, so a file may write 1 for 1.0.
    if (!j.is_number()) c.fail("a number");
    v = j.get<float>();
}

void FieldTraits<double>::read(const Json& j, double& v, ReadContext& c) {
    if (!j.is_number()) c.fail("a number");
    v = j.get<double>();
}

void FieldTraits<std::string>::read(const Json& j, std::string& v, ReadContext& c) {
    if (!j.is_string()) c.fail("a text");
    v = j.get<std::string>();
}

namespace {
// Fills N floats in a row from out, so a caller that passes the address of x needs its other
// members to follow directly. The length must be exactly N. Elements are stored as they are read,
// so a bad later one leaves the earlier ones changed.
template <int N>
void read_floats(const Json& j, float* out, ReadContext& c, const char* expected) {
    if (!j.is_array() || j.size() != N) c.fail(expected);
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number()) c.fail(expected);
        out[i] = j[i].get<float>();
    }
}
}  // namespace

void FieldTraits<Vec2>::read(const Json& j, Vec2& v, ReadContext& c) {
    read_floats<2>(j, &v.x, c, "[x, y]");
}

void FieldTraits<Vec3>::read(const Json& j, Vec3& v, ReadContext& c) {
    read_floats<3>(j, &v.x, c, "[x, y, z]");
}

void FieldTraits<Color>::read(const Json& j, Color& v, ReadContext& c) {
    constexpr const char* kExpected = "a colour: [r, g, b], [r, g, b, a] or \"#rrggbb[aa]\"";
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        // The size is tested before s[0] is touched. The cast matters because isxdigit is
        // undefined for negative char values.
        const bool shape_ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                              std::all_of(s.begin() + 1, s.end(), [](char ch) {
                                  return std::isxdigit(static_cast<unsigned char>(ch));
                              });
        if (!shape_ok) c.fail(kExpected);
        // Channel i is the two digits at 1 + 2 * i: in "#ff8000" channel 1 is "80", which is 128 /
        // 255, about 0.502.
        auto channel = [&](int i) {
            return static_cast<float>(std::strtol(s.substr(1 + 2 * i, 2).c_str(), nullptr, 16)) /
                   255.0f;
        };
        v = {channel(0), channel(1), channel(2), s.size() == 9 ? channel(3) : 1.0f};
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) c.fail(kExpected);
    // Alpha starts at 1, so a list of three gives an opaque colour. List values are stored as
    // written, neither divided by 255 nor clamped. v is assigned last and keeps its old value on a
    // failure.
    float rgba[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) c.fail(kExpected);
        rgba[i] = j[i].get<float>();
    }
    v = {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// ---- types --------------------------------------------------------------------------

const TypeInfo* TypeInfo::base() const { return Registry::instance().find(base_); }

// The base's check runs first and the first problem found is returned; an empty text means there
// is none.
std::string TypeInfo::check(const void* self) const {
    if (const TypeInfo* b = base()) {
        std::string problem = b->check(self);
        if (!problem.empty()) return problem;
    }
    return check_ ? check_(self) : std::string();
}

// Compares descriptions by address. A type counts as itself.
bool TypeInfo::is_a(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base())
        if (t == &other) return true;
    return false;
}

// Base fields come first. A field described again moves to the derived type's place: base a, b and
// derived a, c give b, a, c.
std::vector<const FieldInfo*> TypeInfo::fields() const {
    std::vector<const FieldInfo*> out;
    if (const TypeInfo* b = base()) out = b->fields();
    for (const FieldInfo& f : fields_) {
        // A derived type may describe a base's field again; the derived one wins.
        std::erase_if(out, [&](const FieldInfo* o) { return o->name == f.name; });
        out.push_back(&f);
    }
    return out;
}

// Searches from the derived type upwards, so a redescribed field is found in its derived form, as
// in fields().
const FieldInfo* TypeInfo::field(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const FieldInfo& f : t->fields_)
            if (f.name == name) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const OperationInfo& op : t->operations_)
            if (op.name == name) return &op;
    return nullptr;
}

Registry& Registry::instance() {
    // Built on first use, so static initialisers in other source files can register types whatever
    // order they run in.
    static Registry registry;
    return registry;
}

// The name map owns the description and the type map only points to it. Adding the same type again
// under its name frees the old description, so pointers taken earlier must not be kept across
// that.
TypeInfo& Registry::add(std::string name, std::type_index type, std::type_index base) {
    // Replacing a type would leave the other's entry dangling: two types may not share a name.
    if (const auto it = by_name_.find(name); it != by_name_.end() && it->second->type_ != type)
        throw std::logic_error("two types registered under the name " + name);
    auto info = std::make_unique<TypeInfo>();
    info->name_ = name;
    info->type_ = type;
    info->base_ = base;
    // Taken before info is moved from; the heap object keeps its address inside the map.
    TypeInfo& ref = *info;
    by_type_[type] = &ref;
    by_name_[std::move(name)] = std::move(info);
    return ref;
}

const TypeInfo* Registry::find(std::string_view name) const {
    const auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::find(std::type_index type) const {
    const auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second;
}

// Matches the dynamic type exactly: a component of an unregistered class gives nullptr even when
// its base is registered.
const TypeInfo* Registry::type_of(const Component& component) const {
    return find(std::type_index(typeid(component)));
}

Json write_fields(const TypeInfo& type, const void* self, const WriteContext& w,
                  bool include_read_only) {
    Json out = Json::object();
    for (const FieldInfo* f : type.fields())
        if (include_read_only || !f->read_only) out[f->name] = f->write(self, w);
    return out;
}

// Keys that are absent leave their fields as they were, which lets a later source override just
// some of them. Fields read before a failing key stay changed.
void read_fields(const TypeInfo& type, void* self, const Json& fields, ReadContext& c) {
    if (!fields.is_object()) c.fail("an object of " + type.name() + " fields");
    for (const auto& [key, value] : fields.items()) {
        ReadContext::Scope scope(c, key);
        const FieldInfo* f = type.field(key);
        if (!f) c.fail("a field of " + type.name());
        if (f->read_only)
            c.fail("an authored field of " + type.name() + " (this one is run-time state)");
        f->read(self, value, c);
    }
}

// The first live component, in the object's order, whose type is or derives from the given one.
// Unregistered components never match.
Component* find_component(const SceneObject& object, const TypeInfo& type) {
    for (const auto& c : object.components()) {
        if (!c->is_alive() || c->is_destroy_pending()) continue;
        const TypeInfo* t = Registry::instance().type_of(*c);
        if (t && t->is_a(type)) return c.get();
    }
    return nullptr;
}

std::vector<const TypeInfo*> Registry::types() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : by_name_) out.push_back(info.get());
    return out;
}

}  // namespace engine
