/*
 * Builds scene objects from a JSON document in three passes that must run in this order: read the
 * tree, resolve object references, check the components. A Build holds the state of one load, and
 * each file read gets its own FileContext, so ids and root names in one file do not clash with
 * those in another. A template instance is read from its own file first and then changed by the
 * entry that names it. References wait in a list until the whole tree exists, so they may point
 * forwards. An exception in any pass destroys the objects made so far and goes on to the caller.
 */
#include "engine/scene/scene_loader.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>

#include "engine/reflect/registry.h"
#include "engine/scene/json_file.h"

namespace engine {
namespace {

// The names one file gives its objects: ids, and the roots that paths start from.
struct FileNames {
    // An id belongs to one object of the file, while several roots may share a name, hence a map
    // and a list in file order.
    std::map<std::string, SceneObject*, std::less<>> ids;
    std::vector<std::pair<std::string, SceneObject*>> roots;
};

// A component whose fields a file set, and where: checked as a whole once the tree exists.
struct FieldsRead {
    // A Ref rather than a pointer, as check_all skips a component that is gone by then.
    Ref<Component> component;
    std::string file;
    std::string path;
};

// An object reference whose form is checked but whose target is not yet looked up. File and path
// are copied because the scopes that gave them have closed when resolve_all reports a missing
// target.
struct PendingReference {
    // Points into a FileContext in Build::files_. That is a deque, where adding files at the end
    // leaves earlier elements in place; in a vector this pointer would dangle.
    const FileNames* names;
    Json reference;
    std::function<void(SceneObject*)> assign;
    std::string file;
    std::string path;
};

class Build;

// Reading one file: references resolve among that file's objects once the whole tree exists.
class FileContext final : public ReadContext {
  public:
    FileContext(Build& build, std::string file) : ReadContext(std::move(file)), build_(build) {}
    void resolve_object(const Json& reference, std::function<void(SceneObject*)> assign) override;
    const void* find_asset(std::string_view kind, std::string_view name) override;
    FileNames names;

  private:
    Build& build_;
};

// What an entry is applied to: an object just created for it, the root of a template just read, or
// a child inside that template. The last two already have a name, components and children that the
// entry changes or adds to.
enum class EntryKind { Object, Instance, Override };

struct NameRequirement {
    std::string expected;
    SceneLoader::NameRule valid;
};

// A local static, so it exists even when require_names is called from a static initialiser in
// another source file.
std::map<std::string, NameRequirement, std::less<>>& name_requirements() {
    static std::map<std::string, NameRequirement, std::less<>> requirements;
    return requirements;
}

// Everything one load shares across its files. Use it for a single load: read_entry for the roots,
// then resolve_all, then check_all, with rollback on any exception.
class Build {
  public:
    Build(World& world, Content& content) : world_(world), content_(content) {}

    SceneObject& read_entry(const Json& entry, FileContext& c, Transform* parent, bool file_root,
                            int depth);
    void resolve_all();
    // Runs the registered checks of every component whose fields were read, where they were
    // read last.
    void check_all() const;
    // Removes every object made so far (still inside the load batch: none was created).
    void rollback() {
        // Refs give null for objects that are already gone, so none is destroyed twice.
        for (auto& object : made_)
            if (SceneObject* o = object.get()) world_.destroy_immediate(*o);
    }

    Content& content() { return content_; }
    std::vector<PendingReference>& pending() { return pending_; }
    std::deque<FileContext>& files() { return files_; }

  private:
    SceneObject& read_object(const Json& entry, FileContext& c, Transform* parent, int depth);
    SceneObject& read_instance(const Json& entry, FileContext& c, Transform* parent, int depth);
    void apply(SceneObject& object, const Json& entry, FileContext& c, EntryKind kind, int depth);
    void read_transform(Transform& t, const Json& j, FileContext& c);
    // The name against the requirement of the object's tag, if there is one.
    static void check_name(const SceneObject& object, const Json& entry, FileContext& c);
    void add_component(SceneObject& object, const Json& entry, FileContext& c);

