/*
 * Stores the description of each registered type and answers lookups by name, by type and along
 * the chain of bases. A base is kept as a type index and looked up on each use, so a derived type
 * may register before its base. Reading and writing fields goes through these descriptions, which
 * reach the values by untyped pointers.
 */
#include "engine/reflect/registry.h"

namespace engine {

// ---- types --------------------------------------------------------------------------

const TypeInfo* TypeInfo::base() const { return Registry::instance().find(base_); }

// The base's check runs first, and the first problem found ends the search. It gets the same
// address and casts it to its own type, so the base must begin where the derived object does.
std::string TypeInfo::check(const void* self) const {
    if (const TypeInfo* b = base()) {
        std::string problem = b->check(self);
        if (!problem.empty()) return problem;
    }
    return check_ ? check_(self) : std::string();
}

bool TypeInfo::is_a(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base())
        if (t == &other) return true;
    return false;
}

std::vector<const FieldInfo*> TypeInfo::fields() const {
    std::vector<const FieldInfo*> out;
    if (const TypeInfo* b = base()) out = b->fields();
    // With base fields a, b and derived fields a, c the result is b, a, c.
    for (const FieldInfo& f : fields_) {
        // A derived type may describe a base's field again; the derived one wins.
        std::erase_if(out, [&](const FieldInfo* o) { return o->name == f.name; });
        out.push_back(&f);
    }
    return out;
}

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

// Built on first use, so registrations that run during static initialisation find it ready
// whichever source file comes first.
Registry& Registry::instance() {
    static Registry registry;
    return registry;
}

TypeInfo& Registry::add(std::string name, std::type_index type, std::type_index base) {
    // Replacing a type would leave the other's entry dangling: two types may not share a name.
    if (const auto it = by_name_.find(name); it != by_name_.end() && it->second->type_ != type)
        throw std::logic_error("two types registered under the name " + name);
    auto info = std::make_unique<TypeInfo>();
    info->name_ = name;
    info->type_ = type;
    info->base_ = base;
    TypeInfo& ref = *info;
    // by_name_ owns the description and by_type_ only points to it. Adding the same type under the
    // same name again replaces both entries and frees the old description.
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

// typeid gives the object's own class, so a component of an unregistered class yields nullptr even
// when its base is registered.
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

// Fields the JSON leaves out keep their values, and an error leaves those read before it changed.
void read_fields(const TypeInfo& type, void* self, const Json& fields, ReadContext& c) {
    if (!fields.is_object()) c.fail("an object of " + type.name() + " fields");
    for (const auto& [key, value] : fields.items()) {
        ReadContext::Scope scope(c, key);
        const FieldInfo* f = type.field(key);
        if (!f) c.fail("a field of " + type.name());
        // A read-only field has an empty read function, so it must be refused before the call
        // below.
        if (f->read_only)
            c.fail("an authored field of " + type.name() + " (this one is run-time state)");
        f->read(self, value, c);
    }
}

Component* find_component(const SceneObject& object, const TypeInfo& type) {
    for (const auto& c : object.components()) {
        if (!c->is_alive() || c->is_destroy_pending()) continue;
        const TypeInfo* t = Registry::instance().type_of(*c);
        if (t && t->is_a(type)) return c.get();
    }
    return nullptr;
}

// The result is in name order, as the map sorts its keys.
std::vector<const TypeInfo*> Registry::types() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : by_name_) out.push_back(info.get());
    return out;
}

}  // namespace engine
