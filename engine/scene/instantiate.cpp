/*
 * Copies a tree of objects by writing each component field to JSON and reading it back into a new
 * component. The tree is first flattened into a list, and the clones form a second list in the
 * same order, so one index names an object and its copy. References are written as an index or an
 * outside slot, queued while fields are read, and assigned at the end when all copies exist.
 * Resource templates take another path: their parsed document goes from Content to SceneLoader.
 */
#include "engine/scene/instantiate.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <typeinfo>

#include "engine/reflect/registry.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"

namespace engine {
namespace {

// Names objects for a clone: those of the original tree by their place in it, others by a
// slot that keeps a Ref to them.
class CloneWriter final : public WriteContext {
  public:
    explicit CloneWriter(const std::vector<SceneObject*>& originals) {
        for (std::size_t i = 0; i < originals.size(); ++i) index_[originals[i]] = i;
    }
    Json object_reference(const SceneObject* object) const override {
        if (!object) return nullptr;
        // With the tree A, B, C flattened in that order, a field pointing at C is written as
        // {"clone": 2} and later becomes clones[2], the copy of C.
        if (const auto it = index_.find(object); it != index_.end()) return {{"clone", it->second}};
        // Each call takes a new slot, so two fields naming the same outside object get slots 0 and
        // 1. The list is mutable because writing is const for callers.
        outside_.emplace_back(const_cast<SceneObject*>(object));
        return {{"outside", outside_.size() - 1}};
    }
    SceneObject* outside(std::size_t slot) const { return outside_.at(slot).get(); }

  private:
    std::map<const SceneObject*, std::size_t> index_;
    mutable std::vector<Ref<SceneObject>> outside_;
};

class CloneReader final : public ReadContext {
  public:
    CloneReader(std::string name, const CloneWriter& writer,
                const std::vector<SceneObject*>& clones, Content& content)
        : ReadContext(std::move(name)), writer_(writer), clones_(clones), content_(content) {}

    // Only queues the reference. The callback runs in resolve_all, so whatever it captures must
    // live until then.
    void resolve_object(const Json& reference, std::function<void(SceneObject*)> assign) override {
        pending_.emplace_back(reference, std::move(assign));
    }
    const void* find_asset(std::string_view kind, std::string_view name) override {
        return content_.find_asset(kind, name);
    }
    void resolve_all() {
        for (auto& [reference, assign] : pending_) {
            // Stays null when the reference has neither key, as with the null written for an empty
            // field; assign is still called.
            SceneObject* target = nullptr;
            if (reference.contains("clone"))
                target = clones_.at(reference["clone"].get<std::size_t>());
            else if (reference.contains("outside"))
                target = writer_.outside(reference["outside"].get<std::size_t>());
            assign(target);
        }
    }

  private:
    const CloneWriter& writer_;
    // A reference to a list that is still empty when the reader is made; it is indexed only in
    // resolve_all, after it has been filled.
    const std::vector<SceneObject*>& clones_;
    Content& content_;
    std::vector<std::pair<Json, std::function<void(SceneObject*)>>> pending_;
};

// Parents come before their children, which instantiate relies on to find each copy's parent. An
// object about to be destroyed is left out together with everything below it.
void collect(SceneObject& object, std::vector<SceneObject*>& out) {
    if (object.is_destroy_pending()) return;
    out.push_back(&object);
    for (Transform* child : object.transform().children()) collect(child->object(), out);
}

}  // namespace

SceneObject& instantiate(SceneObject& original, Transform* parent) {
    World& world = original.world();
    std::vector<SceneObject*> originals;
    // The list is complete before any copy is made, so cloning a tree under one of its own objects
    // does not pick up the new copies.
    collect(original, originals);
    if (originals.empty()) throw std::logic_error("instantiate: the original is being destroyed");

    CloneWriter writer(originals);
    std::vector<SceneObject*> clones;
    std::map<const SceneObject*, SceneObject*> clone_of;
    CloneReader reader("clone of " + original.name(), writer, clones, content_of(world));
    World::LoadBatch batch(world);
    try {
        for (SceneObject* from : originals) {
            const Transform* from_parent = from->transform().parent();
            // Only the root goes under the given parent; for the others the parent's copy is
            // already in the map, because the list has parents first.
            Transform* to_parent =
                from == &original ? parent : &clone_of.at(&from_parent->object())->transform();
            SceneObject& to = world.create_object(from->name(), to_parent);
            clones.push_back(&to);
            clone_of[from] = &to;
            to.set_tag(from->tag());
            to.set_layer(from->layer());
            to.set_active(from->active_self());
            to.transform().set_local_position(from->transform().local_position());
            to.transform().set_local_rotation(from->transform().local_rotation());
            to.transform().set_local_scale(from->transform().local_scale());
        }
        // A second pass, so the whole copied hierarchy stands before the first component is added.
        for (std::size_t i = 0; i < originals.size(); ++i) {
            for (const auto& component : originals[i]->components()) {
                if (!component->is_alive() || component->is_destroy_pending()) continue;
                const Component& from = *component;
                const TypeInfo* type = Registry::instance().type_of(from);
                if (!type)
                    throw std::logic_error(
                        std::string("instantiate: component type not registered: ") +
                        typeid(from).name());
                std::unique_ptr<Component> made = type->create_component();
                if (!made)
                    throw std::logic_error("instantiate: " + type->name() +
                                           " cannot be made without arguments");
                Component& copy = clones[i]->add_component(std::move(made));
                copy.set_enabled(component->enabled());
                for (const FieldInfo* f : type->fields()) {
                    // A read-only field keeps whatever create_component gave it.
                    if (f->read_only) continue;
                    ReadContext::Scope at(reader, f->name);
                    // The value passes through JSON, so the copy gets only what the field's write
                    // and read carry over; state outside the described fields is not copied, apart
                    // from the enabled flag above.
                    f->read(&copy, f->write(&from, writer), reader);
                }
            }
        }
        // Must follow the component loop: until now the object references queued by the field
        // reads are unassigned.
        reader.resolve_all();
    } catch (...) {
        for (SceneObject* clone : clones) world.destroy_immediate(*clone);
        throw;
    }
    // The root was collected first, so its copy is at the front; the empty case has thrown above.
    return *clones.front();
}

SceneObject& instantiate_resource(World& world, std::string_view path, Transform* parent) {
    Content& content = content_of(world);
    // Parsed once per Content, so repeated instantiation of one path does not read the file again.
    const Json& document = content.template_document(TemplateFolder::Resources, path);
    return SceneLoader(world, content)
        .load_template(document, content.template_file(TemplateFolder::Resources, path).string(),
                       parent);
}

SceneObject& instantiate_resource(std::string_view path, Transform* parent) {
    // A parent decides the world even when another one is current; the current world counts only
    // without a parent.
    World* world = parent ? &parent->object().world() : World::current();
    if (!world) throw std::logic_error("instantiate_resource: no world");
    return instantiate_resource(*world, path, parent);
}

}  // namespace engine
