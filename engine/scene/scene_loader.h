#pragma once
// SceneLoader: builds scene objects from scene files and templates (the format is in
// content/README.md). Each tree is made inside a World::LoadBatch, so that on_create sees every
// field and reference already set; a ContentError leaves nothing of the failed tree behind.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/content.h"

namespace engine {

class SceneLoader {
  public:
    SceneLoader(World& world, Content& content) : world_(world), content_(content) {}

    // Creates the objects of a scene document, {"objects": [...]}; returns its roots.
    std::vector<SceneObject*> load_scene(const Json& document, const std::string& file);
    // Creates one template (a prefab or resource document) under `parent`.
    SceneObject& load_template(const Json& document, const std::string& file, Transform* parent);

    // Objects may nest this deep in a file, templates included.
    static constexpr int kMaxDepth = 100;
    // Objects one load may make, with every template it includes: templates that include
    // others twice over would otherwise double the count at each level.
    static constexpr std::size_t kMaxObjects = 100000;

    // Objects with `tag` must have names that `valid` accepts: a name it refuses is a
    // ContentError at the name (or tag) of the entry that gave it, "expected " + `expected`.
    // Checked where an entry sets a name or a tag, so a template's objects are checked in
    // the template and again where an instance renames or retags them.
    using NameRule = bool (*)(std::string_view name);
    static bool require_names(std::string tag, std::string expected, NameRule valid);

  private:
    World& world_;
    Content& content_;
};

}  // namespace engine
