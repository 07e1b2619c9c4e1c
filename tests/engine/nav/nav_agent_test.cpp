// Navigation agents on a mesh built from a small level: a 20 m floor with a wall across it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_crowd.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_mesh_settings.h"
#include "engine/nav/navigation.h"
#include "engine/reflect/registry.h"

using namespace engine;

namespace {

// The wall runs along z = 0 from x = -8 to x = 4; the way round is past its right end.
constexpr float kWallEnd = 4.0f;
// Start and goal face each other across the wall. The straight line between them runs at x = 0,
// inside the wall's span, so a valid path has to bend.
const Vec3 kStart(0, 0, -5);
const Vec3 kGoal(0, 0, 5);

// Ignores height, because an agent's y comes from the mesh and may differ slightly from the
// floor's; the tests check it separately where it matters.
float flat_distance(const Vec3& a, const Vec3& b) {
    return glm::length(Vec3(a.x - b.x, 0.0f, a.z - b.z));
}

// Counts the captured lines of one level that contain the text. An empty text matches every line
// of that level, which is how tests ask for no errors at all.
int count_lines(LogLevel level, const std::string& part) {
    return static_cast<int>(
        std::count_if(log::captured().begin(), log::captured().end(), [&](const LogLine& line) {
            return line.level == level && line.text.find(part) != std::string::npos;
        }));
}

// The helpers and the world are public because the case tables below reach them through a plain
// NavAgentTest reference, which protected members would not allow from a derived test class.
class NavAgentTest : public ::testing::Test {
  public:
    // The captured log is shared by all tests, so lines left by an earlier one would upset the
    // counts.
    void SetUp() override { log::clear_captured(); }

    NavGeometry& add_geometry(const std::string& name, NavShape shape, const Vec3& position,
                              const Vec3& size, bool walkable = true) {
        SceneObject& object = world.create_object(name);
        object.transform().set_position(position);
        NavGeometry& geometry = object.add_component<NavGeometry>();
        geometry.shape = shape;
        geometry.size = size;
        geometry.walkable = walkable;
        return geometry;
    }
    void add_floor(const Vec3& center = Vec3(0.0f)) {
        // Centred on the given point, so by default the floor reaches from -10 to 10 in x and z.
        add_geometry("Floor", NavShape::Plane, center, Vec3(20, 0, 20));
    }
    SceneObject& add_wall(bool walkable = true) {
        // Twelve metres centred on x = -2 gives -8 to 4, and two metres centred on y = 1 stands on
        // the floor. Returns the object so that a test can take the wall away again.
        return add_geometry("Wall", NavShape::Box, Vec3(-2, 1, 0), Vec3(12, 2, 0.4f), walkable)
            .object();
    }
    NavAgent& add_agent(const Vec3& position, float speed = 3.5f) {
        SceneObject& object = world.create_object("Agent");
        object.transform().set_position(position);
        NavAgent& agent = object.add_component<NavAgent>();
        agent.speed = speed;
        return agent;
    }
    // Steps until the agent arrives (or `seconds` pass), recording where it was each frame.
    std::vector<Vec3> walk(NavAgent& agent, double seconds = 10.0) {
        // The starting position is the first entry, so the first step is also checked when the
        // trail is tested against the wall.
        std::vector<Vec3> trail{agent.transform().position()};
        const int frames = static_cast<int>(seconds * world.time().target_frame_rate());
        // Running out of time is not a failure here, so callers check arrived() themselves. It is
        // tested before each step: an agent that has already arrived is not stepped at all.
        for (int i = 0; i < frames && !agent.arrived(); ++i) {
            world.step();
            trail.push_back(agent.transform().position());
        }
        return trail;
    }

