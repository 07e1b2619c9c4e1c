#pragma once
// `morvath --autoplay`: the bot of app/autoplay_bot.h plays a range of levels from a fresh
// store, and the table of what happened, one row per level; `--seeds N` plays the range over N
// seeds and prints the balance report instead.
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "app/autoplay_bot.h"
#include "app/options.h"
#include "engine/core/world.h"
#include "engine/platform/ads_sdk.h"

namespace app {

struct AutoplayRun {
    std::vector<LevelResult> results;
    std::int64_t frames = 0;
    double game_seconds = 0.0;  // of the whole run, menus and popups included
    bool interrupted = false;   // stopped before the bot was done (a closed window, Ctrl-C)
};

// Plays levels `first` to `last` (1 to 15) in `world`, from the menu; the caller has installed
// the store it starts from. `keep_going` is asked before every frame (false stops the run).
AutoplayRun play_autoplay(engine::World& world, int first, int last,
                          const std::function<bool()>& keep_going = nullptr,
                          Shopping shopping = Shopping::Keep);

// Headless, on the virtual clock, from a fresh install: a world seeded with `seed`, a fresh
// store in memory, the simulated SDKs' default policies (every ad kind set to `ads` if given).
AutoplayRun play_autoplay_headless(int first, int last, std::uint64_t seed,
                                   std::optional<engine::AdFill> ads = std::nullopt,
                                   Shopping shopping = Shopping::Keep);

// The table of a run, and its exit status: 0 when every level was won, else 1.
int report_autoplay(std::ostream& out, const AutoplayRun& run);

// `morvath --autoplay`: the table (or with --seeds the report) on `out`; 0 when every level
// asked for was won (on every seed), 1 when one was not, 2 without a display for --speed real.
int run_autoplay(const Options& options, std::ostream& out);

// Whether every level of the run was won.
bool all_won(const AutoplayRun& run);

// The table: a header, then one row per level.
void print_autoplay_table(std::ostream& out, const AutoplayRun& run);

// The balance report over runs of the same levels with different seeds: per level, the win
// rate, the median and worst game time on foot and in battle, the median coins earned and
// upgrades bought.
void print_balance_report(std::ostream& out, const std::vector<AutoplayRun>& runs);

}  // namespace app
