/*
 * Gives each foundation test its own world, an in-memory store and an empty capture of log lines.
 * Building the fixture swaps the installed store and keeps the old one, which the destructor puts
 * back, so progress saved by one test does not reach the next. Tests then step `world` and read
 * the outcome from the played clips and the captured log.
 */
#pragma once
// A headless world with fresh saved progress and an empty log, for the foundation's tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/store.h"

namespace foundation_test {

// A silent clip of `seconds`.
inline engine::AudioClipPtr make_clip(const std::string& name, double seconds = 0.5) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    clip->sample_rate = 1000;
    // The length follows from the rate of 1000: 0.5 s gives 500 zero samples, and a fraction of a
    // sample is dropped.
    clip->set_samples(std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.0f));
    return clip;
}

class FoundationTest : public ::testing::Test {
  protected:
    FoundationTest() : previous_store_(engine::Store::install(engine::Store::in_memory())) {
        engine::log::clear_captured();
    }
    ~FoundationTest() override { engine::Store::install(std::move(previous_store_)); }

    engine::NullAudioBackend& backend() {
        return dynamic_cast<engine::NullAudioBackend&>(engine::AudioSystem::of(world).backend());
    }
    // The clips started so far, by name.
    std::vector<std::string> played_clips() {
        std::vector<std::string> out;
        for (const auto& p : backend().played()) out.push_back(p.clip);
        return out;
    }
    static bool logged(engine::LogLevel level, const std::string& text) {
        const auto& lines = engine::log::captured();
        return std::any_of(lines.begin(), lines.end(), [&](const engine::LogLine& l) {
            return l.level == level && l.text.find(text) != std::string::npos;
        });
    }

    // Declared before `world`, so the in-memory store is installed before the world is built.
    std::unique_ptr<engine::Store> previous_store_;
    engine::World world;
};

}  // namespace foundation_test
