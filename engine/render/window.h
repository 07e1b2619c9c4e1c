#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context, and its events in
// engine terms (positions in drawable pixels, origin at the bottom left; key names in lower
// case, "w", "space", "escape").
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowOptions {
    std::string title = "Morvath";
    int width = 540;
    int height = 960;
    bool visible = true;
    bool vsync = true;
};

struct WindowEvent {
    enum class Kind {
        Quit,
        Resized,
        Minimized,
        Restored,
        MouseDown,  // left button
        MouseUp,
        MouseMove,
        FingerDown,
        FingerMove,
        FingerUp,
        KeyDown,  // not repeated while held
        KeyUp,
    };
    Kind kind = Kind::Quit;
    Vec2 position{0.0f};
    std::int64_t finger = 0;
    std::string key;
};

class Window {
  public:
    // nullptr, with the reason in `error`, when there is no display or no usable OpenGL.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Size of the drawing surface in pixels (larger than the window's on a high-density one).
    int drawable_width() const;
    int drawable_height() const;

    // The next pending event; false when there is none. Each raw event goes first to the
    // observer, if one is set; an event it takes is not translated.
    bool poll(WindowEvent& event);
    void set_observer(std::function<bool(const ::SDL_Event&)> observer) {
        observer_ = std::move(observer);
    }
    void swap();

    // For libraries that draw into the window themselves (the developer overlays).
    SDL_Window* sdl_window() const { return window_; }
    void* gl_context() const { return context_; }

  private:
    Window(SDL_Window* window, void* context);
    bool translate(const ::SDL_Event& in, WindowEvent& out) const;
    Vec2 window_to_pixels(float x, float y) const;

    SDL_Window* window_;
    void* context_;
    std::function<bool(const ::SDL_Event&)> observer_;
};

}  // namespace engine
