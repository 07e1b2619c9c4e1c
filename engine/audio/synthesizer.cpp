/*
 * Turns a JSON recipe into audio samples. read_clip_recipe() fills the structs through the fields
 * registered here and then checks their ranges, which the rendering code relies on and does not
 * test again. synthesize() adds the tones one after another into a single buffer, then applies the
 * envelope and the recipe's volume in a last pass. Phase and noise state belong to one tone's
 * pass, so no state survives between calls and equal recipes give equal samples.
 */
#include "engine/audio/synthesizer.h"

#include "engine/reflect/registry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace engine {

ENGINE_REGISTER_RECORD(ClipTone) {
    type.field("wave", &ClipTone::wave);
    type.field("frequency", &ClipTone::frequency);
    type.field("frequency_end", &ClipTone::frequency_end);
    type.field("volume", &ClipTone::volume);
}

ENGINE_REGISTER_RECORD(ClipEnvelope) {
    type.field("attack", &ClipEnvelope::attack);
    type.field("decay", &ClipEnvelope::decay);
    type.field("sustain", &ClipEnvelope::sustain);
    type.field("release", &ClipEnvelope::release);
}

ENGINE_REGISTER_RECORD(ClipRecipe) {
    type.field("duration", &ClipRecipe::duration);
    type.field("volume", &ClipRecipe::volume);
    type.field("seed", &ClipRecipe::seed);
    type.field("envelope", &ClipRecipe::envelope);
    type.field("tones", &ClipRecipe::tones);
}

