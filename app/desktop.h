#pragma once
// The desktop front end: the game in a window, at the target frame rate, with sound; and
// screenshots of a world's current frame.
#include <filesystem>
#include <string>

#include "app/options.h"
#include "engine/core/world.h"

namespace app {

// Runs the game in a window of the options' size (resizable) on the real clock until the
// player quits: closes the window, or presses Escape in the menu (build index 0). Keys press
// the on-screen controls bound in the content's input/bindings.json. Without a display it
// says so and runs headless instead. The exit status is run_headless's, or 3 when OpenGL
// cannot draw.
int run_windowed(const Options& options);

// Draws the world as it is now, at its screen size, into a PNG file. False, with the reason
// in `error`, when there is no display or the file cannot be written.
bool save_screenshot(engine::World& world, const std::filesystem::path& file, std::string& error);

}  // namespace app
