#pragma once
// A clip: mono PCM samples rendered from a recipe, shared read-only by every source that
// plays it. Scene fields hold clips by name, resolved through the current clip library.
#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/described.h"

namespace engine {

struct AudioClip {
    std::string name;
    int sample_rate = 0;
    std::vector<float> samples;  // mono, in [-1, 1]

    // Seconds.
    double length() const {
        return sample_rate > 0 ? static_cast<double>(samples.size()) / sample_rate : 0.0;
    }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// A clip field: its name in the current clip library, or null for none.
template <>
struct FieldTraits<AudioClipPtr> {
    static Json write(const AudioClipPtr& v, const WriteContext&);
    static void read(const Json& j, AudioClipPtr& v, ReadContext& c);
};

}  // namespace engine
