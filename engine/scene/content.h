#pragma once
// Content: one folder of authored content (see content/README.md).
//
//   build.json         {"scenes": ["menu", "level_1", ...]}: scene names in build order
//   scenes/NAME.json   scene files, loaded by build index or by name
//   prefabs/PATH.json  templates placed in scenes
//   resources/PATH.json  templates instantiated by path at run time ("Popup/PopupRate")
//   data/*.json        content records
//   physics.json       {"collides_with": {"8": [0]}}: the layers each layer's colliders meet
//
// Names and paths are checked before they reach the file system: segments of letters,
// digits, '_', '-' and '.', no "." or "..", so no name can lead outside the folder.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/layer_collisions.h"
#include "engine/reflect/registry.h"
#include "engine/scene/record_database.h"

namespace engine {

enum class TemplateFolder { Prefabs, Resources };

class Content {
  public:
    explicit Content(std::filesystem::path root);

    // The folder used when none is chosen: the source tree's content/ unless the runner sets
    // another. Setting it drops the shared content, so the next use reads the new folder.
    static std::filesystem::path default_root();
    static void set_default_root(std::filesystem::path root);
    // The content of the default folder, opened on first use.
    static std::shared_ptr<Content> shared_default();

    const std::filesystem::path& root() const { return root_; }

    // Scene names in build order, read from build.json on first use.
    const std::vector<std::string>& build_list();
    // The scene at a build index; out of range is a ContentError naming build.json.
    const std::string& scene_at(int build_index);
    // A scene's build index, or -1 when the build list (if there is one) does not hold it.
    int build_index_of(std::string_view scene);

    // The file of a scene by name; an unusable name is a ContentError.
    std::filesystem::path scene_file(std::string_view scene) const;

    // A template by path without extension, e.g. "Popup/PopupRate"; false for an unusable
    // path or a missing file.
    bool has_template(TemplateFolder folder, std::string_view path) const;
    std::filesystem::path template_file(TemplateFolder folder, std::string_view path) const;
    // The template's document, parsed on first use and kept.
    const Json& template_document(TemplateFolder folder, std::string_view path);

    // The content records, loaded from data/ on first use.
    const RecordDatabase& records();
    // A named thing a field may refer to: a record of the type named by `kind`.
    const void* find_asset(std::string_view kind, std::string_view name);

    // Which layers meet in physics, from physics.json on first use; every layer meets every
    // layer without the file.
    const LayerCollisions& layer_collisions();

    // Whether a name or path (with '/' between segments when `nested`) is usable.
    static bool is_valid_name(std::string_view name, bool nested);

  private:
    std::filesystem::path root_;
    std::optional<std::vector<std::string>> build_list_;
    std::map<std::string, Json, std::less<>> templates_;
    std::optional<RecordDatabase> records_;
    std::optional<LayerCollisions> layer_collisions_;
};

}  // namespace engine
