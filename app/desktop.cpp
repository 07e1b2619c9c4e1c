/*
 * Runs a world in a window: run_windowed opens the window and the renderer, then a script, the bot
 * or a plain loop steps the world. The window's work hangs on those steps, as DesktopFrames runs
 * in the render phase: it draws, presents, waits and only then polls events, which become the next
 * step's input. Closing the window sets a flag that the bot's callback and the plain loop ask for;
 * under a script it is thrown as an exception instead. save_screenshot draws a single picture
 * through a hidden window of its own.
 */
#include "app/desktop.h"

#include <SDL.h>

#include <iostream>
#include <memory>
#include <thread>

#include "app/autoplay.h"
#include "app/frame_pacer.h"
#include "app/runner.h"
#include "engine/audio/audio_system.h"
#include "engine/platform/device.h"
#include "engine/platform/platform.h"
#include "engine/reflect/registry.h"
#include "engine/render/desktop_input.h"
#include "engine/render/dev_overlay.h"
#include "engine/render/renderer.h"
#include "engine/render/sdl_audio_backend.h"
#include "engine/render/window.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_manager.h"
#include "engine/script/script.h"
#include "engine/store/store.h"

namespace app {

using engine::WindowEvent;

namespace {

// Bindings that can't be loaded don't stop the game: the reason is printed and play goes on with
// an empty set.
engine::KeyBindings load_bindings() {
    const std::filesystem::path file = engine::Content::default_root() / "input" / "bindings.json";
    try {
        return engine::KeyBindings::load(file.string());
    } catch (const engine::ContentError& e) {
        std::cerr << "morvath: keys are not bound: " << e.what() << "\n";
        return {};
    }
}

// A world without a scene manager, or with a build index below 0, counts as the menu too, so
// Escape can quit before a scene is loaded.
bool in_menu(engine::World& world) {
    const engine::SceneManager* scenes = world.subsystem<engine::SceneManager>();
    return !scenes || scenes->active_build_index() <= 0;
}

// The window was closed while a script played in it.
struct WindowClosed {};

// The window's side of every frame, run by the world once it has updated: draws and presents
// the frame (with the developer overlays, F1 and F3), waits on the clock for the rest of its
// period, then takes the window's events as the next frame's input. A minimized window is like a
// phone app in the background: paused, and the world waits here until it comes back.
class DesktopFrames final : public engine::Subsystem {
  public:
    DesktopFrames(engine::World& world, engine::Window& window, engine::Renderer& renderer,
                  FrameMeter* meter, bool in_script)
        : window_(window),
          renderer_(renderer),
          input_(world, load_bindings()),
          meter_(meter),
          in_script_(in_script) {
        std::string error;
        // The overlay is optional. If it can't be opened, the pointer stays null, and run tests it
        // before each use.
        overlay_ = engine::DevOverlay::open(window, error);
        if (overlay_) {
            window.set_observer([this](const SDL_Event& event) { return overlay_->take(event); });
            world.set_phase_timer(engine::World::monotonic_seconds);  // the overlay's phase times
        } else
            std::cerr << "morvath: " << error << "\n";
        frame_start_ = SteadyClock::now();
        pacer_.begin(frame_start_);
    }
    // The observer captures this object, so it has to be removed before the object goes. The
    // window must still exist here: run_windowed declares it before the world, so the world and
    // its subsystems are destroyed first.
    ~DesktopFrames() override { window_.set_observer(nullptr); }

    bool quit() const { return quit_; }

    engine::Phase phase() const override { return engine::Phase::Render; }

