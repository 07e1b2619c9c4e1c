#pragma once
// A headless world on a fresh install: saved progress in memory, the simulated SDKs at their
// defaults, the services' per-run state forgotten, a debug build with an empty log.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/build.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"

namespace services_test {

class ServicesTest : public ::testing::Test {
  protected:
    ServicesTest() : previous_store_(engine::Store::install(engine::Store::in_memory())) {
        engine::build::set_debug_build(true);
        engine::Platform::current().reset();
        engine::log::clear_captured();
    }
    ~ServicesTest() override {
        engine::Platform::current().reset();
        engine::Store::install(std::move(previous_store_));
    }

    // Loads the scene holding the services prefab and runs its first frame.
    void load_services() {
        engine::SceneManager::of(world).load_now("services_test");
        world.step();
    }
    static int logged(const std::string& text) {
        const auto& lines = engine::log::captured();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
            return l.text.find(text) != std::string::npos;
        }));
    }
    static engine::Platform& platform() { return engine::Platform::current(); }

    std::unique_ptr<engine::Store> previous_store_;
    engine::World world;
};

}  // namespace services_test