namespace {

constexpr float kMaximumFrequency = 20000.0f;

void check(ReadContext& context, const char* key, bool ok, const std::string& expected) {
    if (ok) return;
    // Opened only on failure, so that the key is part of the place when fail() is called.
    ReadContext::Scope scope(context, key);
    context.fail(expected);
}

void check_tone(const ClipTone& tone, ReadContext& context) {
    // A NaN fails both comparisons, so it is refused along with values out of range.
    check(context, "frequency", tone.frequency >= 0.0f && tone.frequency <= kMaximumFrequency,
          "a frequency from 0 to 20000 Hz");
    check(context, "frequency_end",
          tone.frequency_end >= 0.0f && tone.frequency_end <= kMaximumFrequency,
          "a frequency from 0 to 20000 Hz");
    check(context, "volume", tone.volume >= 0.0f && tone.volume <= 1.0f, "a volume from 0 to 1");
}

// A small fixed generator of its own: the world's generator must not be drawn from by audio.
class NoiseSource {
  public:
    explicit NoiseSource(std::uint32_t seed) : state_(seed) {}
    float next() {
        state_ = state_ * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^23 give 0 up to just under 2, shifted to [-1, 1): a state
        // of 0x80000000 gives 2^23 / 2^23 - 1 = 0.
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

  private:
    std::uint32_t state_;
};

// The strict comparisons also guard the divisions: with an attack or decay of 0 its branch is not
// taken for any t from 0 on. With attack 0.005, decay 0.04 and sustain 0.5, t = 0.025 is halfway
// down the decay and gives 1 - 0.5 * 0.02 / 0.04 = 0.75.
float envelope_gain(const ClipEnvelope& e, float duration, float t) {
    float gain = e.sustain;
    if (t < e.attack)
        gain = t / e.attack;
    else if (t < e.attack + e.decay)
        gain = 1.0f - (1.0f - e.sustain) * (t - e.attack) / e.decay;
    // Release scales the gain reached so far instead of replacing it, so a clip too short for all
    // its stages still fades towards 0 without a jump.
    if (e.release > 0.0f && t > duration - e.release)
        gain *= std::max(0.0f, (duration - t) / e.release);
    return gain;
}

}  // namespace

ClipRecipe read_clip_recipe(const Json& json, ReadContext& context) {
    ClipRecipe recipe;
    FieldTraits<ClipRecipe>::read(json, recipe, context);
    check(context, "duration",
          recipe.duration > 0.0f && recipe.duration <= ClipRecipe::kMaximumDuration,
          "a duration above 0 and at most 60 seconds");
    check(context, "volume", recipe.volume >= 0.0f && recipe.volume <= 1.0f,
          "a volume from 0 to 1");
    check(context, "tones",
          !recipe.tones.empty() && recipe.tones.size() <= ClipRecipe::kMaximumTones,
          "from 1 to " + std::to_string(ClipRecipe::kMaximumTones) + " tones");
    {
        ReadContext::Scope scope(context, "envelope");
        const ClipEnvelope& e = recipe.envelope;
        check(context, "attack", e.attack >= 0.0f, "a time of 0 or more");
        check(context, "decay", e.decay >= 0.0f, "a time of 0 or more");
        check(context, "release", e.release >= 0.0f, "a time of 0 or more");
        check(context, "sustain", e.sustain >= 0.0f && e.sustain <= 1.0f, "a level from 0 to 1");
    }
    ReadContext::Scope tones(context, "tones");
    for (std::size_t i = 0; i < recipe.tones.size(); ++i) {
        // The index joins the place, so a fault is reported against the tone that has it.
        ReadContext::Scope scope(context, std::to_string(i));
        check_tone(recipe.tones[i], context);
    }
    return recipe;
}

std::size_t synthesized_count(const ClipRecipe& recipe, int sample_rate) {
    // Written as a negated comparison so that a NaN duration also gives 0 samples.
    if (sample_rate <= 0 || !(recipe.duration > 0.0f)) return 0;
    return static_cast<std::size_t>(std::lround(recipe.duration * sample_rate));
}

std::vector<float> synthesize(const ClipRecipe& recipe, int sample_rate) {
    const std::size_t count = synthesized_count(recipe, sample_rate);
    if (count == 0) return {};
    std::vector<float> out(count, 0.0f);
    const double rate = sample_rate;
    for (std::size_t t = 0; t < recipe.tones.size(); ++t) {
        const ClipTone& tone = recipe.tones[t];
        const double start = tone.frequency;
        const double end = tone.frequency_end > 0.0f ? tone.frequency_end : tone.frequency;
        // Adding the tone's index gives each noise tone its own sequence; with equal seeds two of
        // them would move in step. The sum is unsigned, so a large seed wraps instead of
        // overflowing.
        NoiseSource noise(static_cast<std::uint32_t>(recipe.seed) + static_cast<std::uint32_t>(t));
        float held = noise.next();
        double phase = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            float value = 0.0f;
            switch (tone.wave) {
                case Waveform::Sine:
                    value = static_cast<float>(std::sin(2.0 * std::numbers::pi * phase));
                    break;
                case Waveform::Square:
                    value = phase < 0.5 ? 1.0f : -1.0f;
                    break;
                case Waveform::Triangle:
                    // Starts at its peak: phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1.
                    value = static_cast<float>(4.0 * std::abs(phase - 0.5) - 1.0);
                    break;
                case Waveform::Saw:
                    value = static_cast<float>(2.0 * phase - 1.0);
                    break;
                case Waveform::Noise:
                    value = held;
                    break;
            }
            out[i] += tone.volume * value;
            // Sweeping 880 to 440 over 5760 samples, sample 2880 has 660 Hz. Phase is accumulated
            // from this step by step, because multiplying the current frequency by the elapsed
            // time would bend the sweep.
            const double frequency = start + (end - start) * static_cast<double>(i) / count;
            phase += frequency / rate;
            const bool wrapped = phase >= 1.0;
            phase -= std::floor(phase);
            // Noise holds its value for one cycle of the phase. At frequency 0 the phase would not
            // wrap, hence the second test, which draws for every sample.
            if (tone.wave == Waveform::Noise && (wrapped || frequency <= 0.0)) held = noise.next();
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const float gain =
            envelope_gain(recipe.envelope, recipe.duration, static_cast<float>(i / rate));
        // Clamped once, after all tones are summed and scaled: two full tones peaking together
        // reach 2, yet a recipe volume of 0.5 brings them back to 1 unclipped.
        out[i] = std::clamp(out[i] * gain * recipe.volume, -1.0f, 1.0f);
    }
    return out;
}

}  // namespace engine
