#include "app/options.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace app {
namespace {

template <class T>
bool parse_number(std::string_view text, T& out) {
    const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

}  // namespace

std::string usage() {
    return R"(usage: morvath [options]

Runs the game in a window, on the real clock, with sound. With --headless, --frames,
--seconds, --dump or --script, or without a display, it runs headless, on the virtual clock
as fast as it can.

  --headless            run without a window
  --scene N|NAME        start with the scene at build index N, or by name (default: 0)
  --frames N            run N frames, then exit
  --seconds S           run S seconds of real time at the target frame rate, then exit
                        (without --frames or --seconds: until interrupted; with --dump: 0)
  --seed N              seed of the random generator (default 1)
  --data-dir DIR        where saved progress lives (default: $XDG_DATA_HOME/morvath, or
                        ~/.local/share/morvath; scripts keep progress in memory unless set)
  --content DIR         the content folder (default: the source tree's content/)
  --release             behave as a release build: no log lines once the ads facade exists
  --ads fill|nofill|fail
                        what the simulated ad network does with every kind of ad: serve
                        it, have none to serve, or fail to show it (default: fill)
  --offline             the network is unreachable
  --language CODE       the system language, e.g. en
  --tz HOURS            the time zone, hours from UTC
  --dump [PATH]         after the run, print the scene (or the object at PATH) as JSON
  --script FILE         run an automation script headless; exit 0 when every expect held,
                        1 when one failed, 2 for a malformed script or a content error
  --screenshot FILE     run headless (with --frames, --seconds or --script; else one
                        frame), then draw the last frame into the PNG FILE (needs a
                        display; xvfb-run provides one)
  --size WxH            the window's or screenshot's size in pixels (default 540x960)
  --update-content      recompute the derived texts of the content records (the guns'
                        min and max summaries) and rewrite the files that changed
  --check-content       load every scene of the build list and check the levels: the
                        per-level lists, every quest item on the walkable mesh and reachable
                        from the player's start; exit 2 with one line per problem
  --help                show this text

Exit status 2 also reports a content error (file, JSON path and what was expected) or a
usage error.
)";
}

std::optional<Options> parse_options(int argc, const char* const* argv, std::string& error) {
    Options o;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= args.size()) {
                error = std::string(arg) + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        auto bad = [&](std::string_view v, const char* what) {
            error = std::string(arg) + ": expected " + what + ", got \"" + std::string(v) + "\"";
            return std::nullopt;
        };
        if (arg == "--update-content") {
            o.update_content = true;
        } else if (arg == "--check-content") {
            o.check_content = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--release") {
            o.release = true;
        } else if (arg == "--ads") {
            const auto v = value();
            if (!v) return std::nullopt;
            for (engine::AdFill fill :
                 {engine::AdFill::Fill, engine::AdFill::NoFill, engine::AdFill::Fail})
                if (*v == engine::ad_fill_name(fill)) o.ads_fill = fill;
            if (!o.ads_fill) return bad(*v, "fill, nofill or fail");
        } else if (arg == "--offline") {
            o.offline = true;
        } else if (arg == "--scene") {
            const auto v = value();
            if (!v) return std::nullopt;
            o.scene = std::string(*v);
        } else if (arg == "--frames") {
            const auto v = value();
            if (!v) return std::nullopt;
            int n = 0;
            if (!parse_number(*v, n) || n < 0) return bad(*v, "a count of frames");
            o.frames = n;
        } else if (arg == "--seconds") {
            const auto v = value();
            if (!v) return std::nullopt;
            double s = 0;
            if (!parse_number(*v, s) || !std::isfinite(s) || s < 0) return bad(*v, "seconds");
            o.seconds = s;
        } else if (arg == "--seed") {
            const auto v = value();
            if (!v) return std::nullopt;
            if (!parse_number(*v, o.seed)) return bad(*v, "a whole number");
        } else if (arg == "--data-dir") {
            const auto v = value();
            if (!v) return std::nullopt;
            o.data_dir = std::filesystem::path(*v);
        } else if (arg == "--content") {
            const auto v = value();
            if (!v) return std::nullopt;
            o.content_dir = std::filesystem::path(*v);
        } else if (arg == "--language") {
            const auto v = value();
            if (!v) return std::nullopt;
            o.language = std::string(*v);
        } else if (arg == "--tz") {
            const auto v = value();
            if (!v) return std::nullopt;
            float hours = 0;
            if (!parse_number(*v, hours) || !std::isfinite(hours)) return bad(*v, "hours");
            o.time_zone_hours = hours;
        } else if (arg == "--dump") {
            o.dump = true;
            // The path is optional: the next word, unless it is another option.
            if (i + 1 < args.size() && !args[i + 1].starts_with("--")) o.dump_path = args[++i];
        } else if (arg == "--script") {
            const auto v = value();
            if (!v) return std::nullopt;
            o.script = std::filesystem::path(*v);
        } else if (arg == "--screenshot") {
            const auto v = value();
            if (!v) return std::nullopt;
            o.screenshot = std::filesystem::path(*v);
        } else if (arg == "--size") {
            const auto v = value();
            if (!v) return std::nullopt;
            const std::size_t x = v->find('x');
            if (x == std::string_view::npos || !parse_number(v->substr(0, x), o.width) ||
                !parse_number(v->substr(x + 1), o.height) || o.width < 1 || o.height < 1 ||
                o.width > 16384 || o.height > 16384)
                return bad(*v, "a size WxH in pixels, up to 16384x16384");
        } else {
            error = "unknown option " + std::string(arg);
            return std::nullopt;
        }
    }
    if (o.frames && o.seconds) {
        error = "--frames and --seconds exclude each other";
        return std::nullopt;
    }
    return o;
}

}  // namespace app
