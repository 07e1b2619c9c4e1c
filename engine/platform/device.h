#pragma once
// Device settings that the command line and scripts override: network reachability, the
// system language, the time zone and the clock. The device services read them; unset ones
// fall back to what the machine says. Vibration and URL requests are recorded, for tests and
// scripts.
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// The system languages a device reports.
enum class SystemLanguage {
    Unknown,
    English,
    Russian,
    Korean,
    Japanese,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    Spanish,
    Thai,
    German,
    Portuguese,
    Italian,
    Indonesian,
    Turkish,
    Vietnamese,
    French,
    Hindi,
};
const char* system_language_name(SystemLanguage language);
// "en", "vi", "zh-Hans" ...; anything else is Unknown.
SystemLanguage system_language_of_code(std::string_view code);

// A local date and time, to the second.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    // "2026-12-24 08:00:00"
    std::string text() const;
    bool operator==(const LocalDateTime&) const = default;
};

struct Device {
    bool network_reachable = true;
    std::optional<std::string> language;   // a language code, "en", "vi", ...
    std::optional<float> time_zone_hours;  // offset from UTC
    // The moment (UTC seconds since 1970) at which the world's real time was 0; unset: taken
    // from the machine's clock on first use.
    std::optional<std::int64_t> clock_origin_utc;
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

    SystemLanguage system_language() const;
    // The current offset from UTC in hours (the machine's when not set).
    float utc_offset_hours() const;
    // Now, UTC seconds since 1970: the clock's origin plus the running world's real time.
    std::int64_t utc_now();
    LocalDateTime local_now();
    // Sets the clock so that it reads `local` now, in the current time zone.
    void set_local_now(const LocalDateTime& local);

    static LocalDateTime to_local(std::int64_t utc_seconds, float offset_hours);
    static std::int64_t from_local(const LocalDateTime& local, float offset_hours);
    // "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS"; nothing for anything else.
    static std::optional<LocalDateTime> parse_local(std::string_view text);

    // The settings of this process.
    static Device& current();

    void quit() { quit_requested = true; }
};

}  // namespace engine
