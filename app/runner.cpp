#include "app/runner.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/desktop.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/build.h"
#include "engine/platform/device.h"
#include "engine/platform/platform.h"
#include "engine/reflect/registry.h"
#include "engine/replay/input_recording.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_manager.h"
#include "engine/script/field_path.h"
#include "engine/script/script.h"
#include "engine/store/store.h"

namespace app {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void on_interrupt(int) { g_interrupted = 1; }

// With --screenshot: the last frame as a PNG; false (said why) when it cannot be made.
bool screenshot(const Options& o, engine::World& world) {
    std::string error;
    if (save_screenshot(world, *o.screenshot, error)) return true;
    std::cerr << "morvath: --screenshot: " << error << "\n";
    return false;
}

// With --record and --script: says which lines of the script act outside what a recording
// keeps, so that a replay cannot repeat them. A recording keeps the input, the ads, the
// foreground, direct loads and the frames (expectations change nothing), and takes the
// settings and the saved progress as they are before the first frame or load.
void warn_unrecorded_lines(const std::filesystem::path& file, bool started) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<engine::ScriptLine> lines;
    try {
        lines = engine::split_script(text);
    } catch (const engine::ScriptError&) {
        return;  // the script's own run reports it
    }
    const auto is = [](const engine::ScriptLine& line, std::initializer_list<const char*> names,
                       std::size_t word = 0) {
        for (const char* name : names)
            if (line.words.size() > word && line.words[word].text == name) return true;
        return false;
    };
    for (const engine::ScriptLine& line : lines) {
        const bool ads_player =
            is(line, {"ads"}) && is(line, {"watch", "close", "fail", "fill", "latency"}, 1);
        if (ads_player || is(line, {"touch", "key", "joystick", "press", "release", "click",
                                    "frames", "wait", "load", "app", "restart"})) {
            started = true;
            continue;
        }
        if (is(line, {"expect", "dump"})) continue;
        if (!started && is(line, {"store", "seed", "net", "language", "tz", "clock", "build"}))
            continue;
        std::cerr << "morvath: --record: " << file.string() << ":" << line.number << ": "
                  << line.text << ": acts outside what a recording keeps; a replay does not "
                  << "repeat it\n";
    }
}

// The end of a headless run: the application quits, then --dump prints the scene.
int finish(const Options& o, engine::World& world) {
    world.application_quit();
    if (!o.dump) return 0;
    if (o.dump_path.empty()) {
        std::cout << engine::dump_world(world).dump(2) << "\n";
    } else if (const engine::SceneObject* object = engine::find_object_path(world, o.dump_path)) {
        std::cout << engine::dump_object(*object).dump(2) << "\n";
    } else {
        std::cerr << "morvath: --dump: no object " << o.dump_path << "\n";
        return 2;
    }
    return 0;
}

int run_replay(const Options& o) {
    engine::InputRecording recording;
    try {
        recording = engine::read_recording_file(*o.replay);
    } catch (const engine::RecordingError& e) {
        std::cerr << "morvath: --replay: " << e.what() << "\n";
        return 2;
    }
    engine::prepare_replay(recording);
    const std::unique_ptr<engine::World> world = engine::make_replay_world(recording);
    engine::InputPlayer player(*world, recording);
    try {
        player.run();
    } catch (const engine::ContentError& e) {
        std::cerr << "error: " << e.what() << " (replaying " << o.replay->string() << ")\n";
        return 2;
    }
    int status = 0;
    for (const std::string& mismatch : player.mismatches())
        std::cerr << "morvath: --replay: " << mismatch << "\n";
    if (engine::state_hash(*world) != recording.state_hash) {
        std::cerr << "morvath: --replay: after " << recording.end_frame
                  << " frames the state differs from the recorded one\n";
        status = 1;
    } else {
        std::cerr << "morvath: replayed " << recording.end_frame
                  << " frames: the state is the recorded one, scene "
                  << engine::SceneManager::of(*world).active_scene_name() << "\n";
    }
    if (o.screenshot && !screenshot(o, *world)) return 3;
    const int finished = finish(o, *world);
    return finished ? finished : status;
}

}  // namespace

engine::InputRecorder* start_recording(const Options& o, engine::World& world) {
    return o.record ? &engine::InputRecorder::start(world) : nullptr;
}