    void run(engine::World& world) override {
        using Seconds = std::chrono::duration<float>;
        const auto updated = SteadyClock::now();
        if (overlay_) {
            // The world's times of the frame before, whose render parts are measured.
            for (std::size_t phase = 0; phase < engine::kPhaseCount; ++phase)
                last_parts_.phases[phase] =
                    static_cast<float>(world.phase_seconds(static_cast<engine::Phase>(phase)));
            // The draw, present and wait times are stored at the end of run, so the first frame
            // has none to go with its phases. From the second on, the phase times read above and
            // the stored parts describe the same earlier frame.
            if (world.time().frame_count() > 1) overlay_->record(last_parts_);
        }
        renderer_.draw(world, window_.drawable_width(), window_.drawable_height());
        if (overlay_) overlay_->draw(world);
        const auto drawn = SteadyClock::now();
        window_.swap();
        const auto presented = SteadyClock::now();
        // frame_start_ was taken after the previous frame's wait and events, so this time covers
        // the frame's work and its swap but not the wait for its slot.
        if (meter_)
            meter_->presented(presented,
                              std::chrono::duration<double>(presented - frame_start_).count(),
                              renderer_.draw_calls());
        // Waiting before the events are polled, not after, keeps the input fresh: what the player
        // does during the wait still reaches the next frame.
        std::this_thread::sleep_until(
            pacer_.next_frame(presented, world.time().target_frame_rate()));
        last_parts_.draw = Seconds(drawn - updated).count();
        last_parts_.present = Seconds(presented - drawn).count();
        last_parts_.wait = Seconds(SteadyClock::now() - presented).count();
        take_events(world);
        // Staying in this loop holds up the world's step, so no game frame runs while minimized.
        // Events are still polled about every 50 ms, as they are what ends the loop: a restore, or
        // a quit if the window is closed while minimized.
        while (minimized_ && !quit_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            take_events(world);
        }
        // Leaves the world's step and the running script at once; run_windowed catches it and
        // turns it into status 1.
        if (quit_ && in_script_) throw WindowClosed{};
        input_.update();
        frame_start_ = SteadyClock::now();
        // After a long gap, such as a spell minimized, the schedule starts again from now instead
        // of from a slot long past. The 100 ms include the pacer's own wait, which at 60 frames
        // per second is at most about 17 ms.
        if (minimized_ || frame_start_ - presented > std::chrono::milliseconds(100))
            pacer_.begin(frame_start_);
    }

  private:
    void take_events(engine::World& world) {
        for (WindowEvent event; window_.poll(event);) {
            switch (event.kind) {
                case WindowEvent::Kind::Quit:
                    quit_ = true;
                    break;
                case WindowEvent::Kind::Resized:
                    // The world keeps its own screen size, so it has to be told; the renderer is
                    // given the drawable size anew in each run.
                    world.set_screen_size(window_.drawable_width(), window_.drawable_height());
                    break;
                case WindowEvent::Kind::Minimized:
                    minimized_ = true;
                    engine::Platform::current().set_foreground(world, false);
                    break;
                case WindowEvent::Kind::Restored:
                    // A restore can also arrive for a window that was not minimized, for example
                    // one that was maximized. Only a real return from the background is passed on
                    // to the platform.
                    if (minimized_) engine::Platform::current().set_foreground(world, true);
                    minimized_ = false;
                    break;
                case WindowEvent::Kind::KeyDown:
                    // Escape quits from the menu only, and not during a script. In each case the
                    // key still goes to the input layer, where it may be bound to a control.
                    if (event.key == "escape" && in_menu(world) && !in_script_) quit_ = true;
                    input_.handle(event);
                    break;
                default:
                    input_.handle(event);
                    break;
            }
        }
    }

