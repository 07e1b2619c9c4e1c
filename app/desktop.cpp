#include "app/desktop.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include "app/runner.h"
#include "engine/audio/audio_system.h"
#include "engine/platform/device.h"
#include "engine/render/desktop_input.h"
#include "engine/render/renderer.h"
#include "engine/render/sdl_audio_backend.h"
#include "engine/render/window.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_manager.h"

namespace app {

using engine::WindowEvent;

namespace {

engine::KeyBindings load_bindings() {
    const std::filesystem::path file = engine::Content::default_root() / "input" / "bindings.json";
    try {
        return engine::KeyBindings::load(file.string());
    } catch (const engine::ContentError& e) {
        std::cerr << "morvath: keys are not bound: " << e.what() << "\n";
        return {};
    }
}

bool in_menu(engine::World& world) {
    const engine::SceneManager* scenes = world.subsystem<engine::SceneManager>();
    return !scenes || scenes->active_build_index() <= 0;
}

// Sleeps until the next frame is due at the target frame rate; a frame that ran late moves
// the schedule instead of being caught up with a burst of frames.
class FramePacer {
  public:
    void wait(int frame_rate) {
        using namespace std::chrono;
        const auto period =
            duration_cast<steady_clock::duration>(duration<double>(1.0 / frame_rate));
        const auto now = steady_clock::now();
        next_ = started_ && now <= next_ + period ? next_ + period : now + period;
        started_ = true;
        std::this_thread::sleep_until(next_);
    }

  private:
    std::chrono::steady_clock::time_point next_{};
    bool started_ = false;
};

void run_loop(engine::World& world, engine::Window& window, engine::Renderer& renderer) {
    engine::DesktopInput input(world, load_bindings());
    FramePacer pacer;
    bool minimized = false;
    while (true) {
        bool quit = false;
        for (WindowEvent event; window.poll(event);) {
            switch (event.kind) {
                case WindowEvent::Kind::Quit:
                    quit = true;
                    break;
                case WindowEvent::Kind::Resized:
                    world.set_screen_size(window.drawable_width(), window.drawable_height());
                    break;
                case WindowEvent::Kind::Minimized:
                    // Like a phone app sent to the background: paused, and not run.
                    minimized = true;
                    world.application_pause(true);
                    break;
                case WindowEvent::Kind::Restored:
                    if (minimized) world.application_pause(false);
                    minimized = false;
                    break;
                case WindowEvent::Kind::KeyDown:
                    if (event.key == "escape" && in_menu(world)) quit = true;
                    input.handle(event);
                    break;
                default:
                    input.handle(event);
                    break;
            }
        }
        // The menu's quit button asks the device to quit.
        if (quit || engine::Device::current().quit_requested) return;
        if (!minimized) {
            input.update();
            world.step();
            renderer.draw(world, window.drawable_width(), window.drawable_height());
            window.swap();
        }
        pacer.wait(world.time().target_frame_rate());
    }
}

}  // namespace

int run_windowed(const Options& options) {
    std::string error;
    engine::WindowOptions window_options;
    window_options.width = options.width;
    window_options.height = options.height;
    std::unique_ptr<engine::Window> window = engine::Window::open(window_options, error);
    if (!window) {
        std::cerr << "morvath: " << error << "; running headless\n";
        return run_headless(options);
    }
    std::unique_ptr<engine::Renderer> renderer = engine::Renderer::create(error);
    if (!renderer) {
        std::cerr << "morvath: cannot draw: " << error << "\n";
        return 3;
    }
    engine::World world(std::make_unique<engine::RealClock>(), options.seed);
    if (auto mixer = engine::SdlAudioBackend::open(error))
        engine::AudioSystem::of(world).set_backend(std::move(mixer));
    else
        std::cerr << "morvath: " << error << "; playing without sound\n";
    world.set_screen_size(window->drawable_width(), window->drawable_height());
    try {
        load_start_scene(engine::SceneManager::of(world), options.scene.value_or("0"));
        run_loop(world, *window, *renderer);
        world.application_quit();
    } catch (const engine::ContentError& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 2;
    }
    return 0;
}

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
    if (!picture) {
        error = "cannot draw a picture of " + std::to_string(world.screen_width()) + "x" +
                std::to_string(world.screen_height()) + " pixels";
        return false;
    }
    return engine::save_png(*picture, file.string(), error);
}

}  // namespace app
