#pragma once
// The command line of `morvath`, parsed in one place for every mode (CLI11), with the range
// of every value checked before anything runs.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "engine/platform/ads_sdk.h"

namespace app {

// Which train and gun the autoplay bot takes in the menu before each level (--buy).
enum class Shopping {
    Keep,     // the selected ones (train 0 and gun 0 on a fresh store)
    Dearest,  // the dearest one owned or paid for with the coins, bought
};

struct Options {
    bool update_content = false;
    bool help_script = false;
    bool check_content = false;
    bool headless = false;
    std::optional<std::string> scene;  // a build index or a scene name
    std::optional<int> frames;
    std::optional<double> seconds;
    std::uint64_t seed = 1;
    std::optional<std::filesystem::path> data_dir;
    std::optional<std::filesystem::path> content_dir;
    bool release = false;
    std::optional<engine::AdFill> ads_fill;  // --ads: what the ad network does
    bool log = false;
    bool offline = false;
    std::optional<std::string> language;
    std::optional<float> time_zone_hours;
    bool dump = false;
    std::string dump_path;  // empty: the whole scene
    std::optional<std::filesystem::path> script;
    bool window = false;  // a script played in the window, at real time
    bool fps = false;
    std::optional<std::filesystem::path> screenshot;  // a PNG of the last frame
    std::optional<std::filesystem::path> record;      // the run's input, written at its end
    std::optional<std::filesystem::path> replay;      // a recorded run, played headless
    int width = 540;  // the window's, or the screenshot's, size in pixels
    int height = 960;
    // --autoplay: the bot plays levels first_level to last_level (--levels A-B); --seeds N
    // plays them over N seeds for the balance report; --speed real plays in the window;
    // --buy dearest buys trains and guns in the menu.
    bool autoplay = false;
    int first_level = 1;
    int last_level = 15;
    std::optional<int> seeds;
    bool real_speed = false;
    Shopping shopping = Shopping::Keep;

    // Whether these options run the game in a window (else headless).
    bool windowed() const;
};

// What the command line may ask for.
inline constexpr double kMaxSeconds = 24 * 3600;  // one day of frames
inline constexpr int kMaxFrames = 24 * 3600 * 60;
inline constexpr float kMinTimeZone = -12.0f, kMaxTimeZone = 14.0f;
inline constexpr int kMaxPixels = 16384;  // per side of a window or picture
inline constexpr int kLevelCount = 15;
inline constexpr int kMaxSeeds = 10000;

// Parses argv. Returns the options to run with; or nothing, when it printed the help to `out`
// (`status` 0) or a usage error to `err` (`status` 2).
std::optional<Options> parse_options(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err, int& status);

}  // namespace app
