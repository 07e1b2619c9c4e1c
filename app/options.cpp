/*
 * Turns argv into an Options, or into a printed message and an exit status. parse_options declares
 * the options, binding flags straight to fields of Options and most values to local variables;
 * CLI11 checks ranges, formats, exclusions and needs while it parses. Only then are the values
 * copied into their fields, so an empty optional means that the option was not given. Last come
 * the rules that span several options, some of which rest on windowed() and so need the fields
 * filled in. Sizes and levels are parsed twice, once to validate and once to store.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <charconv>

namespace app {
namespace {

// The choice between window and headless described here is made in windowed(); a change there
// needs one here.
constexpr const char* kDescription =
    R"(Runs the game in a window, on the real clock, with sound. With --headless, --frames,
--seconds, --dump, --screenshot or --script it runs headless instead, on the virtual clock,
as fast as it can; a headless run needs an end (--frames, --seconds, --script or --dump).
Without a display a window cannot open: the run stops with status 2 (xvfb-run -a provides
a virtual display).)";

// These statuses are produced in several places: parse_options gives 0 for help and 2 for usage
// errors, run_replay gives 1 for a differing state, and main gives 3 for an exception that escapes
// a mode.
constexpr const char* kFooter =
    R"(Exit status: 0 done; 1 a script expectation failed, or a replay did not end in the
recorded state; 2 a usage error, a content error (file, JSON path and what was expected), a
malformed script, a broken recording, a recording that cannot be written or no display; 3 a
picture or OpenGL failure.)";

// "540x960": a size in pixels, each side from 1 to kMaxPixels.
bool parse_size(const std::string& text, int& width, int& height) {
    // Splits at the first x, so a second one lands in the height and fails there: 540x960x2 leaves
    // 960x2.
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    // from_chars reads a slice without a terminator and reports a number too big for int as an
    // error. It stops quietly at the first foreign character, so comparing end with the end of the
    // slice is what rejects 960px.
    const auto whole = [](std::string_view part, int& out) {
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), out);
        return error == std::errc() && end == part.data() + part.size() && !part.empty() &&
               out >= 1 && out <= kMaxPixels;
    };
    const std::string_view view(text);
    // A number is stored before its range is tested, so a false result can leave width or height
    // changed.
    return whole(view.substr(0, x), width) && whole(view.substr(x + 1), height);
}

// "A-B" or "A": a range of levels, each from 1 to kLevelCount, A no later than B.
bool parse_levels(const std::string& text, int& first, int& last) {
    const auto whole = [](std::string_view part, int& out) {
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), out);
        return error == std::errc() && end == part.data() + part.size() && !part.empty() &&
               out >= 1 && out <= kLevelCount;
    };
    const std::string_view view(text);
    const std::size_t dash = view.find('-');
    // A single number is read into both ends: 7 means 7 to 7.
    if (dash == std::string_view::npos) return whole(view, first) && whole(view, last);
    // The order test runs only once both numbers are valid. 5-3 fails on it, while -3 and 3- fail
    // earlier on their empty side.
    return whole(view.substr(0, dash), first) && whole(view.substr(dash + 1), last) &&
           first <= last;
}

}  // namespace

// The order of the tests matters. Autoplay is settled by --speed alone, and --window wins over the
// script test, so a script can play in the window. The optionals are tested for presence, not
// value: --frames 0 still makes the run headless.
bool Options::windowed() const {
    if (autoplay) return real_speed;
    if (window) return true;
    return !headless && !frames && !seconds && !dump && !script && !screenshot && !replay;
}

std::optional<Options> parse_options(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err, int& status) {
    Options o;
    CLI::App cli(kDescription, "morvath");
    cli.footer(kFooter);
    cli.get_formatter()->column_width(26);

    // CLI11 keeps references to these and fills them during cli.parse, so they must live until
    // then.
    std::string scene, data_dir, content_dir, language, script, screenshot, size, record, replay;
    int frames = 0;
    double seconds = 0.0;
    float time_zone = 0.0f;

    cli.add_flag("--headless", o.headless, "run without a window");
    // Any text is accepted here; in a headless run load_start_scene tells an index from a name and
    // reports an unknown scene.
    auto* scene_opt = cli.add_option("--scene", scene,
                                     "start with the scene at build index N, or by NAME "
                                     "(default 0, the menu)")
                          ->type_name("N|NAME");
    // Zero is allowed: a headless run then loads its scene and takes no step.
    auto* frames_opt = cli.add_option("--frames", frames, "run N frames, then exit")
                           ->type_name("N")
                           ->check(CLI::Range(0, kMaxFrames));
    // Fractions are allowed. The headless run rounds to whole frames: 0.5 at a target rate of 60
    // gives 30.
    auto* seconds_opt =
        cli.add_option("--seconds", seconds,
                       "run S seconds of real time at the target frame rate, then exit")
            ->type_name("S")
            ->check(CLI::Range(0.0, kMaxSeconds));
    // Both set the length of the run, so only one may be given.
    frames_opt->excludes(seconds_opt);
    cli.add_option("--seed", o.seed, "seed of the random generator (default 1)")->type_name("N");
    auto* data_opt = cli.add_option("--data-dir", data_dir,
                                    "where saved progress lives (default $XDG_DATA_HOME/morvath "
                                    "or ~/.local/share/morvath; scripts keep it in memory unless "
                                    "set)")
                         ->type_name("DIR");
    // Checked while parsing, so a missing folder is a usage error with status 2 before any content
    // is loaded.
    auto* content_opt =
        cli.add_option("--content", content_dir, "the content folder (default: the source tree's)")
            ->type_name("DIR")
            ->check(CLI::ExistingDirectory.description(""));
    cli.add_flag("--release", o.release,
                 "behave as a release build: no log lines once the ads facade exists");
    std::string ads;
    auto* ads_opt = cli.add_option("--ads", ads,
                                   "what the simulated ad network does with every kind of ad: "
                                   "serve it, have none to serve, or fail to show it (default "
                                   "fill)")
                        ->type_name("fill|nofill|fail")
                        ->check(CLI::IsMember({"fill", "nofill", "fail"}).description(""));
    cli.add_flag("--log", o.log, "also write the debug log lines (off in normal play)");
    cli.add_flag("--offline", o.offline, "the network is unreachable");
    auto* language_opt =
        cli.add_option("--language", language, "the system language, e.g. en")
            ->type_name("CODE")
            ->check(CLI::Validator(
                [](std::string& code) {
                    // One to eight letters, hyphens or underscores: pt-BR passes, en1 does not.
                    // CLI11 takes an empty result as valid and any other text as the error
                    // message.
                    const bool ok = !code.empty() && code.size() <= 8 &&
                                    code.find_first_not_of(
                                        "abcdefghijklmnopqrstuvwxyz"
                                        "ABCDEFGHIJKLMNOPQRSTUVWXYZ-_") == std::string::npos;
                    return ok ? std::string() : "expected a language code like en, got " + code;
                },
                ""));
    auto* tz_opt = cli.add_option("--tz", time_zone, "the time zone, hours from UTC (-12 to 14)")
                       ->type_name("HOURS")
                       ->check(CLI::Range(kMinTimeZone, kMaxTimeZone));
    // expected(0, 1) makes PATH optional. Since --dump alone leaves dump_path empty, o.dump is set
    // later from the presence of the option, not from the path.
    auto* dump_opt = cli.add_option("--dump", o.dump_path,
                                    "after the run, print the scene (or the object at PATH) "
                                    "as JSON")
                         ->type_name("[PATH]")
                         ->expected(0, 1);
    auto* script_opt = cli.add_option("--script", script,
                                      "run an automation script (docs/automation.md), headless "
                                      "unless --window")
                           ->type_name("FILE");
    // needs refuses --window without a script, so windowed() and the checks below can take
    // o.window to imply one.
    cli.add_flag("--window", o.window,
                 "with --script: play it in the window at real time, its input shown as it "
                 "happens")
        ->needs(script_opt);
    cli.add_flag("--fps", o.fps,
                 "in the window: print the presented frames per second every second, and the "
                 "median at exit");
    auto* shot_opt = cli.add_option("--screenshot", screenshot,
                                    "after the run (one frame unless --frames, --seconds or "
                                    "--script), draw the last frame into the PNG FILE (needs a "
                                    "display)")
                         ->type_name("FILE");
    auto* size_opt =
        cli.add_option("--size", size, "the window's or screenshot's size in pixels (540x960)")
            ->type_name("WxH")
            ->check(CLI::Validator(
                [](std::string& text) {
                    // These numbers are thrown away; the text is parsed again into o after
                    // parsing. The limit in the message is typed out and must follow kMaxPixels.
                    int w = 0, h = 0;
                    return parse_size(text, w, h)
                               ? std::string()
                               : "expected a size WxH in pixels, up to 16384x16384, got " + text;
                },
                ""));
    auto* record_opt =
        cli.add_option("--record", record,
                       "record the run's input (touches, pointer, keys, stick, ads, direct "
                       "loads) with frame numbers into FILE, written when the run ends "
                       "(docs/automation.md)")
            ->type_name("FILE");
    // --dump and --screenshot stay out of the exclusions below, because run_replay honours both
    // once the replay has ended.
    auto* replay_opt =
        cli.add_option("--replay", replay,
                       "play a recorded run headless, from the start it recorded (seed, "
                       "device, ads, saved progress in memory); exit 1 when it does not end "
                       "in the recorded state, 2 for a broken or foreign file")
            ->type_name("FILE");
    // What a replay starts from is in its file.
    for (CLI::Option* given : {scene_opt, frames_opt, seconds_opt, data_opt, ads_opt, language_opt,
                               tz_opt, script_opt, record_opt, size_opt})
        replay_opt->excludes(given);
    // These options have no pointer kept, so they are excluded by name and must be declared above
    // this line.
    replay_opt->excludes("--seed")->excludes("--offline")->excludes("--release");
    cli.add_flag("--update-content", o.update_content,
                 "recompute the derived texts of the content records (the guns' min and max "
                 "summaries) and rewrite the files that changed");
    cli.add_flag("--check-content", o.check_content,
                 "load every scene of the build list and check the levels: the per-level "
                 "lists, every quest item on the walkable mesh and reachable from the player's "
                 "start; exit 2 with one line per problem");
    // The pointer is kept so that --levels, --seeds, --speed and --buy can require this flag.
    auto* autoplay_opt = cli.add_flag(
        "--autoplay", o.autoplay,
        "the bot plays the levels from a fresh store (a temporary one unless --data-dir) "
        "through the game's input, as a player: prints one row per level (result, game time "
        "on foot and in battle, coins before and after, deaths, revives, upgrades); exit 0 "
        "only if every level was won");
    std::string levels, speed, buy;
    auto* levels_opt = cli.add_option("--levels", levels,
                                      "with --autoplay: the levels to play, A to B (default "
                                      "1-15)")
                           ->type_name("A-B")
                           ->check(CLI::Validator(
                               [](std::string& text) {
                                   // Validates only, as for --size. The 15 in the message must
                                   // follow kLevelCount.
                                   int a = 0, b = 0;
                                   return parse_levels(text, a, b)
                                              ? std::string()
                                              : "expected levels A-B from 1 to 15, got " + text;
                               },
                               ""))
                           ->needs(autoplay_opt);
    int seeds = 0;
    // The range starts at 1, so o.seeds is never a set zero, and the checks below may test its
    // presence alone.
    auto* seeds_opt =
        cli.add_option("--seeds", seeds,
                       "with --autoplay: play the levels over N seeds (--seed, --seed + 1 ...) "
                       "and print the balance report: win rate, median and worst game time on "
                       "foot and in battle, coins earned, upgrades bought, per level")
            ->type_name("N")
            ->check(CLI::Range(1, kMaxSeeds))
            ->needs(autoplay_opt);
    auto* speed_opt = cli.add_option("--speed", speed,
                                     "with --autoplay: fast, headless on the virtual clock "
                                     "(default); real, in the window at real speed (needs a "
                                     "display)")
                          ->type_name("fast|real")
                          ->check(CLI::IsMember({"fast", "real"}).description(""))
                          ->needs(autoplay_opt);
    auto* buy_opt = cli.add_option("--buy", buy,
                                   "with --autoplay: the train and gun the bot plays with: "
                                   "keep, the selected ones (default; train 0 and gun 0 from "
                                   "a fresh store); dearest, before each level it buys in the "
                                   "menu the dearest train and gun its coins pay for, or takes "
                                   "the dearest it owns")
                        ->type_name("keep|dearest")
                        ->check(CLI::IsMember({"keep", "dearest"}).description(""))
                        ->needs(autoplay_opt);
    cli.add_flag("--help-script", o.help_script,
                 "print the automation script commands as a Markdown table, then exit");

    try {
        // Fills the bound variables and runs the validators, exclusions and needs declared above.
        // CallForHelp is itself a ParseError, so it has to be caught first, or --help would end as
        // a usage error.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << cli.help();
        status = 0;
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        err << "morvath: " << e.what() << "\ntry morvath --help\n";
        status = 2;
        return std::nullopt;
    }

    // An option converts to true when it was on the command line. The value alone could not tell:
    // --frames 0 equals the variable's initial value.
    if (*scene_opt) o.scene = scene;
    if (*frames_opt) o.frames = frames;
    if (*seconds_opt) o.seconds = seconds;
    if (*data_opt) o.data_dir = std::filesystem::path(data_dir);
    if (*content_opt) o.content_dir = std::filesystem::path(content_dir);
    if (*language_opt) o.language = language;
    if (*tz_opt) o.time_zone_hours = time_zone;
    // Finds the enum value by its name. The names accepted by --ads must match ad_fill_name, or a
    // valid word would set nothing.
    for (engine::AdFill fill : {engine::AdFill::Fill, engine::AdFill::NoFill, engine::AdFill::Fail})
        if (*ads_opt && ads == engine::ad_fill_name(fill)) o.ads_fill = fill;
    o.dump = static_cast<bool>(*dump_opt);
    if (*script_opt) o.script = std::filesystem::path(script);
    if (*shot_opt) o.screenshot = std::filesystem::path(screenshot);
    if (*record_opt) o.record = std::filesystem::path(record);
    if (*replay_opt) o.replay = std::filesystem::path(replay);
    // The result can be ignored, as the validator has already accepted the same text. Without
    // --size the defaults in Options stand.
    if (*size_opt) parse_size(size, o.width, o.height);
    if (*levels_opt) parse_levels(levels, o.first_level, o.last_level);
    if (*seeds_opt) o.seeds = seeds;
    // fast and keep need no handling, being the defaults.
    o.real_speed = *speed_opt && speed == "real";
    if (*buy_opt && buy == "dearest") o.shopping = Shopping::Dearest;

    // The nullopt converts to the return type of parse_options, so each check below can report and
    // leave in one statement.
    const auto usage_error = [&](const std::string& message) {
        err << "morvath: " << message << "\ntry morvath --help\n";
        status = 2;
        return std::nullopt;
    };
    // windowed() and main settle autoplay before they look at any of these, so a combination let
    // through would silently lose the other option.
    if (o.autoplay &&
        (o.script || o.scene || o.frames || o.seconds || o.dump || o.screenshot || o.replay))
        return usage_error(
            "--autoplay plays from the menu to its last level: not with --script, --scene, "
            "--frames, --seconds, --dump, --screenshot or --replay");
    // o.record names one file, which holds a single run.
    if (o.record && o.seeds) return usage_error("--record records one run: not with --seeds");
    // A shared data directory would carry progress from one seed to the next.
    if (o.seeds && (o.real_speed || o.data_dir))
        return usage_error(
            "--seeds plays each seed headless from a fresh store: not with --speed real or "
            "--data-dir");
    if (o.real_speed && o.headless)
        return usage_error("--speed real plays in the window: not with --headless");
    // windowed() returns true for --window before it tests these, so they must be refused here.
    // --replay needs no mention: it excludes --script, which --window requires.
    if (o.window && (o.headless || o.frames || o.seconds || o.dump || o.screenshot))
        return usage_error(
            "--window plays a script in the window: not with --headless, "
            "--frames, --seconds, --dump or --screenshot");
    // Autoplay passes with --speed real and fails with fast, as windowed() decides.
    if (o.fps && !o.windowed())
        return usage_error(
            "--fps counts the frames a window presents: it needs the window "
            "(no --headless, --frames, --seconds, --dump, --screenshot, or a "
            "--script without --window)");
    // Also catches --record given alone, since nothing then makes the run headless.
    if (o.record && o.windowed())
        return usage_error(
            "--record records a headless run (--frames, --seconds, --script ...): the "
            "window's real clock is not recorded");
    // Catches --headless alone or with mere settings such as --seed. --dump counts as an end: with
    // no length given, the scene is printed after zero frames. --screenshot alone runs one frame.
    if (o.headless && !o.autoplay && !o.frames && !o.seconds && !o.script && !o.dump &&
        !o.screenshot && !o.replay)
        return usage_error(
            "a headless run needs an end: give --seconds S, --frames N or "
            "--script FILE");
    status = 0;
    return o;
}

}  // namespace app
