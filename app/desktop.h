#pragma once
// The desktop front end: the game in a window at the target frame rate with sound, a script
// played in the window, and screenshots of a world's current frame.
#include <filesystem>
#include <string>

#include "app/options.h"
#include "engine/core/world.h"

namespace app {

// Runs the game in a window of the options' size (resizable) on the real clock until the
// player quits: closes the window, presses Escape in the menu (build index 0), or the game
// asks the device to quit. With --script and --window it plays the script instead, at real
// time, and ends with it (closing the window ends it early, with status 1). Keys press the
// on-screen controls bound in the content's input/bindings.json. With --fps it prints the
// presented frames per second every second and the median at the end.
// Without a display it says so, with a hint, and returns 2; 3 when OpenGL cannot draw; else
// the script's status, or 0.
int run_windowed(const Options& options);

// Draws the world as it is now, at its screen size, into a PNG file. False, with the reason
// in `error`, when there is no display or the file cannot be written.
bool save_screenshot(engine::World& world, const std::filesystem::path& file, std::string& error);

}  // namespace app