    World world;
};

// True when a step of the trail passes through the wall rather than round its end.
bool crosses_wall(const std::vector<Vec3>& trail) {
    for (std::size_t i = 1; i < trail.size(); ++i) {
        const Vec3 &a = trail[i - 1], &b = trail[i];
        // Both ends on the same side of z = 0: the step does not cross the wall's line. This also
        // keeps the division below from being by zero.
        if ((a.z < 0.0f) == (b.z < 0.0f)) continue;
        // Finds x where the step meets z = 0. From (3, -1) to (5, 1) in x and z it is 3 + 2 * 1 /
        // 2 = 4, which just clears the end.
        const float x = a.x + (b.x - a.x) * (0.0f - a.z) / (b.z - a.z);
        // Passing the left end, below x = -8, counts as crossing too. The tests that use this
        // start and end where the way round the right end is shorter.
        if (x < kWallEnd) return true;
    }
    return false;
}

// The parameter says whether the wall is walkable geometry or a pure obstacle; the agent has to go
// round it either way.
class AroundTheWall : public NavAgentTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AroundTheWall, WalksRoundItAndStopsAtItsStoppingDistance) {
    add_floor();
    add_wall(/*walkable=*/GetParam());
    NavAgent& agent = add_agent(kStart);
    agent.stopping_distance = 0.5f;
    agent.set_destination(kGoal);
    // Setting a destination only asks for a path. The planning happens during a later step, so the
    // path is pending until then.
    EXPECT_TRUE(agent.path_pending());

    const std::vector<Vec3> trail = walk(agent);

    ASSERT_TRUE(agent.arrived());
    EXPECT_FALSE(agent.path_partial());
    EXPECT_FALSE(crosses_wall(trail));
    EXPECT_GT(std::max_element(trail.begin(), trail.end(),
                               [](const Vec3& a, const Vec3& b) { return a.x < b.x; })
                  ->x,
              kWallEnd)
        << "went round the wall's end";
    EXPECT_NEAR(flat_distance(agent.transform().position(), kGoal), 0.5f, 0.05f);
    // The remaining distance does not drop to zero on arrival: it keeps the part left by the
    // stopping distance.
    EXPECT_NEAR(agent.remaining_distance(), 0.5f, 0.01f);

    const Vec3 stopped = agent.transform().position();
    world.step_frames(30);
    EXPECT_EQ(agent.transform().position(), stopped) << "stays put once arrived";
    EXPECT_EQ(agent.velocity(), Vec3(0.0f));
    // An empty text matches any error, so the whole walk must have logged none.
    EXPECT_EQ(count_lines(LogLevel::Error, ""), 0);
}

