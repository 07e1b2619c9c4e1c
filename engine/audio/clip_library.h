#pragma once
// The clips of the game by name, made from the recipes of a content directory
// (content/audio/<name>.json). One library is current for the process; scene files name
// clips in it.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/audio/synthesizer.h"

namespace engine {

class ClipLibrary {
  public:
    static constexpr int kDefaultSampleRate = 44100;

    explicit ClipLibrary(int sample_rate = kDefaultSampleRate);

    // The library scene files resolve clip names in: the installed one, else the clips of the
    // default content folder's audio/ directory (loaded on first use, again when the folder
    // changes).
    static ClipLibrary& current();
    // Makes `library` the current one (null: back to the default content's clips) and hands
    // back the one installed before (may be null).
    static std::shared_ptr<ClipLibrary> install(std::shared_ptr<ClipLibrary> library);

    // Reads every *.json recipe of `directory` as a clip named after its file (rendered on
    // first play). A broken recipe
    // gets an error line with its file and the place inside it, and is skipped. Returns the
    // number of clips added.
    int load_directory(const std::filesystem::path& directory);
    // The clip `name` of `recipe`, replacing one of that name.
    AudioClipPtr add(std::string name, const ClipRecipe& recipe);

    // The clip, or null.
    AudioClipPtr find(std::string_view name) const;
    std::size_t size() const { return clips_.size(); }
    int sample_rate() const { return sample_rate_; }

  private:
    int sample_rate_;
    std::map<std::string, AudioClipPtr, std::less<>> clips_;
};

}  // namespace engine
