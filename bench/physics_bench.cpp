// Physics: one step of a busy battle scene, of a scene where little of much moves, and of
// bullets in flight; one ray cast against a level mesh.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layer_collisions.h"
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

// 1,000 kinematic colliders standing still (half of them triggers: pickups, zones, props on
// platforms) and 10 kinematic sweepers moving through them: a step costs what moves.
void BM_PhysicsStep1000StillKinematics10Moving(benchmark::State& state) {
    World world;
    world.time().set_target_frame_rate(50);  // one frame is one physics step
    std::vector<Transform*> sweepers;
    {
        World::LoadBatch batch(world);
        for (int i = 0; i < 1000; ++i) {
            SceneObject& prop = world.create_object("prop");
            prop.transform().set_position({(i % 40) * 2.0f, 0, (i / 40) * 2.0f});
            auto& box = prop.add_component<BoxCollider>();
            box.is_trigger = i % 2 == 0;
            prop.add_component<RigidBody>().is_kinematic = true;
        }
        for (int i = 0; i < 10; ++i) {
            SceneObject& sweeper = world.create_object("sweeper");
            sweeper.transform().set_position({0, 0, i * 5.0f + 1.0f});
            sweeper.add_component<SphereCollider>().is_trigger = true;
            sweeper.add_component<RigidBody>().is_kinematic = true;
            sweepers.push_back(&sweeper.transform());
        }
    }
    world.step();
    int frame = 0;
    for (auto _ : state) {
        const float x = 40.0f + 39.0f * std::sin(0.02f * static_cast<float>(frame++));
        for (Transform* t : sweepers) t->set_position({x, 0, t->position().z});
        world.step();
    }
}
BENCHMARK(BM_PhysicsStep1000StillKinematics10Moving)->Unit(benchmark::kMicrosecond);

// 300 bullets in flight, one after another along a line as a gun fires them (bodies without
// gravity whose trigger balls overlap their neighbours'), towards a target zone: with every
// layer meeting every layer (0), and with the bullets on a layer that meets only the
// target's (1).
void BM_PhysicsStep300BulletsInFlight(benchmark::State& state) {
    constexpr int kBullets = 300, kBulletLayer = 8;
    World world;
    world.time().set_target_frame_rate(50);
    if (state.range(0) == 1) {
        LayerCollisions layers;
        layers.set_collides_with(kBulletLayer, LayerMask::of(0));
        world.ensure_subsystem<PhysicsWorld>().set_layer_collisions(layers);
    }
    std::vector<RigidBody*> bullets;
    {
        World::LoadBatch batch(world);
        SceneObject& target = world.create_object("target");
        target.transform().set_position({0, 0, 100});
        auto& zone = target.add_component<BoxCollider>();
        zone.size = {4, 4, 4};
        zone.is_trigger = true;
        for (int i = 0; i < kBullets; ++i) {
            SceneObject& bullet = world.create_object("bullet");
            bullet.set_layer(kBulletLayer);
            bullet.transform().set_position({0, 0, 0.5f * static_cast<float>(i)});
            auto& ball = bullet.add_component<SphereCollider>();
            ball.is_trigger = true;
            ball.radius = 0.3f;
            bullet.add_component<RigidBody>().use_gravity = false;
            bullets.push_back(bullet.get_component<RigidBody>());
        }
    }
    int frame = 0;
    for (auto _ : state) {
        // Every bullet flies 0.5 m a step; each in turn starts again from the muzzle.
        RigidBody& restarted = *bullets[static_cast<std::size_t>(frame++ % kBullets)];
        restarted.transform().set_position({0, 0, 0});
        for (RigidBody* bullet : bullets) bullet->set_velocity({0, 0, 25});
        world.step();
    }
    state.SetLabel(state.range(0) == 1 ? "bullets meet only the target's layer"
                                       : "every layer meets every layer");
}
BENCHMARK(BM_PhysicsStep300BulletsInFlight)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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