INSTANTIATE_TEST_SUITE_P(WallAsGeometryOrObstacle, AroundTheWall, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Walkable" : "Obstacle"; });

TEST_F(NavAgentTest, WalksAtItsSpeedOnGameTimeReachingItAtItsAccelerationFacingWhereItGoes) {
    add_floor();
    struct Case {
        float time_scale;
        float acceleration;
        float expected_metres;  // in one second of real time, at 3 m/s: v t - v^2 / 2a
    };
    // Getting up to speed costs v^2 / 2a: 9 / 200 = 0.045 m at 100 m/s^2 and 9 / 20 = 0.45 m at
    // 10. At scale 0.2 the second holds 0.2 s of game time, so the agent covers 0.6 m less the
    // same 0.045 m.
    for (const Case c : {Case{1.0f, 100.0f, 3.0f - 0.045f}, Case{1.0f, 10.0f, 3.0f - 0.45f},
                         Case{0.2f, 100.0f, 0.6f - 0.045f}, Case{0.0f, 100.0f, 0.0f}}) {
        NavAgent& agent = add_agent(Vec3(-8, 0, -8), 3.0f);
        agent.acceleration = c.acceleration;
        // Sixteen metres away, so no case gets near enough to start stopping within the second.
        agent.set_destination(Vec3(8, 0, -8));
        world.time().set_time_scale(c.time_scale);
        world.step_seconds(1.0);
        const std::string what = "time scale " + std::to_string(c.time_scale) + ", acceleration " +
                                 std::to_string(c.acceleration);
        EXPECT_NEAR(agent.transform().position().x - -8.0f, c.expected_metres, 0.03f) << what;
        // With time standing still the agent never starts, so it has neither speed nor a new
        // heading to check.
        if (c.time_scale > 0.0f) {
            EXPECT_NEAR(agent.velocity().x, 3.0f, 0.01f) << what << ": metres per second";
            EXPECT_NEAR(agent.transform().forward().x, 1.0f, 1e-4f) << what << ": faces +x";
        }
        world.destroy_immediate(agent.object());
    }
}

TEST_F(NavAgentTest, DestinationOffTheMeshOrUnreachableEndsAtTheNearestReachablePoint) {
    add_floor();
    // Spans x = 30 to 40, leaving a gap of 20 m from the floor, so the mesh has two parts with no
    // way between them.
    add_geometry("Island", NavShape::Plane, Vec3(35, 0, 0), Vec3(10, 0, 10));
    // The floor ends at x = 10; agents keep their 0.5 m radius (0.6 m in cells) from the edge.
    struct Case {
        const char* what;
        Vec3 destination;
        Vec3 expected_end;
        bool partial;
    };
    // A destination off the mesh is first moved to the nearest point on it, and the path there is
    // complete. The island point is on the mesh but cannot be reached, so that path alone is
    // partial and ends at the floor's edge, 10 - 0.6 = 9.4.
    for (const Case c : {Case{"beyond the edge", Vec3(20, 0, 2), Vec3(9.4f, 0, 2), false},
                         Case{"high above the floor", Vec3(-3, 6, 4), Vec3(-3, 0, 4), false},
                         Case{"on an island", Vec3(35, 0, 3), Vec3(9.4f, 0, 3), true}}) {
        NavAgent& agent = add_agent(Vec3(0, 0, -5));
        agent.set_destination(c.destination);
        walk(agent);
        EXPECT_TRUE(agent.arrived()) << c.what;
        EXPECT_EQ(agent.path_partial(), c.partial) << c.what;
        EXPECT_NEAR(flat_distance(agent.transform().position(), c.expected_end), 0.0f, 0.25f)
            << c.what;
        EXPECT_NEAR(agent.transform().position().y, 0.0f, 0.15f) << c.what << ": on the floor";
        world.destroy_immediate(agent.object());
    }
}

TEST_F(NavAgentTest, NothingWalkableWritesOneErrorAndAgentsStand) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table capture nothing and get the
        // fixture as an argument.
        void (*make)(NavAgentTest&);
    };
    const Case cases[] = {
        {"no geometry", [](NavAgentTest&) {}},
        {"only an obstacle",
         [](NavAgentTest& t) { t.add_geometry("Rock", NavShape::Box, Vec3(0), Vec3(4), false); }},
        {"only a steep slope",
         [](NavAgentTest& t) {
             // Tilted by 60 degrees, too steep to count as ground under the default settings.
             NavGeometry& g = t.add_geometry("Cliff", NavShape::Plane, Vec3(0), Vec3(20, 0, 20));
             g.transform().set_euler_angles(Vec3(60, 0, 0));
         }},
        {"a floor too small for the agent",
         [](NavAgentTest& t) {
             // The agent's 0.5 m radius is kept from both edges, which takes 1 m from a floor 0.8
             // m wide and leaves nothing.
             t.add_geometry("Step", NavShape::Plane, Vec3(0), Vec3(0.8f, 0, 0.8f));
         }},
    };
    for (const Case& c : cases) {
        // Drops the previous case's objects and lets the mesh be built afresh. The log is cleared
        // with it, so that each case counts its own errors.
        world.begin_new_scene();
        log::clear_captured();
        c.make(*this);
        NavAgent& agent = add_agent(Vec3(1, 0, 1));
        agent.set_destination(Vec3(5, 0, 5));
        world.step_frames(30);

        // After 30 frames there is still a single line: a failed build is not tried and reported
        // again each frame.
        EXPECT_EQ(count_lines(LogLevel::Error, "Navigation mesh not built"), 1) << c.what;
        EXPECT_EQ(agent.transform().position(), Vec3(1, 0, 1)) << c.what;
        EXPECT_FALSE(agent.has_path()) << c.what;
        EXPECT_TRUE(nav::calculate_path(world, Vec3(1, 0, 1), Vec3(5, 0, 5)).empty()) << c.what;
    }
}

