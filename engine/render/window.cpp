/*
 * Opens an SDL window with an OpenGL context and turns SDL's event queue into WindowEvents.
 * Window::open() builds up in steps (video subsystem, window, context, GL functions); a step that
 * fails undoes the earlier ones, so a Window object exists only when they have all worked. The
 * destructor gives the same three SDL resources back in reverse order. poll() takes raw events off
 * the queue, offers them to the observer and passes the rest to translate(), which brings mouse
 * and finger positions into drawable pixels with y pointing up.
 */
#include "engine/render/window.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/render/gl.h"
#include "engine/render/quiet_stderr.h"

namespace engine {

namespace {

// SDL names keys like "Space" and "W"; lower case makes them "space" and "w". A key SDL has no
// name for gives an empty string. The lambda takes unsigned char because std::tolower is undefined
// for negative values.
std::string key_name(SDL_Keycode code) {
    std::string name = SDL_GetKeyName(code);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
    // A touch screen reports fingers once, as fingers, not also as a mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Declared outside the block so that the result outlives QuietStderr, whose lifetime covers
    // the init call alone.
    int init = 0;
    {
        const QuietStderr quiet;  // the drivers SDL tries may complain of what is missing
        init = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (init != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // Without a window system SDL falls back to drivers that show nothing.
    const std::string driver = SDL_GetCurrentVideoDriver();
    // Initialisation succeeds with these drivers, so they have to be caught by name. From here on
    // each early return must also quit the subsystem.
    if (driver == "offscreen" || driver == "dummy") {
        error = "no display (no X server or Wayland compositor to show a window on)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // These have to be set before the window is created, since its pixel format is chosen from
    // them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.width, options.height, flags);
    // The error text is read before the cleanup, whose SDL calls could replace it.
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Makes GLEW look up entry points even when its extension check does not find them, as can
    // happen in a core profile. glewInit() needs a current context, which SDL_GL_CreateContext()
    // has just made.
    glewExperimental = GL_TRUE;
    const GLenum glew = glewInit();
    // GLEW may stumble over the first call in a core profile; the error flag it leaves is
    // not ours.
    glGetError();
    if (glew != GLEW_OK) {
        error = glew == GLEW_ERROR_NO_GLX_DISPLAY
                    ? std::string("no display: OpenGL needs an X server")
                    : std::string("cannot load OpenGL functions: ") +
                          reinterpret_cast<const char*>(glewGetErrorString(glew));
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Where the driver cannot wait for the display, the front end paces frames itself.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<Window>(new Window(window, context));
}

Window::Window(SDL_Window* window, void* context) : window_(window), context_(context) {}

Window::~Window() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::drawable_width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::drawable_height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

// Mouse events come in window units from the top left. With a 540x960 window on a 1080x1920
// surface both scales are 2, so (100, 200) becomes (200, 1920 - 400) = (200, 1520). The std::max
// keeps a window of size 0 from dividing by zero.
Vec2 Window::window_to_pixels(float x, float y) const {
    int window_w = 1, window_h = 1;
    SDL_GetWindowSize(window_, &window_w, &window_h);
    const float sx =
        static_cast<float>(drawable_width()) / static_cast<float>(std::max(window_w, 1));
    const float sy =
        static_cast<float>(drawable_height()) / static_cast<float>(std::max(window_h, 1));
    return {x * sx, static_cast<float>(drawable_height()) - y * sy};
}

// Events that the observer takes or translate() refuses are skipped within the loop, so false
// means that the queue is empty. Read `event` only after true: a refused event has reset it.
bool Window::poll(WindowEvent& event) {
    SDL_Event in;
    while (SDL_PollEvent(&in))
        if (!(observer_ && observer_(in)) && translate(in, event)) return true;
    return false;
}

bool Window::translate(const SDL_Event& in, WindowEvent& out) const {
    using Kind = WindowEvent::Kind;
    out = WindowEvent{};
    switch (in.type) {
        case SDL_QUIT:
            out.kind = Kind::Quit;
            return true;
        case SDL_WINDOWEVENT:
            switch (in.window.event) {
                // SDL sends this for size changes made by the program as well as by the user.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    out.kind = Kind::Resized;
                    return true;
                case SDL_WINDOWEVENT_MINIMIZED:
                    out.kind = Kind::Minimized;
                    return true;
                case SDL_WINDOWEVENT_RESTORED:
                    out.kind = Kind::Restored;
                    return true;
                default:
                    return false;
            }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (in.button.button != SDL_BUTTON_LEFT || in.button.which == SDL_TOUCH_MOUSEID)
                return false;
            out.kind = in.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseDown : Kind::MouseUp;
            out.position =
                window_to_pixels(static_cast<float>(in.button.x), static_cast<float>(in.button.y));
            return true;
        case SDL_MOUSEMOTION:
            if (in.motion.which == SDL_TOUCH_MOUSEID) return false;
            out.kind = Kind::MouseMove;
            out.position =
                window_to_pixels(static_cast<float>(in.motion.x), static_cast<float>(in.motion.y));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        // Finger positions are already fractions, so window_to_pixels() is not used: y = 0.25 on a
        // surface 1920 high gives 0.75 * 1920 = 1440.
        case SDL_FINGERUP: {
            out.kind = in.type == SDL_FINGERDOWN ? Kind::FingerDown
                       : in.type == SDL_FINGERUP ? Kind::FingerUp
                                                 : Kind::FingerMove;
            out.finger = static_cast<std::int64_t>(in.tfinger.fingerId);
            // Finger positions are fractions of the window, from its top left.
            out.position = {in.tfinger.x * static_cast<float>(drawable_width()),
                            (1.0f - in.tfinger.y) * static_cast<float>(drawable_height())};
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (in.key.repeat) return false;
            out.kind = in.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp;
            out.key = key_name(in.key.keysym.sym);
            return true;
        default:
            return false;
    }
}

}  // namespace engine
