#pragma once
// The world's one seeded generator: every random choice of a run goes through it, so a
// headless run is reproducible from its seed.
#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed), seed_(seed) {}

    void seed(std::uint64_t seed) {
        engine_.seed(seed);
        seed_ = seed;
    }
    // The seed last given.
    std::uint64_t last_seed() const { return seed_; }

    // A whole number uniform in [min, max); min when the range is empty.
    int range(int min, int max);
    // A real number uniform in [min, max].
    float range(float min, float max);
    // A real number uniform in [0, 1].
    float value() { return range(0.0f, 1.0f); }

  private:
    std::mt19937_64 engine_;
    std::uint64_t seed_;
};

}  // namespace engine
