/*
 * Plays a range of levels with the bot and turns the outcome into a table, a balance report and an
 * exit status. On each turn of the loop the bot thinks first, then the world steps, then the
 * frame's time is booked, until the bot finishes, a stop is asked for or the game time runs out.
 * The platform, device and store are reached through static calls rather than passed in, so a
 * headless run sets them up before it builds its world.
 */
#include "app/autoplay.h"

#include <fmt/format.h>

#include <algorithm>
#include <csignal>

#include "app/recording.h"
#include "engine/platform/device.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"

namespace app {
namespace {

// Set by the signal handler, which does nothing else, and never cleared. A single run polls it
// before each frame; a run over seeds looks at it only between seeds.
volatile std::sig_atomic_t g_interrupted = 0;
void on_interrupt(int) { g_interrupted = 1; }
bool not_interrupted() { return !g_interrupted; }

// Game time the bot may spend per level asked for, every attempt and menu included.
constexpr double kMaxSecondsPerLevel =
    AutoplayBot::kMaxAttempts * (AutoplayBot::kMaxAttemptSeconds + 60.0);

void set_ads(std::optional<engine::AdFill> ads) {
    if (!ads) return;
    engine::Platform& platform = engine::Platform::current();
    for (engine::AdKind kind :
         {engine::AdKind::Banner, engine::AdKind::Interstitial, engine::AdKind::RewardedVideo})
        platform.ads.set_fill(kind, *ads);
    platform.app_open_ads.fill = *ads;
}

template <class T>
T median(std::vector<T> values) {
    if (values.empty()) return T{};
    std::sort(values.begin(), values.end());
    // For an even count this is the upper of the two middle values: 1, 2, 3, 4 gives 3. The sort
    // works on a copy, so the caller's order stays.
    return values[values.size() / 2];
}

}  // namespace

AutoplayRun play_autoplay(engine::World& world, int first, int last,
                          const std::function<bool()>& keep_going, Shopping shopping) {
    AutoplayRun run;
    engine::SceneManager& scenes = engine::SceneManager::of(world);
    scenes.load_now(0);
    AutoplayBot bot(world, first, last, shopping);
    // Both ends count: levels 3 to 5 get three levels' worth of time.
    const double limit = kMaxSecondsPerLevel * (last - first + 1);
    while (!bot.finished()) {
        if ((keep_going && !keep_going()) || engine::Device::current().quit_requested ||
            run.game_seconds > limit) {
            // Running out of game time does not count as an interruption, even if a stop was asked
            // for on the same frame.
            run.interrupted = !(run.game_seconds > limit);
            break;
        }
        // True asks for a restart, and that turn steps no frame. The bot may also have just given
        // up its last level, so the loop condition is tested again before anything else is played.
        if (bot.think()) {
            // The application started anew, as a player would after a death on foot.
            engine::Platform::current().restart(world);
            scenes.load_now(0);
            continue;
        }
        // Touches queued by think() must be in before the step; count_frame() then books this
        // step's delta under the phase think() chose.
        world.step();
        bot.count_frame();
        ++run.frames;
        run.game_seconds += world.time().delta_time();
    }
    run.results = bot.results();
    return run;
}

AutoplayRun play_autoplay_headless(int first, int last, std::uint64_t seed,
                                   std::optional<engine::AdFill> ads, Shopping shopping) {
    engine::Platform::current().reset();
    set_ads(ads);
    engine::Store::install(engine::Store::in_memory());
    engine::World world(std::make_unique<engine::VirtualClock>(), seed);
    return play_autoplay(world, first, last, nullptr, shopping);
}

bool all_won(const AutoplayRun& run) {
    // all_of is true for an empty list, so a run without results is ruled out first.
    if (run.interrupted || run.results.empty()) return false;
    return std::all_of(run.results.begin(), run.results.end(),
                       [](const LevelResult& r) { return r.won; });
}

void print_autoplay_table(std::ostream& out, const AutoplayRun& run) {
    out << "| level | result | on foot | in battle | coins before | coins after | deaths | "
           "revives | upgrades | train | gun |\n"
        << "|---:|---|---:|---:|---:|---:|---:|---:|---:|---|---|\n";
    for (const LevelResult& r : run.results)
        out << fmt::format("| {} | {} | {:.1f} s | {:.1f} s | {} | {} | {} | {} | {} | {} | {} |\n",
                           r.level, r.won ? "won" : "lost", r.foot_seconds, r.battle_seconds,
                           r.coins_before, r.coins_after, r.deaths, r.revives, r.upgrades, r.train,
                           r.gun);
    if (run.interrupted) out << "(stopped before the last level was played)\n";
}

void print_balance_report(std::ostream& out, const std::vector<AutoplayRun>& runs) {
    // Start values outside the levels 1 to 15: with no results the loop below never runs and only
    // the header is printed.
    int first = 99, last = 0;
    for (const AutoplayRun& run : runs)
        for (const LevelResult& r : run.results) {
            first = std::min(first, r.level);
            last = std::max(last, r.level);
        }
    out << fmt::format("balance over {} seeds\n", runs.size())
        << "| level | won | median on foot | worst on foot | median in battle | worst in battle | "
           "median coins earned | median upgrades |\n"
        << "|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (int level = first; level <= last; ++level) {
        std::vector<double> foot, battle;
        std::vector<int> earned, upgrades;
        int won = 0;
        for (const AutoplayRun& run : runs)
            for (const LevelResult& r : run.results) {
                if (r.level != level) continue;
                won += r.won ? 1 : 0;
                foot.push_back(r.foot_seconds);
                battle.push_back(r.battle_seconds);
                // The net change in the balance, so spending lowers it: 500 before and 420 after
                // gives -80.
                earned.push_back(r.coins_after - r.coins_before);
                upgrades.push_back(r.upgrades);
            }
        // No run got to this level, and the maxima below need at least one element.
        if (foot.empty()) continue;
        // Wins are set against all the runs, medians only against those that reached the level:
        // with 10 runs, 8 arrivals and 7 wins it shows 7/10 and medians of 8 values.
        out << fmt::format(
            "| {} | {}/{} | {:.1f} s | {:.1f} s | {:.1f} s | {:.1f} s | {} | {} |\n", level, won,
            runs.size(), median(foot), *std::max_element(foot.begin(), foot.end()), median(battle),
            *std::max_element(battle.begin(), battle.end()), median(earned), median(upgrades));
    }
}

