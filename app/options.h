#pragma once
// The command line of `morvath`, parsed in one place for every mode.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/ads_sdk.h"

namespace app {

struct Options {
    bool help = false;
    bool update_content = false;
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
    bool offline = false;
    std::optional<std::string> language;
    std::optional<float> time_zone_hours;
    bool dump = false;
    std::string dump_path;  // empty: the whole scene
    std::optional<std::filesystem::path> script;
    std::optional<std::filesystem::path> screenshot;  // a PNG of the last frame
    int width = 540;  // the window's, or the screenshot's, size in pixels
    int height = 960;
};

// Parses argv; on a usage error returns nothing and says why in `error`.
std::optional<Options> parse_options(int argc, const char* const* argv, std::string& error);
// The --help text.
std::string usage();

}  // namespace app
