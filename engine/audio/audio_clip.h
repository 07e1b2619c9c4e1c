#pragma once
// A clip: mono PCM samples, shared read-only by every source that plays it. A clip of a
// recipe renders its samples the first time something asks for them (a backend that plays
// it): loading a scene renders nothing, and a backend that only records what played (the null
// one) never does. Scene fields hold clips by name, resolved through the current clip library.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/synthesizer.h"
#include "engine/reflect/described.h"

namespace engine {

class AudioClip {
  public:
    std::string name;
    int sample_rate = 0;

    AudioClip() = default;
    AudioClip(std::string name, int sample_rate, ClipRecipe recipe);

    // Mono, in [-1, 1]; rendered now if they are not yet.
    const std::vector<float>& samples() const;
    void set_samples(std::vector<float> samples);
    bool rendered() const { return !recipe_; }

    std::size_t sample_count() const;
    // Seconds.
    double length() const {
        return sample_rate > 0 ? static_cast<double>(sample_count()) / sample_rate : 0.0;
    }

  private:
    mutable std::optional<ClipRecipe> recipe_;  // until rendered
    mutable std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// A clip field: its name in the current clip library, or null for none.
template <>
struct FieldTraits<AudioClipPtr> {
    static Json write(const AudioClipPtr& v, const WriteContext&);
    static void read(const Json& j, AudioClipPtr& v, ReadContext& c);
};

}  // namespace engine
