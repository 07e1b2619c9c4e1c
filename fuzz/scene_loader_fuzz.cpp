// libFuzzer target for the scene loader: any bytes, read as a scene file against the source
// tree's content (its prefabs and records), must load or fail with a ContentError, and leave
// nothing behind when they fail.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/registry.h"
#include "engine/scene/json_file.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::log::set_sink(nullptr);
        return true;
    }();
    (void)quiet;
    engine::World world;
    engine::Content& content = engine::content_of(world);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const engine::Json document = engine::parse_json_text(text, "fuzz.json");
        engine::SceneLoader(world, content).load_scene(document, "fuzz.json");
        world.step_frames(2);
    } catch (const engine::ContentError&) {
        world.step();
        if (!world.objects().empty()) std::abort();  // a failed load left objects behind
    }
    engine::log::clear_captured();
    return 0;
}
