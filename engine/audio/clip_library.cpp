/*
 * Loads clip recipes from a folder into a map by name, and turns the names in scene files into
 * shared clips. An installed library takes precedence over the one built from the default content
 * folder. Loading stores only recipes; samples are synthesized when first asked for. A scene's
 * clip names are looked up as it is read, so the intended library must be installed before that.
 */
#include "engine/audio/clip_library.h"

#include <algorithm>
#include <fstream>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/content.h"

namespace engine {
namespace {

struct CurrentLibrary {
    std::shared_ptr<ClipLibrary> installed;
    // Used while none is installed: the clips of the default content folder.
    std::shared_ptr<ClipLibrary> content;
    std::filesystem::path content_root;
};

CurrentLibrary& current_library() {
    // Built on the first call, so it does not depend on the order in which other static objects
    // are initialised.
    static CurrentLibrary current;
    return current;
}

}  // namespace

ClipLibrary::ClipLibrary(int sample_rate)
    : sample_rate_(sample_rate > 0 ? sample_rate : kDefaultSampleRate) {}

ClipLibrary& ClipLibrary::current() {
    CurrentLibrary& current = current_library();
    if (current.installed) return *current.installed;
    const std::filesystem::path root = Content::default_root();
    // A changed root replaces the whole library, which ends references to the old one; clips
    // already handed out live on through their shared pointers.
    if (!current.content || current.content_root != root) {
        current.content = std::make_shared<ClipLibrary>();
        current.content_root = root;
        std::error_code ec;
        // A content folder without audio gives an empty library and no error line, as
        // load_directory is not called.
        if (std::filesystem::is_directory(root / "audio", ec))
            current.content->load_directory(root / "audio");
    }
    return *current.content;
}

std::shared_ptr<ClipLibrary> ClipLibrary::install(std::shared_ptr<ClipLibrary> library) {
    return std::exchange(current_library().installed, std::move(library));
}

int ClipLibrary::load_directory(const std::filesystem::path& directory) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) {
        log::error("cannot read the clip recipes in " + directory.string() + ": " + ec.message());
        return 0;
    }
    // Directory order is unspecified; sorting makes loading and its log lines come in the same
    // order on every run.
    std::sort(files.begin(), files.end());
    int added = 0;
    for (const auto& file : files) {
        std::ifstream in(file);
        if (!in) {
            log::error(file.string() + ": cannot be read");
            continue;
        }
        // With the last argument false, bad JSON comes back as a discarded value instead of an
        // exception.
        const Json json = Json::parse(in, nullptr, false);
        if (json.is_discarded()) {
            log::error(file.string() + ": not valid JSON");
            continue;
        }
        try {
            ReadContext context(file.string());
            // The recipe is read completely before add runs, so a broken one leaves an earlier
            // clip of the same name in place.
            add(file.stem().string(), read_clip_recipe(json, context));
            ++added;
        } catch (const ContentError& error) {
            log::error(error.what());
        }
    }
    return added;
}

AudioClip::AudioClip(std::string name, int sample_rate, ClipRecipe recipe)
    : name(std::move(name)), sample_rate(sample_rate), recipe_(std::move(recipe)) {}

const std::vector<float>& AudioClip::samples() const {
    // The recipe marks a clip as not yet rendered. It is dropped only after synthesis has used it,
    // and later calls return the stored samples.
    if (recipe_) {
        samples_ = synthesize(*recipe_, sample_rate);
        recipe_.reset();
    }
    return samples_;
}

void AudioClip::set_samples(std::vector<float> samples) {
    samples_ = std::move(samples);
    recipe_.reset();
}

std::size_t AudioClip::sample_count() const {
    // The count is worked out from the recipe, so asking for a clip's length, as a source does on
    // play, renders nothing.
    return recipe_ ? synthesized_count(*recipe_, sample_rate) : samples_.size();
}

AudioClipPtr ClipLibrary::add(std::string name, const ClipRecipe& recipe) {
    // The name is copied here because the next line moves it into the key. Replacing a clip
    // changes only the map: a source that holds the old one keeps it.
    AudioClipPtr shared = std::make_shared<AudioClip>(name, sample_rate_, recipe);
    clips_[std::move(name)] = shared;
    return shared;
}

AudioClipPtr ClipLibrary::find(std::string_view name) const {
    const auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

Json FieldTraits<AudioClipPtr>::write(const AudioClipPtr& v, const WriteContext&) {
    // Only the name is written, so reading it back needs a library that has a clip of that name.
    return v ? Json(v->name) : Json(nullptr);
}

void FieldTraits<AudioClipPtr>::read(const Json& j, AudioClipPtr& v, ReadContext& c) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string()) c.fail("a clip name or null");
    v = ClipLibrary::current().find(j.get_ref<const std::string&>());
    if (!v) c.fail("the name of a clip in the clip library");
}

}  // namespace engine
