/*
 * Checks the camera's mapping between screen pixels and the world in both directions, its
 * projection and view matrices, and the rule by which a world picks its current camera. The
 * fixture holds one world with a fixed 540 by 960 screen and one turned camera; tests change the
 * screen size, clip planes or scale and read the results at once, without stepping the world.
 * Screen points count from the bottom left, so y = 960 is the top edge. The selection test builds
 * a world of its own, because it has to start with no camera in it.
 */
#include "engine/graphics/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"

using namespace engine;

namespace {

constexpr float kTolerance = 1e-4f;

void expect_near(const Vec3& a, const Vec3& b, float tolerance = kTolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A camera placed off the origin and turned, so no axis lines up by accident.
class CameraTest : public ::testing::Test {
  protected:
    CameraTest() {
        world.set_screen_size(540, 960);
        SceneObject& object = world.create_object("Camera");
        object.transform().set_position({3, 2, -5});
        object.transform().set_euler_angles({20, 35, 0});
        camera = &object.add_component<Camera>();
        camera->field_of_view = 60;
        camera->near_clip = 0.5f;
    }
    // Both vectors must be unit length. Rounding can lift the dot product of two equal directions
    // just above 1, where acos gives NaN, hence the clamp.
    float degrees_between(const Vec3& a, const Vec3& b) {
        return glm::degrees(std::acos(glm::clamp(glm::dot(a, b), -1.0f, 1.0f)));
    }

    World world;
    // Points at a component inside the world above, so it is valid only while that camera object
    // exists.
    Camera* camera = nullptr;
};

TEST_F(CameraTest, RayThroughTheCentreGoesAlongForwardFromTheNearPlane) {
    const Ray ray = camera->screen_point_to_ray({270, 480});
    const Transform& t = camera->transform();
    expect_near(ray.direction, t.forward());
    expect_near(ray.origin, t.position() + t.forward() * 0.5f);
}

TEST_F(CameraTest, EdgeAndCornerRaysMatchTheFieldOfViewAndAspect) {
    const Vec3 forward = camera->transform().forward();
    const Vec3 up = camera->transform().up();
    const Vec3 right = camera->transform().right();
    // Top edge: half the vertical field of view above forward, in the forward-up plane.
    const Ray top = camera->screen_point_to_ray({270, 960});
    EXPECT_NEAR(degrees_between(top.direction, forward), 30.0f, 1e-2f);
    EXPECT_GT(glm::dot(top.direction, up), 0.0f);
    // x = 270 is the middle of the width, so the ray has no sideways part.
    EXPECT_NEAR(glm::dot(top.direction, right), 0.0f, kTolerance);
    // Bottom-left corner: tan of the angles in each plane is tan(fov / 2) times 1 and aspect.
    const Ray corner = camera->screen_point_to_ray({0, 0});
    const float tan_half = std::tan(glm::radians(30.0f));
    // Dividing by the part along forward turns the other parts into tangents: -0.577 upwards, and
    // -0.577 * 0.5625 = -0.325 to the right.
    const float along = glm::dot(corner.direction, forward);
    EXPECT_NEAR(glm::dot(corner.direction, up) / along, -tan_half, kTolerance);
    EXPECT_NEAR(glm::dot(corner.direction, right) / along, -tan_half * 540.0f / 960.0f, kTolerance);
    // A wider screen widens the horizontal view.
    world.set_screen_size(1920, 1080);
    // The middle of the right edge. The vertical angle stays at 60 degrees, so the horizontal
    // tangent grows to 0.577 * 1.778 = 1.026.
    const Ray wide = camera->screen_point_to_ray({1920, 540});
    EXPECT_NEAR(glm::dot(wide.direction, right) / glm::dot(wide.direction, forward),
                tan_half * 1920.0f / 1080.0f, kTolerance);
}

TEST_F(CameraTest, WorldToScreenPointInvertsTheRay) {
    const Vec2 points[] = {{270, 480}, {0, 0}, {540, 960}, {100, 800}, {512.5f, 3}};
    for (const Vec2& pixels : points) {
        for (float distance : {1.0f, 7.5f, 300.0f}) {
            const Ray ray = camera->screen_point_to_ray(pixels);
            const Vec3 screen = camera->world_to_screen_point(ray.point_at(distance));
            EXPECT_NEAR(screen.x, pixels.x, 1e-2f) << distance;
            EXPECT_NEAR(screen.y, pixels.y, 1e-2f) << distance;
            // z is the depth along forward, not the length of the ray.
            const float depth = glm::dot(ray.point_at(distance) - camera->transform().position(),
                                         camera->transform().forward());
            // The tolerance grows with the distance, since float error in the world position does
            // too: 0.001 at 1 m, 0.3 at 300 m.
            EXPECT_NEAR(screen.z, depth, 1e-3f * distance);
        }
    }
}

TEST_F(CameraTest, PointsBehindTheCameraHaveNegativeDepthAndStayOnTheirSide) {
    const Transform& t = camera->transform();
    const Vec3 behind_right = t.position() - t.forward() * 4.0f + t.right() * 1.0f;
    const Vec3 screen = camera->world_to_screen_point(behind_right);
    EXPECT_NEAR(screen.z, -4.0f, kTolerance);
    // Dividing by a negative depth would mirror the point to the left half; it has to stay right
    // of the centre, 270.
    EXPECT_GT(screen.x, 270.0f);
}

TEST_F(CameraTest, ProjectionMapsTheClipPlanesToTheDepthRange) {
    camera->far_clip = 200;
    const Mat4 projection = camera->projection_matrix();
    // Points in view space lie along +z. After the divide by w the near plane lands on -1 and the
    // far plane on 1.
    const Vec4 near_point = projection * Vec4(0, 0, 0.5f, 1);
    const Vec4 far_point = projection * Vec4(0, 0, 200, 1);
    EXPECT_NEAR(near_point.z / near_point.w, -1.0f, kTolerance);
    EXPECT_NEAR(far_point.z / far_point.w, 1.0f, kTolerance);
    // The view matrix brings the camera to the origin, forward to +z, regardless of scale.
    camera->transform().set_local_scale({2, 3, 4});
    const Transform& t = camera->transform();
    const Vec3 ahead = Vec3(camera->view_matrix() * Vec4(t.position() + t.forward() * 5.0f, 1));
    expect_near(ahead, {0, 0, 5});
}

TEST(CurrentCameraTest, PicksTheEnabledActiveCameraOfHighestPriority) {
    World world;
    EXPECT_EQ(Camera::current(world), nullptr);
    auto add = [&](const char* name, int priority) {
        Camera& c = world.create_object(name).add_component<Camera>();
        c.priority = priority;
        return &c;
    };
    Camera* low = add("Low", -1);
    // Equal priorities go to the camera created first, so TieB must not win below.
    Camera* first_tie = add("TieA", 2);
    add("TieB", 2);
    EXPECT_EQ(Camera::current(world), first_tie);
    Camera* high = add("High", 5);
    EXPECT_EQ(Camera::current(world), high);
    high->set_enabled(false);
    EXPECT_EQ(Camera::current(world), first_tie);
    // A camera under an inactive parent does not count.
    SceneObject& rig = world.create_object("Rig");
    Camera& hidden = world.create_object("Hidden", &rig.transform()).add_component<Camera>();
    hidden.priority = 9;
    rig.set_active(false);
    EXPECT_EQ(Camera::current(world), first_tie);
    rig.set_active(true);
    EXPECT_EQ(Camera::current(world), &hidden);
    // Takes the child Hidden with it; its priority of 9 would otherwise still win.
    world.destroy_immediate(rig);
    world.find_object("TieA")->set_active(false);
    world.find_object("TieB")->set_active(false);
    EXPECT_EQ(Camera::current(world), low);
}

}  // namespace
