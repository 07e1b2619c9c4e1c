/*
 * Turns names of scenes, templates and records into files under one root folder and hands out what
 * those files hold. Names given for scenes and templates pass is_valid_name before a path is built
 * from them, in scene_file and template_file. The build list, templates, records and layer
 * collisions are read on first request and kept in the object, so later edits on disk do not show
 * in it. A read that throws stores nothing, and the next call tries again. The shared instance
 * lives beside the default root, and changing the root drops it.
 */
#include "engine/scene/content.h"

#include "engine/reflect/registry.h"
#include "engine/scene/json_file.h"

#ifndef MORVATH_CONTENT_DIR
// A relative fallback, so it resolves against the working directory of the process.
#define MORVATH_CONTENT_DIR "content"
#endif

namespace engine {
namespace {

struct DefaultContent {
    std::filesystem::path root = MORVATH_CONTENT_DIR;
    std::shared_ptr<Content> content;
};

// A static local is built on the first call, so the default root can be used even while other
// globals are still being initialised.
DefaultContent& default_content() {
    static DefaultContent d;
    return d;
}

const char* folder_name(TemplateFolder folder) {
    return folder == TemplateFolder::Prefabs ? "prefabs" : "resources";
}

}  // namespace

Content::Content(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path Content::default_root() { return default_content().root; }

void Content::set_default_root(std::filesystem::path root) {
    default_content().root = std::move(root);
    // Only this reference is dropped: whoever still holds the old shared_ptr keeps the old content
    // alive and keeps reading from the old folder.
    default_content().content.reset();
}

std::shared_ptr<Content> Content::shared_default() {
    DefaultContent& d = default_content();
    if (!d.content) d.content = std::make_shared<Content>(d.root);
    return d.content;
}

// Checks one segment per turn. "Popup/PopupRate" nested gives "Popup", then start = 6 and
// "PopupRate", the last one. "Popup/" leaves an empty second segment and is refused, as is a
// leading or doubled slash. When not nested the whole name is one segment, and a '/' fails the
// character test.
bool Content::is_valid_name(std::string_view name, bool nested) {
    if (name.empty()) return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = nested ? name.find('/', start) : std::string_view::npos;
        const std::string_view segment = name.substr(start, slash - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        for (const char ch : segment) {
            const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                            (ch >= '0' && ch <= '9') || ch == '_' || ch == '-' || ch == '.';
            if (!ok) return false;
        }
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

const std::vector<std::string>& Content::build_list() {
    if (build_list_) return *build_list_;
    const std::filesystem::path file = root_ / "build.json";
    const Json doc = read_json_file(file);
    ReadContext c(file.string());
    if (!doc.is_object() || !doc.contains("scenes")) c.fail("an object: {\"scenes\": [...]}");
    ReadContext::Scope at(c, "scenes");
    const Json& scenes = doc["scenes"];
    if (!scenes.is_array()) c.fail("a list of scene names");
    // Filled aside and stored only once every entry has passed, so a bad entry cannot leave a
    // partial list behind.
    std::vector<std::string> list;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        ReadContext::Scope item(c, std::to_string(i));
        if (!scenes[i].is_string() ||
            !is_valid_name(scenes[i].get_ref<const std::string&>(), false))
            c.fail("a scene name of letters, digits, '_', '-' and '.'");
        list.push_back(scenes[i].get<std::string>());
        // Checking the files here reports a missing scene by its place in the build list, before
        // anything tries to load it.
        if (!std::filesystem::is_regular_file(scene_file(list.back())))
            c.fail("the name of a file in scenes/ (" + scene_file(list.back()).string() +
                   " does not exist)");
    }
    build_list_ = std::move(list);
    return *build_list_;
}

const std::string& Content::scene_at(int build_index) {
    const auto& list = build_list();
    // The negative test comes first because the cast would turn -1 into a huge index. With three
    // scenes, index 3 is refused with "from 0 to 2"; an empty list has no range to name, hence the
    // other wording.
    if (build_index < 0 || static_cast<std::size_t>(build_index) >= list.size()) {
        const std::string range =
            list.empty() ? std::string("a scene in the build list")
                         : "a build index from 0 to " + std::to_string(list.size() - 1);
        throw ContentError((root_ / "build.json").string(), "/scenes",
                           "expected " + range + " (got " + std::to_string(build_index) + ")");
    }
    return list[static_cast<std::size_t>(build_index)];
}

int Content::build_index_of(std::string_view scene) {
    // Loading by name needs no build list.
    std::error_code error;
    // The absence of build.json is not remembered, so the file is looked for again on the next
    // call. A file that exists but is broken throws from build_list instead of giving -1.
    if (!build_list_ && !std::filesystem::exists(root_ / "build.json", error)) return -1;
    const auto& list = build_list();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == scene) return static_cast<int>(i);
    return -1;
}

std::filesystem::path Content::scene_file(std::string_view scene) const {
    if (!is_valid_name(scene, false))
        throw ContentError((root_ / "scenes").string(), "",
                           "expected a scene name of letters, digits, '_', '-' and '.' (got \"" +
                               std::string(scene) + "\")");
    // The extension is appended as text, so a dot in the name survives: "level.1" becomes
    // "level.1.json". Whether the file exists is not checked here.
    return root_ / "scenes" / (std::string(scene) + ".json");
}

bool Content::has_template(TemplateFolder folder, std::string_view path) const {
    std::error_code error;
    // The name test must come first: template_file throws for an unusable path, while this method
    // answers false.
    return is_valid_name(path, true) &&
           std::filesystem::is_regular_file(template_file(folder, path), error);
}

std::filesystem::path Content::template_file(TemplateFolder folder, std::string_view path) const {
    if (!is_valid_name(path, true))
        throw ContentError(
            (root_ / folder_name(folder)).string(), "",
            "expected a path of names of letters, digits, '_', '-' and '.' separated by "
            "'/' (got \"" +
                std::string(path) + "\")");
    return root_ / folder_name(folder) / (std::string(path) + ".json");
}

const Json& Content::template_document(TemplateFolder folder, std::string_view path) {
    // The folder is part of the key, so the same path under prefabs and resources gives two
    // documents. Map nodes do not move on insertion, so references returned earlier stay valid as
    // more templates are read.
    const std::string key = std::string(folder_name(folder)) + "/" + std::string(path);
    if (const auto it = templates_.find(key); it != templates_.end()) return it->second;
    Json doc = read_json_file(template_file(folder, path));
    return templates_.emplace(key, std::move(doc)).first->second;
}

const RecordDatabase& Content::records() {
    if (!records_) {
        RecordDatabase db;
        db.load(root_ / "data");
        records_ = std::move(db);
    }
    return *records_;
}

const LayerCollisions& Content::layer_collisions() {
    if (layer_collisions_) return *layer_collisions_;
    const std::filesystem::path file = root_ / "physics.json";
    std::error_code error;
    // The defaults are stored as well, so the file is looked for only once; one added later has no
    // effect on this object.
    if (!std::filesystem::exists(file, error)) return layer_collisions_.emplace();
    const Json doc = read_json_file(file);
    ReadContext c(file.string());
    if (!doc.is_object()) c.fail("an object: {\"collides_with\": {...}}");
    LayerCollisions read;
    for (const auto& item : doc.items()) {
        ReadContext::Scope at(c, item.key());
        if (item.key() != "collides_with") c.fail("one of the keys collides_with");
        read = read_layer_collisions(item.value(), c);
    }
    return layer_collisions_.emplace(read);
}

// May load all records on its first call; null when no record of that kind has the name.
const void* Content::find_asset(std::string_view kind, std::string_view name) {
    return records().find(kind, name);
}

}  // namespace engine
