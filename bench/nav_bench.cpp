// Navigation on a 100 m level: a floor with rows of walls and pillars to weave through.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/navigation.h"

using namespace engine;

namespace {

void add_box(World& world, const Vec3& position, const Vec3& size, bool walkable) {
    SceneObject& object = world.create_object("Box");
    object.transform().set_position(position);
    NavGeometry& geometry = object.add_component<NavGeometry>();
    geometry.size = size;
    geometry.walkable = walkable;
}

// Builds the level both benchmarks run on: a plane 100 by 100 around the origin, so x and z run
// from -50 to 50. Each box is placed at half its height (1.5 for a height of 3) to stand on the
// floor.
std::unique_ptr<World> make_level() {
    auto world = std::make_unique<World>();
    NavGeometry& floor = world->create_object("Floor").add_component<NavGeometry>();
    floor.shape = NavShape::Plane;
    floor.size = Vec3(100, 0, 100);
    // Eight rows of walls with staggered gaps, and pillars between them.
    for (int row = 0; row < 8; ++row) {
        // Rows run from z = -42 to 42; the pillars 6 further on end at 48, still over the floor.
        const float z = -42.0f + row * 12.0f;
        // Walls 16 wide at a spacing of 22 leave gaps of 6. The shift puts a wall across the next
        // row's gaps: the gap from x = -32 to -26 in row 0 faces a wall from -38 to -22 in row 1,
        // so no straight line leads through.
        const float shift = row % 2 == 0 ? 0.0f : 10.0f;
        for (int i = 0; i < 4; ++i)
            add_box(*world, Vec3(-40.0f + shift + i * 22.0f, 1.5f, z), Vec3(16, 3, 1), true);
        for (int i = 0; i < 9; ++i)
            add_box(*world, Vec3(-44.0f + i * 11.0f, 1.0f, z + 6.0f), Vec3(1.5f, 2, 1.5f), false);
    }
    return world;
}

void BM_NavMeshBuild(benchmark::State& state) {
    log::set_enabled(false);
    auto world = make_level();
    NavigationSystem& navigation = world->ensure_subsystem<NavigationSystem>();
    for (auto _ : state) {
        // Without the request, later iterations would time fetching a mesh already built.
        navigation.request_rebuild();
        const NavMesh* mesh = navigation.mesh(*world);
        if (!mesh) state.SkipWithError("nothing walkable");
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["polygons"] = navigation.mesh(*world)->polygon_count();
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

void BM_PathAcrossTheLevel(benchmark::State& state) {
    log::set_enabled(false);
    auto world = make_level();
    std::size_t corners = 0;
    for (auto _ : state) {
        // The ends lie outside the first and last rows (z = -42 and 42), so the path has to pass
        // all eight.
        const auto path = nav::calculate_path(*world, Vec3(-48, 0, -48), Vec3(48, 0, 48));
        corners = path.size();
        benchmark::DoNotOptimize(path.data());
    }
    if (corners < 2) state.SkipWithError("no path");
    state.counters["corners"] = static_cast<double>(corners);
}
BENCHMARK(BM_PathAcrossTheLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
