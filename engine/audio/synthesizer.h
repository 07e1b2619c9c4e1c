#pragma once
// Sound recipes and their synthesis. A recipe is a few tones (at most 16) summed under one
// envelope:
//
//   {"duration": 0.12, "volume": 0.8,
//    "envelope": {"attack": 0.005, "decay": 0.04, "sustain": 0.5, "release": 0.05},
//    "tones": [{"wave": "square", "frequency": 880, "frequency_end": 440, "volume": 0.6},
//              {"wave": "noise", "frequency": 3000, "volume": 0.2}]}
//
// A tone sweeps linearly from `frequency` to `frequency_end` (0: no sweep). Noise draws a new
// value `frequency` times a second (0: every sample) from a generator seeded by the recipe's
// `seed`, so a recipe always renders the same samples.
#include <string>
#include <vector>

#include "engine/reflect/described.h"

namespace engine {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

struct ClipTone {
    Waveform wave = Waveform::Sine;
    float frequency = 440.0f;    // Hz
    float frequency_end = 0.0f;  // Hz at the end of the clip; 0 keeps `frequency`
    float volume = 1.0f;
    ENGINE_DESCRIBED(ClipTone)
};

// Attack rises from 0 to 1, decay falls to the sustain level, release falls to 0 at the end;
// times in seconds.
struct ClipEnvelope {
    float attack = 0.0f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.0f;
    ENGINE_DESCRIBED(ClipEnvelope)
};

struct ClipRecipe {
    static constexpr float kMaximumDuration = 60.0f;
    // Each tone is rendered over the whole clip: more would make loading slow.
    static constexpr std::size_t kMaximumTones = 16;

    float duration = 0.0f;  // seconds, above 0 and at most kMaximumDuration
    float volume = 1.0f;
    int seed = 1;
    ClipEnvelope envelope;
    std::vector<ClipTone> tones;  // 1 to kMaximumTones
    ENGINE_DESCRIBED(ClipRecipe)
};

// Reads and checks a recipe; throws a ContentError naming the file and place of a fault.
ClipRecipe read_clip_recipe(const Json& json, ReadContext& context);

// round(duration × sample_rate) samples, clamped to [-1, 1].
std::vector<float> synthesize(const ClipRecipe& recipe, int sample_rate);
// How many samples synthesize() makes.
std::size_t synthesized_count(const ClipRecipe& recipe, int sample_rate);

}  // namespace engine

ENGINE_ENUM_NAMES(engine::Waveform, {engine::Waveform::Sine, "sine"},
                  {engine::Waveform::Square, "square"}, {engine::Waveform::Triangle, "triangle"},
                  {engine::Waveform::Saw, "saw"}, {engine::Waveform::Noise, "noise"});