    engine::Window& window_;
    engine::Renderer& renderer_;
    engine::DesktopInput input_;
    FramePacer pacer_;
    FrameMeter* meter_;
    bool in_script_;
    bool quit_ = false;
    bool minimized_ = false;
    SteadyClock::time_point frame_start_{};
    std::unique_ptr<engine::DevOverlay> overlay_;
    engine::FrameParts last_parts_;
};

// In the window a script's `wait S` runs frames until S seconds of the real clock have
// passed, so that it plays at the speed it would be played.
void wait_on_the_real_clock() {
    const engine::ScriptCommand* built_in = engine::find_script_command("wait");
    if (!built_in) return;
    // Works on a copy of the built-in command, so that everything but its run function stays as it
    // was.
    engine::ScriptCommand command = *built_in;
    command.run = [](engine::ScriptContext& script, const engine::ScriptArgs& args) {
        engine::World& world = script.world();
        // Unscaled time isn't slowed or stopped by the game's time scale, so the wait also ends in
        // a paused game. At 12.0, `wait 1.5` steps until the time is 13.5 or later; whole frames
        // are run, so it may overshoot by part of one. `wait 0` runs no frame.
        const double end = world.time().unscaled_time() + engine::script_number(script, args[0]);
        while (world.time().unscaled_time() < end) world.step();
    };
    engine::register_script_command("wait", std::move(command));
}

void print_no_display(const std::string& error) {
    std::cerr << "morvath: " << error << "\n"
              << "  to play in a virtual display: xvfb-run -a morvath ...\n"
              << "  to run without a window: morvath --headless --seconds S (or --script FILE)\n";
}

}  // namespace

int run_windowed(const Options& options) {
    std::string error;
    engine::WindowOptions window_options;
    window_options.width = options.width;
    window_options.height = options.height;
    // Paced on the clock: a swap that also waited for the display would halve the rate of a
    // frame that misses it.
    window_options.vsync = false;
    std::unique_ptr<engine::Window> window = engine::Window::open(window_options, error);
    if (!window) {
        print_no_display(error);
        return 2;
    }
    // Created after the window, since drawing needs the window's OpenGL context.
    std::unique_ptr<engine::Renderer> renderer = engine::Renderer::create(error);
    if (!renderer) {
        std::cerr << "morvath: cannot draw: " << error << "\n";
        return 3;
    }
    engine::World world(std::make_unique<engine::RealClock>(), options.seed);
    // Missing sound is not fatal: the reason is printed and the game runs without this backend.
    if (auto mixer = engine::SdlAudioBackend::open(error))
        engine::AudioSystem::of(world).set_backend(std::move(mixer));
    else
        std::cerr << "morvath: sound is off: " << error << "\n";
    world.set_screen_size(window->drawable_width(), window->drawable_height());
    FrameMeter meter(options.fps ? &std::cout : nullptr);
    int status = 0;
    try {
        if (options.script) {
            if (options.scene) load_start_scene(engine::SceneManager::of(world), *options.scene);
            world.add_subsystem<DesktopFrames>(world, *window, *renderer, &meter, true);
            // Has to come before run_file, so that the script's waits find the replaced command.
            wait_on_the_real_clock();
            engine::ScriptRunner runner(world, std::cout, std::cerr);
            status = runner.run_file(*options.script);
        } else if (options.autoplay) {
            // The bot plays in the window at real speed, from a fresh store unless --data-dir.
            if (!options.data_dir) engine::Store::install(engine::Store::in_memory());
            auto& frames =
                world.add_subsystem<DesktopFrames>(world, *window, *renderer, &meter, false);
            // The callback lets the bot go on until the window is closed. Its reference to frames
            // stays valid because the world owns the subsystem and outlives this call.
            status = report_autoplay(std::cout,
                                     play_autoplay(
                                         world, options.first_level, options.last_level,
                                         [&frames] { return !frames.quit(); }, options.shopping));
            world.application_quit();
        } else {
            // Without a scene option the game starts at build index 0, the menu.
            load_start_scene(engine::SceneManager::of(world), options.scene.value_or("0"));
            auto& frames =
                world.add_subsystem<DesktopFrames>(world, *window, *renderer, &meter, false);
            while (!frames.quit() && !engine::Device::current().quit_requested) world.step();
            world.application_quit();
        }
    } catch (const WindowClosed&) {
        std::cerr << "morvath: the window was closed before the script ended\n";
        status = 1;
    } catch (const engine::ContentError& e) {
        std::cerr << "error: " << e.what() << "\n";
        status = 2;
    }
    // Reached after the caught errors as well, so a run that was cut short still gets its summary.
    meter.summary();
    return status;
}

// The hidden window is there to give the renderer a context to draw with, which is why a display
// is needed even though nothing is shown. It takes the world's screen size, so the picture has the
// layout the world currently uses.
bool save_screenshot(engine::World& world, const std::filesystem::path& file, std::string& error) {
    engine::WindowOptions options;
    options.visible = false;
    options.width = world.screen_width();
    options.height = world.screen_height();
    std::unique_ptr<engine::Window> window = engine::Window::open(options, error);
    if (!window) return false;
    std::unique_ptr<engine::Renderer> renderer = engine::Renderer::create(error);
    if (!renderer) return false;
    const std::optional<engine::Bitmap> picture = renderer->capture(world);
    // Unlike the calls above, capture takes no error string, so the reason is put together here
    // from the size asked for.
    if (!picture) {
        error = "cannot draw a picture of " + std::to_string(world.screen_width()) + "x" +
                std::to_string(world.screen_height()) + " pixels";
        return false;
    }
    return engine::save_png(*picture, file.string(), error);
}

}  // namespace app
