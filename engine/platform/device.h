#pragma once
// Device settings that the command line and scripts override: network reachability, the
// system language and the time zone. The device services read them; unset ones fall back to
// what the machine says. Vibration and URL requests are recorded, for tests and scripts.
#include <optional>
#include <string>

namespace engine {

struct Device {
    bool network_reachable = true;
    std::optional<std::string> language;   // a language code, "en", "vi", ...
    std::optional<float> time_zone_hours;  // offset from UTC
    // The last vibration asked for, in milliseconds (0: none yet); there is no motor here.
    int last_vibration_ms = 0;
    // Set once the game asks to quit (the menu's quit button); the desktop and headless loops
    // then end.
    bool quit_requested = false;

    // The last address asked to be opened (empty: none yet); the desktop has no browser to
    // hand it to, so it is written to the log.
    std::string last_opened_url;

    void vibrate(int milliseconds) { last_vibration_ms = milliseconds; }
    void open_url(const std::string& url);

    // The settings of this process.
    static Device& current();

    void quit() { quit_requested = true; }
};

}  // namespace engine
