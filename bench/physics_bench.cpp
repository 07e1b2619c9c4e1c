// Physics: one step of a busy battle scene, and one ray cast against a level mesh.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"

using namespace engine;

namespace {

// 100 balls rolling about on a floor, 20 trigger volumes among them, half of them carried
// by kinematic bodies that sweep back and forth.
void BM_PhysicsStep100Bodies20Triggers(benchmark::State& state) {
    World world;
    world.time().set_target_frame_rate(50);  // one frame is one physics step
    std::vector<Transform*> sweepers;
    {
        World::LoadBatch batch(world);
        SceneObject& floor = world.create_object("floor");
        floor.transform().set_position({0, -0.5f, 0});
        floor.add_component<BoxCollider>().size = {60, 1, 60};
        for (int i = 0; i < 100; ++i) {
            SceneObject& ball = world.create_object("ball");
            ball.transform().set_position({(i % 10) * 3.0f - 15, 0.5f, (i / 10) * 3.0f - 15});
            ball.add_component<SphereCollider>();
            ball.add_component<RigidBody>();
        }
        for (int i = 0; i < 20; ++i) {
            SceneObject& zone = world.create_object("zone");
            zone.transform().set_position({(i % 5) * 6.0f - 12, 1, (i / 5) * 6.0f - 12});
            auto& box = zone.add_component<BoxCollider>();
            box.size = {4, 2, 4};
            box.is_trigger = true;
            if (i % 2 == 0) {
                zone.add_component<RigidBody>().is_kinematic = true;
                sweepers.push_back(&zone.transform());
            }
        }
    }
    world.step();
    int frame = 0;
    for (auto _ : state) {
        const float offset = 3.0f * std::sin(0.05f * static_cast<float>(frame++));
        for (Transform* t : sweepers) t->set_position(t->position() + Vec3(offset * 0.02f, 0, 0));
        if (frame % 50 == 0) {
            // Kicks towards the middle keep the balls rolling and on the floor.
            for (RigidBody* body : world.find_all<RigidBody>()) {
                const Vec3 p = body->transform().position();
                if (!body->is_kinematic)
                    body->add_force({-0.5f * p.x, 0, -0.5f * p.z}, ForceMode::Impulse);
            }
        }
        world.step();
    }
}
BENCHMARK(BM_PhysicsStep100Bodies20Triggers)->Unit(benchmark::kMicrosecond);

// A hilly ground of 50 x 20 quads (2,000 triangles), cast at from above at a slant with no
// length limit, as an aim ray through the middle of the view.
void BM_RaycastLevelMesh2000Triangles(benchmark::State& state) {
    constexpr int kColumns = 50, kRows = 20;
    World world;
    MeshCollider* level = nullptr;
    {
        World::LoadBatch batch(world);
        auto& mesh = world.create_object("level").add_component<MeshCollider>();
        level = &mesh;
        for (int z = 0; z <= kRows; ++z)
            for (int x = 0; x <= kColumns; ++x)
                mesh.vertices.emplace_back(x * 2.0f, std::sin(x * 0.7f) + std::cos(z * 0.9f),
                                           z * 2.0f);
        for (int z = 0; z < kRows; ++z) {
            for (int x = 0; x < kColumns; ++x) {
                const int a = z * (kColumns + 1) + x, b = a + 1, c = a + kColumns + 1, d = c + 1;
                mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
            }
        }
    }
    if (level->mesh().triangle_count() != 2000)
        state.SkipWithError("the level is not 2,000 triangles");

    std::vector<Ray> rays;
    for (int i = 0; i < 64; ++i) {
        const float x = 5.0f + 1.4f * static_cast<float>(i),
                    z = 3.0f + 0.5f * static_cast<float>(i);
        rays.push_back({{x, 10, z}, glm::normalize(Vec3(0.3f, -1, 0.2f))});
    }
    std::size_t next = 0, hits = 0;
    for (auto _ : state) {
        const auto hit = physics::raycast(world, rays[next++ % rays.size()]);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    if (hits != static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("a ray missed the level");
}
BENCHMARK(BM_RaycastLevelMesh2000Triangles)->Unit(benchmark::kMicrosecond);

}  // namespace