bool finish_recording(const Options& o, engine::InputRecorder* recorder) {
    if (!recorder) return true;
    const std::string text = engine::write_recording(recorder->finish());
    std::ofstream out(*o.record, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (out) return true;
    std::cerr << "morvath: --record: cannot write " << o.record->string() << "\n";
    return false;
}

void load_start_scene(engine::SceneManager& scenes, const std::string& scene) {
    const bool by_index =
        !scene.empty() && scene.find_first_not_of("0123456789") == std::string::npos;
    if (by_index && scene.size() < 10) {
        scenes.load_now(std::stoi(scene));
        return;
    }
    const std::filesystem::path file = scenes.content().scene_file(scene);
    if (!std::filesystem::is_regular_file(file)) {
        // A misspelt name: say which ones there are.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
            if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
        std::sort(names.begin(), names.end());
        std::string list;
        for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
        throw engine::ContentError(file.string(), "",
                                   "expected an existing scene (there are " + list + ")");
    }
    scenes.load_now(scene);
}

void apply_settings(const Options& o) {
    // The ads facade switches the log off in a release build.
    if (o.release) engine::build::set_debug_build(false);
    // Debug lines are for whoever asks for them; warnings and errors are always shown.
    if (!o.log)
        engine::log::set_sink([](const engine::LogLine& line) {
            if (line.level == engine::LogLevel::Warning)
                std::cerr << "warning: " << line.text << "\n";
            else if (line.level == engine::LogLevel::Error)
                std::cerr << "error: " << line.text << "\n";
        });
    if (o.content_dir) engine::Content::set_default_root(*o.content_dir);
    engine::Device& device = engine::Device::current();
    device.network_reachable = !o.offline;
    if (o.language) device.language = *o.language;
    if (o.time_zone_hours) device.time_zone_hours = *o.time_zone_hours;
    // A script keeps progress in memory unless told where, so that its `store clear` cannot
    // touch the player's own progress; a replay's starts from the recording's, in memory; the
    // autoplay starts from a fresh store.
    if (o.data_dir)
        engine::Store::install(engine::Store::open(*o.data_dir));
    else if (!o.script && !o.replay && !o.autoplay)
        engine::Store::install(engine::Store::open(engine::Store::default_directory()));
    // The SDKs' reports and reminders live next to the progress (in memory with it).
    engine::Platform& platform = engine::Platform::current();
    if (!engine::Store::current().in_memory_only())
        platform.set_data_directory(engine::Store::current().file().parent_path());
    if (o.ads_fill)
        for (engine::AdKind kind :
             {engine::AdKind::Banner, engine::AdKind::Interstitial, engine::AdKind::RewardedVideo})
            platform.ads.set_fill(kind, *o.ads_fill);
    if (o.ads_fill) platform.app_open_ads.fill = *o.ads_fill;
}

int run_headless(const Options& o) {
    if (o.replay) return run_replay(o);
    engine::World world(std::make_unique<engine::VirtualClock>(), o.seed);
    engine::SceneManager& scenes = engine::SceneManager::of(world);
    if (o.screenshot) world.set_screen_size(o.width, o.height);
    engine::InputRecorder* recorder = start_recording(o, world);
    try {
        if (o.script) {
            if (o.record) warn_unrecorded_lines(*o.script, o.scene.has_value());
            if (o.scene) load_start_scene(scenes, *o.scene);
            engine::ScriptRunner runner(world, std::cout, std::cerr);
            const int status = runner.run_file(*o.script);
            if (o.screenshot && !screenshot(o, world)) return 3;
            if (!finish_recording(o, recorder)) return 2;
            // A script's run ends where its last line leaves it, unless a dump is asked for.
            const int finished = o.dump ? finish(o, world) : 0;
            return finished ? finished : status;
        }
        load_start_scene(scenes, o.scene.value_or("0"));
        // A long run ends early on Ctrl-C, or when the game asks the device to quit.
        std::signal(SIGINT, on_interrupt);
        std::signal(SIGTERM, on_interrupt);
        const long long frames = o.frames ? *o.frames
                                 : o.seconds
                                     ? std::llround(*o.seconds * world.time().target_frame_rate())
                                 : o.screenshot ? 1
                                                : 0;
        for (long long i = 0;
             i < frames && !g_interrupted && !engine::Device::current().quit_requested; ++i)
            world.step();
        if (o.screenshot && !screenshot(o, world)) return 3;
        if (!finish_recording(o, recorder)) return 2;
        if (const int status = finish(o, world)) return status;
        std::cerr << "morvath: ran " << world.time().frame_count() << " frames headless, scene "
                  << scenes.active_scene_name() << "\n";
        return 0;
    } catch (const engine::ContentError& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 2;
    }
}

}  // namespace app