TEST_F(NavAgentTest, UnbuildableLevelsAreReportedAndAgentsStand) {
    struct Case {
        const char* what;
        void (*make)(NavAgentTest&);
        const char* message;
    };
    const Case cases[] = {
        {"no cell size",
         [](NavAgentTest& t) {
             t.add_floor();
             // The settings are a component in the scene, so each case puts them there before the
             // first step builds the mesh.
             t.world.create_object("Settings").add_component<NavMeshSettings>().cell_size = 0.0f;
         },
         "bad settings"},
        {"vertical slopes allowed",
         [](NavAgentTest& t) {
             t.add_floor();
             t.world.create_object("Settings").add_component<NavMeshSettings>().max_slope = 90.0f;
         },
         "bad settings"},
        {"a floor a thousand kilometres wide",
         [](NavAgentTest& t) {
             t.add_geometry("Huge", NavShape::Plane, Vec3(0), Vec3(1e6f, 0, 1e6f));
         },
         "too large for one navigation grid"},
    };
    for (const Case& c : cases) {
        world.begin_new_scene();
        log::clear_captured();
        c.make(*this);
        NavAgent& agent = add_agent(Vec3(1, 0, 1));
        agent.set_destination(Vec3(5, 0, 5));
        world.step_frames(3);
        // Exactly one error over three frames, with the cause in its text, and the agent stays
        // where it was put.
        EXPECT_EQ(count_lines(LogLevel::Error, c.message), 1) << c.what;
        EXPECT_EQ(agent.transform().position(), Vec3(1, 0, 1)) << c.what;
    }
}

TEST_F(NavAgentTest, DisabledAgentLeavesItsTransformToOthersAndGoesOnFromThereWhenEnabled) {
    add_floor();
    NavAgent& agent = add_agent(Vec3(-8, 0, -8));
    agent.set_destination(Vec3(8, 0, 8));
    world.step_frames(10);

    // Disabling gives up control of the transform but keeps the destination: no new one is set
    // before the agent walks on below.
    agent.set_enabled(false);
    for (int i = 1; i <= 30; ++i) {  // something else carries the object
        // Moves 0.1 m a frame, from x = -7.9 to -5, half a metre above the floor. The exact check
        // after each step shows that the disabled agent neither moves the object nor pulls it
        // down.
        const Vec3 carried(-8.0f + 0.1f * i, 0.5f, 6.0f);
        agent.transform().set_position(carried);
        world.step();
        ASSERT_EQ(agent.transform().position(), carried) << "frame " << i;
    }
    EXPECT_EQ(agent.velocity(), Vec3(0.0f));

    agent.set_enabled(true);
    world.step();
    // One frame after being enabled the agent has hardly moved, so it must be next to the last
    // carried position, (-5, 6) in x and z.
    EXPECT_LT(flat_distance(agent.transform().position(), Vec3(-5, 0, 6)), 0.1f)
        << "goes on from where it was put, not from where it was stopped";
    walk(agent);
    EXPECT_TRUE(agent.arrived());
    EXPECT_LT(flat_distance(agent.transform().position(), Vec3(8, 0, 8)), 0.05f);
}

TEST_F(NavAgentTest, AgentPutSomewhereElseWhileWalkingGoesOnFromThere) {
    add_floor();
    NavAgent& agent = add_agent(Vec3(-8, 0, -8));
    agent.set_destination(Vec3(8, 0, 8));
    world.step_frames(20);

    agent.transform().set_position(Vec3(6, 0.26f, -6));  // as a guide restarting its walker
    world.step();
    // The agent compares its transform with where it left it, in effect: the new position wins
    // over the one the simulation had reached.
    EXPECT_LT(flat_distance(agent.transform().position(), Vec3(6, 0, -6)), 0.1f);
    EXPECT_LT(agent.transform().position().y, 0.2f) << "back on the floor";
    // The path is planned anew from the new position; the old corners would still start near (-8,
    // -8).
    EXPECT_LT(flat_distance(agent.corners().front(), Vec3(6, 0, -6)), 0.1f);
    walk(agent);
    EXPECT_LT(flat_distance(agent.transform().position(), Vec3(8, 0, 8)), 0.05f);
}

