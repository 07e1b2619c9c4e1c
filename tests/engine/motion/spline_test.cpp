// Spline curves measured by length, and the follower and trailing car that ride a track.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/motion/spline_curve.h"
#include "engine/motion/spline_follower.h"
#include "engine/motion/spline_track.h"
#include "engine/motion/spline_trailer.h"
#include "engine/reflect/registry.h"
#include "engine/tween/tweens.h"

using namespace engine;

namespace {

// Unevenly spaced points round a bend: a naive parameter would run fast on the long legs.
const std::vector<Vec3> kBend = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(12, 0, 2), Vec3(14, 0, 12),
                                 Vec3(13, 0, 30)};
// A 20 by 10 rectangle. The first point is not repeated at the end, because a closed curve adds
// the last leg itself.
const std::vector<Vec3> kLoop = {Vec3(0, 0, 0), Vec3(20, 0, 0), Vec3(20, 0, 10), Vec3(0, 0, 10)};

// Compares by straight distance and prints both points, as a bare distance would not show which
// way the result is off.
void expect_near(const Vec3& actual, const Vec3& expected, float tolerance, const char* what = "") {
    EXPECT_LT(glm::distance(actual, expected), tolerance)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ") vs ("
        << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

TEST(SplineCurveTest, DistancesAreLengthsAlongTheCurve) {
    // The legs are 2 and 8 long. A parameter shared evenly between them would not put distance 7
    // at x = 7, so this shows that distances are real lengths.
    const SplineCurve line({Vec3(0), Vec3(2, 0, 0), Vec3(10, 0, 0)}, false);
    EXPECT_NEAR(line.length(), 10.0f, 1e-3f);
    expect_near(line.point_at(7.0f), Vec3(7, 0, 0), 1e-3f, "on a straight line");
    expect_near(line.direction_at(3.0f), Vec3(1, 0, 0), 1e-4f, "along it");

    for (const bool closed : {false, true}) {
        const SplineCurve curve(closed ? kLoop : kBend, closed);
        ASSERT_GT(curve.length(), 0.0f);
        constexpr int kSteps = 200;
        const float step = curve.length() / kSteps;
        for (int i = 0; i < kSteps; ++i) {
            const float d = i * step;
            const Vec3 a = curve.point_at(d), b = curve.point_at(d + step);
            // A chord is a little shorter than the arc it spans, so the steps match to one percent
            // rather than exactly.
            ASSERT_NEAR(glm::distance(a, b), step, step * 0.01f) << "even steps, at " << d;
            // A dot product of 0.999 allows about 2.6 degrees between the tangent at the middle of
            // the step and the chord.
            ASSERT_GT(glm::dot(curve.direction_at(d + step / 2), glm::normalize(b - a)), 0.999f)
                << "tangent points along the curve, at " << d;
        }
        for (const Vec3& p : curve.points()) {  // it passes through every point
            float nearest = 1e9f;
            // Samples lie a quarter step apart, so a point on the curve is within about an eighth
            // of a step of one of them. The limit of a quarter step below leaves room for that and
            // still catches a curve that cuts a corner.
            for (int i = 0; i <= 4 * kSteps; ++i)
                nearest = std::min(nearest, glm::distance(curve.point_at(i * step / 4), p));
            EXPECT_LT(nearest, step / 4);
        }
    }
}

TEST(SplineCurveTest, ClosedCurvesWrapAndOpenOnesClamp) {
    const SplineCurve loop(kLoop, true);
    const float length = loop.length();
    expect_near(loop.point_at(0.0f), kLoop[0], 1e-4f, "starts at the first point");
    expect_near(loop.point_at(length + 3.0f), loop.point_at(3.0f), 1e-3f, "one lap on");
    expect_near(loop.point_at(-3.0f), loop.point_at(length - 3.0f), 1e-3f, "backwards");
    // Approaches the seam from the far end, where a gap between the last leg and the first point
    // would show.
    expect_near(loop.point_at(length - 1e-3f), kLoop[0], 1e-2f, "comes back to the start");

    const SplineCurve open(kBend, false);
    // An open curve has nothing beyond its ends: distances past them give the end point itself
    // rather than a point extrapolated along the tangent.
    expect_near(open.point_at(open.length() + 50.0f), kBend.back(), 1e-4f, "stops at the end");
    expect_near(open.point_at(-5.0f), kBend.front(), 1e-4f, "and at the start");
}

TEST(SplineCurveTest, DegenerateCurvesStayPut) {
    struct Case {
        std::vector<Vec3> points;
        Vec3 expected;
    };
    // No point, one point, and two points in the same place all have length zero. The position is
    // then the point itself, or the origin if there is none, and the direction falls back to +z,
    // so callers do not get a zero vector or NaN to turn towards.
    for (const Case& c : {Case{{}, Vec3(0)}, Case{{Vec3(3, 1, 2)}, Vec3(3, 1, 2)},
                          Case{{Vec3(3, 1, 2), Vec3(3, 1, 2)}, Vec3(3, 1, 2)}}) {
        for (const bool closed : {false, true}) {
            const SplineCurve curve(c.points, closed);
            EXPECT_EQ(curve.length(), 0.0f);
            EXPECT_EQ(curve.point_at(4.0f), c.expected);
            EXPECT_EQ(curve.direction_at(4.0f), Vec3(0, 0, 1));
            EXPECT_EQ(curve.pose_at(4.0f).point, c.expected);
            EXPECT_EQ(curve.pose_at(4.0f).direction, Vec3(0, 0, 1));
        }
    }
    // A repeated point inside a curve leaves no gap and no invalid direction.
    const SplineCurve kinked({Vec3(0), Vec3(5, 0, 0), Vec3(5, 0, 0), Vec3(5, 0, 5)}, false);
    for (float d = 0.0f; d <= kinked.length(); d += 0.05f) {
        const Vec3 direction = kinked.direction_at(d);
        // This also catches NaN from normalising a zero-length leg, since a comparison with NaN
        // fails.
        ASSERT_NEAR(glm::length(direction), 1.0f, 1e-4f) << d;
        // The pose is the point and the direction, found in one look-up.
        ASSERT_EQ(kinked.pose_at(d).point, kinked.point_at(d)) << d;
        ASSERT_EQ(kinked.pose_at(d).direction, direction) << d;
    }
}

class SplineFollowerTest : public ::testing::Test {
  protected:
    SplineTrack& make_track(const std::vector<Vec3>& points, bool closed,
                            const Vec3& position = Vec3(0)) {
        SceneObject& object = world.create_object("Track");
        object.transform().set_position(position);
        SplineTrack& track = object.add_component<SplineTrack>();
        // The points are set after the component has joined the world, so the track has to take
        // them up from its fields later and not just when it is added.
        track.points = points;
        track.closed = closed;
        return track;
    }
    // The follower starts at distance 0, and the tests that need another start write the distance
    // themselves.
    SplineFollower& make_follower(SplineTrack& track, float speed) {
        SplineFollower& follower = world.create_object("Train").add_component<SplineFollower>();
        follower.track = track;
        follower.follow_speed = speed;
        return follower;
    }

    World world;
};

TEST_F(SplineFollowerTest, CoversFollowSpeedTrackUnitsPerSecondOfGameTime) {
    // The track's object stands 5 m to the side: points are local to it.
    SplineTrack& track = make_track({Vec3(0), Vec3(50, 0, 0)}, false, Vec3(0, 0, 5));
    struct Case {
        float time_scale;
        float expected;
    };
    for (const Case c : {Case{1.0f, 3.0f}, Case{0.2f, 0.6f}}) {
        SplineFollower& follower = make_follower(track, 3.0f);
        // step_seconds counts real time and the follower moves on game time, so at scale 0.2 one
        // second gives 3 * 0.2 = 0.6 units.
        world.time().set_time_scale(c.time_scale);
        world.step_seconds(1.0);
        EXPECT_NEAR(follower.distance, c.expected, 1e-4f);
        expect_near(follower.transform().position(), Vec3(c.expected, 0, 5), 1e-3f, "on the track");
        expect_near(follower.transform().forward(), Vec3(1, 0, 0), 1e-4f, "facing along it");
        world.destroy_immediate(follower.object());
    }
}

TEST_F(SplineFollowerTest, StopsAtTheEndOfAnOpenTrackAndGoesRoundAClosedOne) {
    SplineTrack& open = make_track(kBend, false);
    SplineFollower& runner = make_follower(open, 10.0f);
    world.step_seconds(10.0);  // 100 units on a track of about 35
    // The distance itself stops at the track's length, it does not run on to 100 with just the
    // position held back.
    EXPECT_FLOAT_EQ(runner.distance, open.length());
    expect_near(runner.transform().position(), kBend.back(), 1e-3f, "at the end");

    SplineTrack& loop = make_track(kLoop, true);
    SplineFollower& lapper = make_follower(loop, 10.0f);
    world.step_seconds(10.0);
    // On a closed track the distance is not wrapped at each lap; the track wraps it when it looks
    // up the position.
    EXPECT_NEAR(lapper.distance, 100.0f, 1e-3f) << "counts every unit travelled";
    expect_near(lapper.transform().position(), loop.position_at(lapper.distance), 1e-4f);
    // Guards the test itself: on a loop of 100 units or more the check above would pass without a
    // full lap.
    ASSERT_LT(loop.length(), 100.0f) << "went round at least once";

    // The speed is a plain field: set it and the follower goes at it from the next frame.
    lapper.follow_speed = 0.0f;
    const Vec3 standing = lapper.transform().position();
    world.step_frames(10);
    EXPECT_EQ(lapper.transform().position(), standing);
}

TEST_F(SplineFollowerTest, TrackEditsTakeEffectAtOnce) {
    SplineTrack& track = make_track({Vec3(0), Vec3(10, 0, 0)}, false);
    // With speed 0, a change of position can come only from the distance or from the track.
    SplineFollower& follower = make_follower(track, 0.0f);
    follower.distance = 5.0f;
    world.step();
    expect_near(follower.transform().position(), Vec3(5, 0, 0), 1e-3f);
    // The new track is as long as the old one, but turned. The follower keeps its distance of 5,
    // so it moves from (5, 0, 0) to (0, 0, 5).
    track.points = {Vec3(0), Vec3(0, 0, 10)};
    world.step();
    expect_near(follower.transform().position(), Vec3(0, 0, 5), 1e-3f);
    expect_near(follower.transform().forward(), Vec3(0, 0, 1), 1e-4f);
}

TEST_F(SplineFollowerTest, TrailerKeepsItsSpacingBehindTheLeaderWhateverTheirOrder) {
    SplineTrack& track = make_track(kBend, false);
    // Runs both orders of creation. A car that read its leader's distance before the leader moved
    // would lag by one frame, 3 / 60 = 0.05 units, and fail the exact comparison below.
    for (const bool car_first : {true, false}) {
        SplineTrailer* car = nullptr;
        SplineFollower* leader = nullptr;
        auto make_car = [&] { car = &world.create_object("Car").add_component<SplineTrailer>(); };
        if (car_first) make_car();
        leader = &make_follower(track, 3.0f);
        if (!car_first) make_car();
        car->leader = *leader;
        car->offset = 4.0f;
        // Starts the car at 6 - 4 = 2, on the track, so that its place is not clamped to the
        // start.
        leader->distance = 6.0f;
        for (int frame = 0; frame < 120; ++frame) {
            world.step();
            ASSERT_EQ(car->transform().position(), track.position_at(leader->distance - 4.0f))
                << "frame " << frame << (car_first ? ", car updated first" : ", leader first");
        }
        expect_near(car->transform().forward(), track.direction_at(leader->distance - 4.0f), 1e-4f,
                    "faces along the track");
        world.destroy_immediate(car->object());
        world.destroy_immediate(leader->object());
    }
}

TEST_F(SplineFollowerTest, TweeningTheOffsetMovesTheTrailer) {
    SplineTrack& track = make_track(kLoop, true);
    SplineFollower& leader = make_follower(track, 3.0f);
    SplineTrailer& car = world.create_object("Car").add_component<SplineTrailer>();
    car.leader = leader;
    car.offset = 2.0f;
    world.step();

    // The getter supplies the starting offset, 2, and the setter writes each new value until it
    // reaches 17 after one second.
    tween_value<float>(
        car, [&car] { return car.offset; }, [&car](float v) { car.offset = v; }, 17.0f, 1.0f);
    float previous = 2.0f;
    for (int frame = 0; frame < 30; ++frame) {
        world.step();
        EXPECT_GE(car.offset, previous);
        previous = car.offset;
    }
    EXPECT_GT(car.offset, 2.0f);
    EXPECT_LT(car.offset, 17.0f) << "half way through the tween";
    world.step_seconds(1.0);
    EXPECT_FLOAT_EQ(car.offset, 17.0f);
    // Gives the trailer a frame in which the offset is already final, whichever of the tween and
    // the trailer updates first.
    world.step();
    // The leader has gone about 92 frames * 0.05 = 4.6 units, so the car's distance is negative,
    // near -12.4. On the closed track that wraps to a place before the starting point.
    EXPECT_EQ(car.transform().position(), track.position_at(leader.distance - 17.0f));
}

TEST(SplineRegistryTest, TrackFollowerAndTrailerAreAuthoredByName) {
    struct Case {
        const char* type;
        const char* fields;
    };
    for (const Case& c :
         {Case{"SplineTrack", R"({"points": [[0, 0, 0], [5, 0, 0]], "closed": true})"},
          Case{"SplineFollower", R"({"follow_speed": 3, "distance": 1.5})"},
          Case{"SplineTrailer", R"({"offset": 12})"}}) {
        const TypeInfo* type = Registry::instance().find(c.type);
        ASSERT_NE(type, nullptr) << c.type;
        // The component belongs to no object here: reading and writing fields has to work before
        // it is attached.
        auto component = type->create_component();
        ReadContext context("level.json");
        const Json fields = Json::parse(c.fields);
        for (const auto& [name, value] : fields.items()) {
            ASSERT_NE(type->field(name), nullptr) << c.type << "." << name;
            type->field(name)->read(component.get(), value, context);
            // What is written back must equal what was read. The numbers are ones a float holds
            // exactly, so rounding cannot spoil the comparison.
            EXPECT_EQ(type->field(name)->write(component.get(), WriteContext{}), value)
                << c.type << "." << name;
        }
    }
    // The length follows from the points, so authored data may not set it.
    EXPECT_TRUE(Registry::instance().find("SplineTrack")->field("length")->read_only);
}

}  // namespace