    World& world_;
    Content& content_;
    // Also the count that read_object holds against kMaxObjects, so objects from templates count
    // too.
    std::vector<Ref<SceneObject>> made_;
    std::vector<PendingReference> pending_;
    std::vector<FieldsRead> fields_read_;
    std::deque<FileContext> files_;     // every file read, with the names it gives
    std::vector<std::string> opening_;  // templates being read, innermost last
};

// Refuses the first key that is not listed, so a misspelt key is an error instead of being
// ignored. In a transform, "rotation" fails with "expected one of the keys position euler_angles
// scale". Callers make sure first that entry is an object.
void check_keys(const Json& entry, ReadContext& c, std::initializer_list<const char*> keys) {
    for (const auto& [key, value] : entry.items()) {
        bool known = false;
        for (const char* k : keys) known = known || key == k;
        if (known) continue;
        std::string expected = "one of the keys";
        for (const char* k : keys) expected += std::string(" ") + k;
        ReadContext::Scope at(c, json_path_key(key));
        c.fail(expected);
    }
}

// nullptr means that the key is absent. A key with the value null gives a pointer to that null,
// which the typed readers then refuse.
const Json* member(const Json& entry, const char* key) {
    const auto it = entry.find(key);
    return it == entry.end() ? nullptr : &*it;
}

// Checks the form now, while the path is at hand, and leaves the lookup to resolve_all. An empty
// text is refused; null is the way to write no object.
void FileContext::resolve_object(const Json& reference, std::function<void(SceneObject*)> assign) {
    const bool by_path = reference.is_string() && !reference.get_ref<const std::string&>().empty();
    const bool by_id = reference.is_object() && reference.size() == 1 && reference.contains("id") &&
                       reference["id"].is_string();
    if (!by_path && !by_id && !reference.is_null())
        fail("an object reference: \"Root/Child\", {\"id\": \"...\"} or null");
    // A null is queued as well, so that it clears a reference set earlier, for example by a
    // template.
    build_.pending().push_back({&names, reference, std::move(assign), file(), json_path()});
}

const void* FileContext::find_asset(std::string_view kind, std::string_view name) {
    return build_.content().find_asset(kind, name);
}

// Reads one object with all below it. The depth also grows by one for each template entered, so
// the limit bounds the recursion across files.
SceneObject& Build::read_entry(const Json& entry, FileContext& c, Transform* parent, bool file_root,
                               int depth) {
    if (depth > SceneLoader::kMaxDepth)
        c.fail("objects nested at most " + std::to_string(SceneLoader::kMaxDepth) + " deep");
    if (!entry.is_object()) c.fail("an object: {\"name\": ..., \"components\": [...], ...}");
    SceneObject& object = entry.contains("prefab") || entry.contains("resource")
                              ? read_instance(entry, c, parent, depth)
                              : read_object(entry, c, parent, depth);
    // Registered after reading, so an instance is listed under the name its entry gave it. Only
    // roots are listed, since paths start from them.
    if (file_root) c.names.roots.emplace_back(object.name(), &object);
    return object;
}

SceneObject& Build::read_object(const Json& entry, FileContext& c, Transform* parent, int depth) {
    check_keys(entry, c,
               {"name", "id", "tag", "layer", "active", "transform", "components", "children"});
    std::string name = "Object";
    if (const Json* j = member(entry, "name")) {
        ReadContext::Scope at(c, "name");
        FieldTraits<std::string>::read(*j, name, c);
    }
    // Tested before creating, so the number of objects never passes the limit.
    if (made_.size() >= SceneLoader::kMaxObjects)
        c.fail("at most " + std::to_string(SceneLoader::kMaxObjects) +
               " objects in one load, with every template it includes");
    SceneObject& object = world_.create_object(std::move(name), parent);
    // Recorded before apply, which may throw: rollback finds objects only through this list.
    made_.emplace_back(&object);
    apply(object, entry, c, EntryKind::Object, depth);
    return object;
}

SceneObject& Build::read_instance(const Json& entry, FileContext& c, Transform* parent, int depth) {
    // With both keys present "prefab" is chosen, and check_keys then refuses "resource" as
    // unknown.
    const bool is_prefab = entry.contains("prefab");
    const char* key = is_prefab ? "prefab" : "resource";
    check_keys(entry, c,
               {key, "name", "id", "tag", "layer", "active", "transform", "fields", "components",
                "children", "overrides"});
    const TemplateFolder folder = is_prefab ? TemplateFolder::Prefabs : TemplateFolder::Resources;
    std::string path;
    std::string file;
    {
        ReadContext::Scope at(c, key);
        FieldTraits<std::string>::read(entry[key], path, c);
        // The name is validated before it is used to form a file path.
        if (!Content::is_valid_name(path, true))
            c.fail(
                "a template path of names of letters, digits, '_', '-' and '.' separated by '/'");
        file = content_.template_file(folder, path).string();
        if (!content_.has_template(folder, path))
            c.fail("a template that exists (no file " + file + ")");
        // Looks only at templates still being read: a that holds b that holds a fails, while two
        // copies of a side by side are fine.
        if (std::find(opening_.begin(), opening_.end(), file) != opening_.end())
            c.fail("a template that does not contain itself");
    }
    const Json& document = content_.template_document(folder, path);
    opening_.push_back(file);
    // A fresh context for each instance, so two instances of one template may hold the same ids.
    FileContext& inner = files_.emplace_back(*this, file);
    // Passing true lists the root in the template's own names, under the name the template gives
    // it. References inside the template therefore still work when the entry below renames the
    // root.
    SceneObject& root = read_entry(document, inner, parent, true, depth + 1);
    opening_.pop_back();

    // Applied after the template so that the entry's values win, and with the outer context, so
    // its ids and references belong to the outer file.
    apply(root, entry, c, EntryKind::Instance, depth);
    if (const Json* overrides = member(entry, "overrides")) {
        ReadContext::Scope at(c, "overrides");
        if (!overrides->is_object()) c.fail("an object of child paths and their overrides");
        for (const auto& [child_path, override_entry] : overrides->items()) {
            ReadContext::Scope child_at(c, json_path_key(child_path));
            // The path starts below the root: "Arm/Hand", not "Robot/Arm/Hand". It is looked up in
            // the tree as it now stands, with the entry's own children added and earlier overrides
            // applied.
            Transform* child = root.transform().find(child_path);
            if (!child) c.fail("the path of a child of the template's root");
            if (!override_entry.is_object()) c.fail("an object of overrides");
            apply(child->object(), override_entry, c, EntryKind::Override, depth + 1);
        }
    }
    return root;
}

// Sets what the entry mentions and leaves the rest alone, which is what keeps a template's values.
// "fields" comes before "components", so it reaches components the object already had, not those
// this entry adds.
void Build::apply(SceneObject& object, const Json& entry, FileContext& c, EntryKind kind,
                  int depth) {
    // The other two kinds had their keys checked before they got here, against lists of their own.
    if (kind == EntryKind::Override)
        check_keys(entry, c,
                   {"name", "id", "tag", "layer", "active", "transform", "fields", "components",
                    "children"});
    // A plain object was created with its name by read_object.
    if (kind != EntryKind::Object) {
        if (const Json* j = member(entry, "name")) {
            ReadContext::Scope at(c, "name");
            std::string name;
            FieldTraits<std::string>::read(*j, name, c);
            object.set_name(std::move(name));
        }
    }
    if (const Json* j = member(entry, "id")) {
        ReadContext::Scope at(c, "id");
        std::string id;
        FieldTraits<std::string>::read(*j, id, c);
        // emplace inserts nothing when the id is taken. A template's root can have one id in its
        // own file and another in the file that uses it.
        if (!c.names.ids.emplace(id, &object).second) c.fail("an id unique in the file");
    }
    if (const Json* j = member(entry, "tag")) {
        ReadContext::Scope at(c, "tag");
        std::string tag;
        FieldTraits<std::string>::read(*j, tag, c);
        object.set_tag(std::move(tag));
    }
    // Waits until both name and tag are set, as the rule joins the two. An entry with neither
    // cannot change the pair.
    if (member(entry, "name") || member(entry, "tag")) check_name(object, entry, c);
    if (const Json* j = member(entry, "layer")) {
        ReadContext::Scope at(c, "layer");
        int layer = 0;
        FieldTraits<int>::read(*j, layer, c);
        object.set_layer(layer);
    }
    if (const Json* j = member(entry, "active")) {
        ReadContext::Scope at(c, "active");
        bool active = true;
        FieldTraits<bool>::read(*j, active, c);
        object.set_active(active);
    }
    if (const Json* j = member(entry, "transform")) {
        ReadContext::Scope at(c, "transform");
        read_transform(object.transform(), *j, c);
    }
    if (const Json* j = member(entry, "fields")) {
        ReadContext::Scope at(c, "fields");
        if (!j->is_object()) c.fail("an object of component types and their fields");
        for (const auto& [type_name, fields] : j->items()) {
            ReadContext::Scope type_at(c, json_path_key(type_name));
            const TypeInfo* type = Registry::instance().find(type_name);
            Component* component = type ? find_component(object, *type) : nullptr;
            if (!component) c.fail("the type of a component the object has");
            // The type named may be a base of the component's type. Reading with the component's
            // own type lets the entry set derived fields too; type_of finds it, since
            // find_component skips unregistered components.
            read_fields(*Registry::instance().type_of(*component), component, fields, c);
            fields_read_.push_back({Ref<Component>(component), c.file(), c.json_path()});
        }
    }
    if (const Json* j = member(entry, "components")) {
        ReadContext::Scope at(c, "components");
        if (!j->is_array()) c.fail("a list of components");
        for (std::size_t i = 0; i < j->size(); ++i) {
            ReadContext::Scope item(c, std::to_string(i));
            add_component(object, (*j)[i], c);
        }
    }
    if (const Json* j = member(entry, "children")) {
        ReadContext::Scope at(c, "children");
        if (!j->is_array()) c.fail("a list of objects");
        for (std::size_t i = 0; i < j->size(); ++i) {
            ReadContext::Scope item(c, std::to_string(i));
            read_entry((*j)[i], c, &object.transform(), false, depth + 1);
        }
    }
}

// A tag without a requirement accepts any name. The error points at "name" when the entry has one,
// and otherwise at the "tag" that brought the rule in.
void Build::check_name(const SceneObject& object, const Json& entry, FileContext& c) {
    const auto& requirements = name_requirements();
    const auto found = requirements.find(object.tag());
    if (found == requirements.end() || found->second.valid(object.name())) return;
    ReadContext::Scope at(c, member(entry, "name") ? "name" : "tag");
    c.fail(found->second.expected + " as the name of an object tagged \"" + object.tag() +
           "\" (got \"" + object.name() + "\")");
}

// All three values are local to the parent. A part that is absent keeps its present value, so an
// instance can move a template without resetting its scale.
void Build::read_transform(Transform& t, const Json& j, FileContext& c) {
    if (!j.is_object()) c.fail("an object: {\"position\", \"euler_angles\", \"scale\"}");
    check_keys(j, c, {"position", "euler_angles", "scale"});
    Vec3 v;
    if (const Json* p = member(j, "position")) {
        ReadContext::Scope at(c, "position");
        FieldTraits<Vec3>::read(*p, v, c);
        t.set_local_position(v);
    }
    if (const Json* e = member(j, "euler_angles")) {
        ReadContext::Scope at(c, "euler_angles");
        FieldTraits<Vec3>::read(*e, v, c);
        t.set_local_euler_angles(v);
    }
    if (const Json* s = member(j, "scale")) {
        ReadContext::Scope at(c, "scale");
        FieldTraits<Vec3>::read(*s, v, c);
        t.set_local_scale(v);
    }
}

// Creates the component, hands it to the object and only then sets its values. Without "fields" it
// is not recorded, and check_all does not look at it.
void Build::add_component(SceneObject& object, const Json& entry, FileContext& c) {
    if (!entry.is_object()) c.fail("a component: {\"type\": ..., \"fields\": {...}}");
    check_keys(entry, c, {"type", "enabled", "fields"});
    const TypeInfo* type = nullptr;
    {
        ReadContext::Scope at(c, "type");
        const Json* name = member(entry, "type");
        if (!name || !name->is_string()) c.fail("the name of a component type");
        type = Registry::instance().find(name->get_ref<const std::string&>());
        if (!type || !type->is_component())
            c.fail("a registered component type (there is none named " + name->dump() + ")");
    }
    std::unique_ptr<Component> made = type->create_component();
    // The type is registered but gives no instance, so the error is reported at "type" again.
    if (!made) {
        ReadContext::Scope at(c, "type");
        c.fail("a component type that can be made (" + type->name() + " is abstract)");
    }
    Component& component = object.add_component(std::move(made));
    if (const Json* j = member(entry, "enabled")) {
        ReadContext::Scope at(c, "enabled");
        bool enabled = true;
        FieldTraits<bool>::read(*j, enabled, c);
        component.set_enabled(enabled);
    }
    if (const Json* j = member(entry, "fields")) {
        ReadContext::Scope at(c, "fields");
        read_fields(*type, &component, *j, c);
        fields_read_.push_back({Ref<Component>(&component), c.file(), c.json_path()});
    }
}

// The reference must not be null; resolve_all deals with that case. Ids are matched in this file
// alone, while a path can lead into the children of a template instance.
SceneObject* find_in_file(const FileNames& names, const Json& reference) {
    if (reference.is_object()) {
        const auto it = names.ids.find(reference["id"].get_ref<const std::string&>());
        return it == names.ids.end() ? nullptr : it->second;
    }
    const std::string_view path = reference.get_ref<const std::string&>();
    const auto slash = path.find('/');
    // "Robot/Arm/Hand" splits into the root "Robot" and the rest "Arm/Hand". Without a slash the
    // whole text is the root's name.
    const std::string_view root_name = path.substr(0, slash);
    for (const auto& [name, root] : names.roots) {
        if (name != root_name) continue;
        if (slash == std::string_view::npos) return root;
        // When roots share a name, the search goes on to the next one if this one has no such
        // child.
        if (Transform* t = root->transform().find(path.substr(slash + 1))) return &t->object();
    }
    return nullptr;
}

// Needs the finished tree. The error is thrown directly, with the saved file and path, because the
// reading scopes are closed.
void Build::resolve_all() {
    for (PendingReference& p : pending_) {
        SceneObject* target = nullptr;
        if (!p.reference.is_null()) {
            target = find_in_file(*p.names, p.reference);
            if (!target)
                throw ContentError(
                    p.file, p.path,
                    "expected a reference to an object of this file (nothing is named " +
                        p.reference.dump() + ")");
        }
        p.assign(target);
    }
}

// Goes backwards, so the first record met for a component is its last read, and the set skips
// older ones. If a template set fields and an override set them again, one check runs on the final
// values and a problem is reported at the override.
void Build::check_all() const {
    std::set<const Component*> checked;
    for (auto read = fields_read_.rbegin(); read != fields_read_.rend(); ++read) {
        const Component* component = read->component.get();
        if (!component || !checked.insert(component).second) continue;
        const std::string problem = Registry::instance().type_of(*component)->check(component);
        if (!problem.empty()) throw ContentError(read->file, read->path, problem);
    }
}

}  // namespace

// A second call for the same tag replaces the first. The constant result lets a call initialise a
// static variable.
bool SceneLoader::require_names(std::string tag, std::string expected, NameRule valid) {
    name_requirements()[std::move(tag)] = {std::move(expected), valid};
    return true;
}

std::vector<SceneObject*> SceneLoader::load_scene(const Json& document, const std::string& file) {
    content_.records();  // a broken record file fails every load, not just those that use it
    Build build(world_, content_);
    std::vector<SceneObject*> roots;
    // Declared outside the try block, so the batch is still open while the handler rolls back.
    World::LoadBatch batch(world_);
    try {
        // This reference stays valid while templates add their files to the deque.
        FileContext& c = build.files().emplace_back(build, file);
        if (!document.is_object()) c.fail("an object: {\"objects\": [...]}");
        check_keys(document, c, {"objects"});
        ReadContext::Scope at(c, "objects");
        const Json* objects = member(document, "objects");
        if (!objects || !objects->is_array()) c.fail("a list of objects");
        for (std::size_t i = 0; i < objects->size(); ++i) {
            ReadContext::Scope item(c, std::to_string(i));
            roots.push_back(&build.read_entry((*objects)[i], c, nullptr, true, 0));
        }
        build.resolve_all();
        build.check_all();
    } catch (...) {
        build.rollback();
        throw;
    }
    return roots;
}

// Here the document is itself the one root entry, without an "objects" list around it. The passes
// and the rollback are those of load_scene, and the root is created under parent from the start.
SceneObject& SceneLoader::load_template(const Json& document, const std::string& file,
                                        Transform* parent) {
    content_.records();
    Build build(world_, content_);
    World::LoadBatch batch(world_);
    try {
        FileContext& c = build.files().emplace_back(build, file);
        SceneObject& root = build.read_entry(document, c, parent, true, 0);
        build.resolve_all();
        build.check_all();
        return root;
    } catch (...) {
        build.rollback();
        throw;
    }
}

}  // namespace engine