TEST_F(NavAgentTest, FollowsAMovingDestination) {
    add_floor();
    add_wall();
    NavAgent& agent = add_agent(kStart, 5.0f);
    Vec3 target(6, 0, 5);
    for (int frame = 0; frame < 240; ++frame) {  // the target walks 8 m west in 4 s
        // Two metres per second at 60 frames a second; 240 frames make 8 m, from x = 6 to -2,
        // where max holds it.
        target.x = std::max(-2.0f, target.x - 2.0f / 60.0f);
        agent.set_destination(target);
        world.step();
        // The path must be there in every frame, the first included. Setting a new destination
        // each frame must not leave the agent waiting for a plan.
        ASSERT_TRUE(agent.has_path());
        ASSERT_LT(flat_distance(agent.corners().back(), target), 0.05f)
            << "planned to where the target is now, frame " << frame;
    }
    walk(agent, 2.0);
    EXPECT_TRUE(agent.arrived());
    EXPECT_LT(flat_distance(agent.transform().position(), Vec3(-2, 0, 5)), 0.05f);
}

TEST_F(NavAgentTest, AgentFarFromTheMeshIsNotTeleportedOntoIt) {
    add_floor();
    NavAgent& agent = add_agent(Vec3(60, 0, 0));
    world.step_frames(5);
    EXPECT_EQ(count_lines(LogLevel::Warning, ""), 0) << "not a word while it is not to walk";
    agent.set_destination(Vec3(0, 0, 0));
    // Twenty frames with a destination, yet one warning: it is written once and not in each frame.
    world.step_frames(20);
    EXPECT_EQ(agent.transform().position(), Vec3(60, 0, 0));
    EXPECT_EQ(count_lines(LogLevel::Warning, "'Agent' is not on the navigation mesh"), 1);
    // Put on the mesh, it walks from there.
    agent.transform().set_position(Vec3(6, 0, 0));
    // The destination set while the agent was off the mesh still stands, so moving the agent is
    // enough to start it.
    walk(agent, 4.0);
    EXPECT_TRUE(agent.arrived());
    EXPECT_LT(flat_distance(agent.transform().position(), Vec3(0, 0, 0)), 0.05f);
}

TEST_F(NavAgentTest, CalculatePathGoesRoundTheWall) {
    add_floor();
    add_wall();
    // The world has not been stepped yet, so the query itself has to get the mesh built.
    const std::vector<Vec3> corners = nav::calculate_path(world, kStart, kGoal);
    // Start, goal and at least one bend between them. An assertion, because front() and back()
    // need a path that is not empty.
    ASSERT_GE(corners.size(), 3u);
    EXPECT_LT(flat_distance(corners.front(), kStart), 0.01f);
    EXPECT_LT(flat_distance(corners.back(), kGoal), 0.01f);
    // The check works on corners as well as on a frame-by-frame trail, since it finds where each
    // straight leg meets z = 0.
    EXPECT_FALSE(crosses_wall(corners));
}

TEST_F(NavAgentTest, MalformedGeometryIsLeftOutWithAnErrorAndTheRestBuilds) {
    add_floor();
    struct Case {
        const char* name;
        std::vector<Vec3> vertices;
        std::vector<int> indices;
        const char* message;
    };
    // One NaN vertex could spoil the bounds of the whole mesh, so such geometry has to be left out
    // before the build.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"Loose",
         {Vec3(0), Vec3(1, 0, 0), Vec3(0, 0, 1)},
         {0, 1},
         "the index count is not a multiple of three"},
        {"Stray", {Vec3(0), Vec3(1, 0, 0), Vec3(0, 0, 1)}, {0, 1, 7}, "index 7 is outside"},
        {"Broken",
         {Vec3(0), Vec3(nan, 0, 0), Vec3(0, 0, 1)},
         {0, 1, 2},
         "a vertex is not a finite number"},
    };
    for (const Case& c : cases) {
        NavGeometry& g = add_geometry(c.name, NavShape::Mesh, Vec3(0), Vec3(1));
        g.vertices = c.vertices;
        g.indices = c.indices;
    }
    // No wall here, so start and goal alone make a path. The query builds the mesh, which writes
    // the errors counted below.
    EXPECT_GE(nav::calculate_path(world, kStart, kGoal).size(), 2u);
    // Each bad piece gets one error with its own object name and cause, so one does not hide the
    // next.
    for (const Case& c : cases)
        EXPECT_EQ(
            count_lines(LogLevel::Error, std::string("'") + c.name + "' left out: " + c.message), 1)
            << c.name;
}

