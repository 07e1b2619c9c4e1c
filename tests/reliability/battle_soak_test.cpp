// The battle over a long headless run: memory stays flat (the null audio backend's history and
// the world's objects stay bounded, round after round of reloads).
//
// MORVATH_SOAK_SECONDS sets the soak's game seconds (by default MORVATH_SOAK_DEFAULT_SECONDS,
// which the build sets: none under the sanitizers; 60,000 for a long run).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/world.h"
#include "engine/script/script.h"

using namespace engine;

namespace {

// One round: the battle loaded afresh, started, the fire button held for 100 s: the boss dies,
// the train rolls out, the popups open.
constexpr const char* kRound = R"(
load battle_test
frames 1
call TurnOnTrain.TurnOn
call TrainBattle.StartBattle
press CanvasTrain/FireButton
wait 100
)";

double soak_seconds() {
    const char* text = std::getenv("MORVATH_SOAK_SECONDS");
    return text && std::atof(text) > 0 ? std::atof(text) : MORVATH_SOAK_DEFAULT_SECONDS;
}

double resident_megabytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

int run_script(World& world, std::string_view text, std::ostream& out) {
    std::ostringstream report;
    const int status = ScriptRunner(world, out, report).run_text(text, "round.script");
    EXPECT_EQ(status, 0) << report.str();
    return status;
}

TEST(BattleSoak, SoundsAndObjectsStayBoundedOverALongRun) {
    const double seconds = soak_seconds();
    if (seconds <= 0) GTEST_SKIP() << "set MORVATH_SOAK_SECONDS to soak this build";
    World world;
    std::ostringstream out;
    ASSERT_EQ(run_script(world, "store clear\nseed 1", out), 0);
    auto* backend = dynamic_cast<NullAudioBackend*>(&AudioSystem::of(world).backend());
    ASSERT_NE(backend, nullptr);

    std::size_t first_objects = 0, most_objects = 0, first_channels = 0;
    double start_memory = 0.0;
    int rounds = 0;
    while (world.time().time() < seconds) {
        ASSERT_EQ(run_script(world, kRound, out), 0) << "round " << rounds + 1;
        ++rounds;
        const std::size_t objects = world.objects().size();
        if (rounds == 1) {
            first_objects = objects;
            first_channels = backend->channel_count();
            start_memory = resident_megabytes();
        }
        most_objects = std::max(most_objects, objects);
        // A round leaves what the first one left, give or take what its random draws made.
        ASSERT_LE(objects, first_objects + first_objects / 10) << "round " << rounds;
        ASSERT_LE(backend->played().size(), NullAudioBackend::kHistoryLength);
        // The sources of the scenes unloaded are gone, and so are their channels.
        ASSERT_LE(backend->channel_count(), first_channels + first_channels / 10)
            << "round " << rounds;
    }
    EXPECT_GT(backend->played_count(), NullAudioBackend::kHistoryLength) << "a long enough run";
    std::cout << "soak: " << world.time().time() << " game seconds in " << rounds
              << " rounds; objects " << first_objects << " after the first, at most "
              << most_objects << "; " << backend->played().size() << " of "
              << backend->played_count() << " sounds kept; " << backend->channel_count()
              << " channels open (" << first_channels << " after the first round); resident memory "
              << start_memory << " MB after the first round, " << resident_megabytes()
              << " MB at the end\n";
}

}  // namespace