int run_autoplay(const Options& o, std::ostream& out) {
    std::signal(SIGINT, on_interrupt);
    std::signal(SIGTERM, on_interrupt);
    if (o.seeds) {
        std::vector<AutoplayRun> runs;
        bool won = true;
        for (int i = 0; i < *o.seeds && !g_interrupted; ++i) {
            runs.push_back(play_autoplay_headless(o.first_level, o.last_level,
                                                  o.seed + static_cast<std::uint64_t>(i),
                                                  o.ads_fill, o.shopping));
            // One lost seed settles the status, but the remaining seeds are still played for the
            // report.
            won = won && all_won(runs.back());
        }
        print_balance_report(out, runs);
        return won && !g_interrupted ? 0 : 1;
    }
    // A fresh store, unless --data-dir names one.
    if (!o.data_dir) engine::Store::install(engine::Store::in_memory());
    engine::World world(std::make_unique<engine::VirtualClock>(), o.seed);
    engine::InputRecorder* recorder = start_recording(o, world);
    const int status = report_autoplay(
        out, play_autoplay(world, o.first_level, o.last_level, not_interrupted, o.shopping));
    // The table is already printed by now; a failed recording only replaces the exit status.
    if (!finish_recording(o, recorder)) return 2;
    return status;
}

int report_autoplay(std::ostream& out, const AutoplayRun& run) {
    print_autoplay_table(out, run);
    return all_won(run) ? 0 : 1;
}

}  // namespace app