TEST_F(NavAgentTest, BuildsOncePerSceneLoadAndAgainOnRequest) {
    add_floor();
    SceneObject& wall = add_wall();
    NavigationSystem& navigation = world.ensure_subsystem<NavigationSystem>();
    world.step_frames(5);
    // Five frames and one build: the mesh is made once for the loaded scene and then kept.
    EXPECT_EQ(navigation.build_count(), 1);
    EXPECT_GE(nav::calculate_path(world, kStart, kGoal).size(), 3u);

    world.destroy_immediate(wall);
    world.step();
    EXPECT_EQ(navigation.build_count(), 1) << "the loaded level is not rebuilt by itself";
    // Only marks the mesh as out of date. The path query on the next line does the rebuild,
    // without a step in between.
    navigation.request_rebuild();
    EXPECT_EQ(nav::calculate_path(world, kStart, kGoal).size(), 2u) << "straight across now";
    EXPECT_EQ(navigation.build_count(), 2);

    // A new level somewhere else.
    world.begin_new_scene();
    add_floor(Vec3(100, 0, 0));
    NavAgent& agent = add_agent(Vec3(95, 0, 0));
    agent.set_destination(Vec3(105, 0, 5));
    walk(agent);
    // The subsystem and its count outlive the scene: one build at load, one on request and one for
    // the new scene.
    EXPECT_EQ(navigation.build_count(), 3);
    EXPECT_TRUE(agent.arrived());
    EXPECT_LT(flat_distance(agent.transform().position(), Vec3(105, 0, 5)), 0.05f);
}

TEST_F(NavAgentTest, SceneSettingsAndComponentsComeFromTheRegistry) {
    auto create = [this](const char* type_name, const char* object_name, const char* fields) {
        const TypeInfo* type = Registry::instance().find(type_name);
        // An expectation rather than an assertion, because the lambda returns a value and ASSERT
        // macros need a function returning void.
        EXPECT_NE(type, nullptr) << type_name;
        auto component = type->create_component();
        ReadContext context("level.json");
        const Json values = Json::parse(fields);
        for (const auto& [name, value] : values.items()) {
            // Names the field being read in the context for as long as the scope lives.
            ReadContext::Scope scope(context, name);
            type->field(name)->read(component.get(), value, context);
        }
        // Every field is set before the component joins the world, and the move hands its
        // ownership to the new object.
        return &world.create_object(object_name).add_component(std::move(component));
    };
    create("NavMeshSettings", "Settings", R"({"agent_radius": 1.5, "agent_height": 1.8})");
    create("NavGeometry", "Floor", R"({"shape": "Plane", "size": [20, 0, 20]})");
    create("NavGeometry", "Wall", R"({"shape": "Box", "center": [-2, 1, 0], "size": [12, 2, 0.4],
                                       "walkable": false})");
    auto* agent = static_cast<NavAgent*>(
        create("NavAgent", "Agent", R"({"speed": 20, "stopping_distance": 0.25})"));
    agent->transform().set_position(kStart);
    // The goal lies beyond the mesh, which ends at 10 - 1.6 = 8.4 with the larger radius. The
    // agent stops 0.25 m before that, at about 8.15.
    agent->set_destination(Vec3(9, 0, 0));

    world.step_seconds(2.0);
    ASSERT_TRUE(agent->arrived());
    // The default 0.5 m radius would have let it get to 9.4 m and stop at 9.15 m.
    EXPECT_NEAR(agent->transform().position().x, 10.0f - 1.6f - 0.25f, 0.3f)
        << "kept the scene's 1.5 m radius (1.6 m in cells) from the edge";

    const TypeInfo* type = Registry::instance().find("NavAgent");
    // These are results of the simulation, so scene files can show them but not set them. The null
    // check makes a missing field a plain failure instead of a crash.
    for (const char* state : {"destination", "remaining_distance", "velocity", "corners",
                              "has_path", "path_pending", "path_partial", "arrived"})
        EXPECT_TRUE(type->field(state) && type->field(state)->read_only) << state;
    EXPECT_EQ(type->field("remaining_distance")->write(agent, WriteContext{}).get<float>(),
              agent->remaining_distance());
}

// ---- The crowd: agents together on one mesh ----

float smallest_spacing(const std::vector<NavAgent*>& agents) {
    // Stays infinite for fewer than two agents, so that min() can take the result without a
    // special case.
    float smallest = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < agents.size(); ++i)
        for (std::size_t j = i + 1; j < agents.size(); ++j)
            smallest = std::min(smallest, flat_distance(agents[i]->transform().position(),
                                                        agents[j]->transform().position()));
    return smallest;
}

TEST_F(NavAgentTest, ManyChasingOneTargetGetThereAndKeepApartInOneCrowdUpdateAFrame) {
    add_geometry("Floor", NavShape::Plane, Vec3(0), Vec3(40, 0, 40));
    std::vector<NavAgent*> agents;
    // Two rows of ten at z = -15 and 15, with 1.5 m between neighbours, so that no two agents of 1
    // m across overlap at the start.
    for (int i = 0; i < 20; ++i)
        agents.push_back(&add_agent(
            Vec3(-15.0f + 1.5f * static_cast<float>(i % 10), 0, i < 10 ? -15.0f : 15.0f)));
    NavigationSystem& navigation = world.ensure_subsystem<NavigationSystem>();
    // One step first, so that the crowd exists and its count can be read as a baseline.
    world.step();
    const long updates_before = navigation.crowd()->update_count();

    // The target walks a circle of 4 m round the middle for 12 s; the agents keep after it.
    const int frames = 12 * 60;
    float closest_after_gathering = std::numeric_limits<float>::infinity();
    Vec3 target;
    for (int frame = 0; frame < frames; ++frame) {
        // Half a radian per second on a circle of 4 m is 2 m/s, slower than the agents' 3.5, so
        // they can catch up. The 12 s cover 6 radians, just short of a full round.
        const float angle = static_cast<float>(frame) / 60.0f * 0.5f;
        target = Vec3(4.0f * std::cos(angle), 0, 4.0f * std::sin(angle));
        for (NavAgent* agent : agents) agent->set_destination(target);
        world.step();
        // The first six seconds are left out, as the agents are still gathering then.
        if (frame > 6 * 60)
            closest_after_gathering = std::min(closest_after_gathering, smallest_spacing(agents));
    }

    // One update for each of the 720 frames, however many agents there are; an update per agent
    // would give 20 times as many.
    EXPECT_EQ(navigation.crowd()->update_count() - updates_before, frames);
    // Two agents of 0.5 m overlap below 1 m: a little, for a frame, while they jostle.
    EXPECT_GT(closest_after_gathering, 0.8f);
    // From 15 m and more away they came to pack round the target (20 agents of 1 m across).
    for (NavAgent* agent : agents)
        EXPECT_LT(flat_distance(agent->transform().position(), target), 6.0f);
}

TEST_F(NavAgentTest, ADestinationThatJumpsIsPlannedAtMostEveryReplanInterval) {
    add_floor();
    add_wall();
    struct Case {
        const char* what;
        Vec3 (*destination)(int frame);
        // An upper bound: one first plan, plus one for each replan interval that fits into the two
        // seconds.
        long most_plans;  // over 2 s
    };
    const Case cases[] = {
        {"creeping along", [](int frame) { return Vec3(-6.0f + 0.02f * frame, 0, 5); }, 1},
        // Stretching a path only searches round the stretch: a wall between sides close to it
        // needs a plan.
        {"jumping each frame from side to side of the wall",
         [](int frame) { return Vec3(-6, 0, frame % 2 == 0 ? 1.5f : -1.5f); },
         1 + static_cast<long>(2.0f / NavAgent::kReplanInterval)},
    };
    for (const Case& c : cases) {
        NavAgent& agent = add_agent(kStart);
        world.step();
        // The count runs on from case to case, so each one measures from its own baseline.
        const long plans_before = world.ensure_subsystem<NavigationSystem>().crowd()->plan_count();
        // Declared outside the loop because the last destination, that of frame 119, is needed
        // again afterwards.
        int frame = 0;
        for (; frame < 120; ++frame) {
            agent.set_destination(c.destination(frame));
            world.step();
        }
        const long plans =
            world.ensure_subsystem<NavigationSystem>().crowd()->plan_count() - plans_before;
        EXPECT_GE(plans, 1) << c.what;
        EXPECT_LE(plans, c.most_plans) << c.what;
        // Once it stops moving, the destination is reached all the same.
        walk(agent);
        EXPECT_TRUE(agent.arrived()) << c.what;
        EXPECT_LT(flat_distance(agent.transform().position(), c.destination(frame - 1)), 0.05f)
            << c.what;
        world.destroy_immediate(agent.object());
    }
}

// Two agents walk at each other along z = 0; the first is left as it is, disabled half-way,
// or walks without avoidance: then it goes straight, and the other steers round it as round
// something small.
TEST_F(NavAgentTest, AgentsSteerRoundEachOtherUnlessOneIsDisabledOrIgnoresThem) {
    enum class First { Walks, DisabledHalfWay, WithoutAvoidance };
    struct Case {
        const char* what;
        First first;
        // A swerve is judged by the greatest distance from z = 0 over the whole walk, not by where
        // the agent ends.
        bool second_swerves;  // off z = 0 by more than a quarter metre
        bool first_swerves;
    };
    const Case cases[] = {
        {"both keep apart", First::Walks, true, true},
        {"the first disabled half-way", First::DisabledHalfWay, false, false},
        {"the first without avoidance", First::WithoutAvoidance, true, false},
    };
    for (const Case& c : cases) {
        world.begin_new_scene();
        add_floor();
        NavAgent& first = add_agent(Vec3(-8, 0, 0));
        NavAgent& second = add_agent(Vec3(8, 0, 0));
        first.avoidance = c.first != First::WithoutAvoidance;
        first.set_destination(Vec3(8, 0, 0));
        second.set_destination(Vec3(-8, 0, 0));
        float first_off = 0.0f, second_off = 0.0f;
        Vec3 where_disabled(0.0f);
        for (int frame = 0; frame < 6 * 60; ++frame) {
            // After one second the agents have closed at most 7 of the 16 m between them, so the
            // first stops before they could meet.
            if (c.first == First::DisabledHalfWay && frame == 60) {
                first.set_enabled(false);
                where_disabled = first.transform().position();
            }
            world.step();
            first_off = std::max(first_off, std::abs(first.transform().position().z));
            second_off = std::max(second_off, std::abs(second.transform().position().z));
            if (c.first == First::DisabledHalfWay && frame >= 60) {
                ASSERT_EQ(first.transform().position(), where_disabled) << c.what;
            }
        }
        // In the disabled case the second agent is expected to walk straight through: a disabled
        // agent is no longer part of the crowd, so nobody steers round it.
        EXPECT_EQ(second_off > 0.25f, c.second_swerves) << c.what << ": " << second_off;
        EXPECT_EQ(first_off > 0.25f, c.first_swerves) << c.what << ": " << first_off;
        EXPECT_TRUE(second.arrived()) << c.what;
        if (c.first == First::DisabledHalfWay) {
            EXPECT_FALSE(first.arrived()) << c.what;
            // The destination is still set, so enabling the agent is enough for it to finish its
            // walk.
            first.set_enabled(true);  // goes on from where it stood
            walk(first);
        }
        EXPECT_TRUE(first.arrived()) << c.what;
        EXPECT_LT(flat_distance(first.transform().position(), Vec3(8, 0, 0)), 0.05f) << c.what;
    }
}

}  // namespace
