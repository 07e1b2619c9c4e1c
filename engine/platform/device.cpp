/*
 * Describes the machine to the game, with overrides that win over the environment: language over
 * LANG, time_zone_hours over the system's zone. Its clock is a UTC origin plus the world's
 * unscaled time, so once the origin is fixed it advances with the world and not with the wall
 * clock. Local times pass through to_local and from_local, which are inverses for valid dates at
 * the same offset.
 */
#include "engine/platform/device.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {

constexpr std::pair<std::string_view, SystemLanguage> kLanguageCodes[] = {
    {"en", SystemLanguage::English},
    {"ru", SystemLanguage::Russian},
    {"ko", SystemLanguage::Korean},
    {"ja", SystemLanguage::Japanese},
    {"zh", SystemLanguage::Chinese},
    {"zh-Hans", SystemLanguage::ChineseSimplified},
    {"zh-Hant", SystemLanguage::ChineseTraditional},
    {"es", SystemLanguage::Spanish},
    {"th", SystemLanguage::Thai},
    {"de", SystemLanguage::German},
    {"pt", SystemLanguage::Portuguese},
    {"it", SystemLanguage::Italian},
    {"id", SystemLanguage::Indonesian},
    {"tr", SystemLanguage::Turkish},
    {"vi", SystemLanguage::Vietnamese},
    {"fr", SystemLanguage::French},
    {"hi", SystemLanguage::Hindi},
};

}  // namespace

const char* system_language_name(SystemLanguage language) {
    // Indexed by the enumerator's value, so the names must keep the order of SystemLanguage.
    static constexpr const char* kNames[] = {"Unknown",
                                             "English",
                                             "Russian",
                                             "Korean",
                                             "Japanese",
                                             "Chinese",
                                             "ChineseSimplified",
                                             "ChineseTraditional",
                                             "Spanish",
                                             "Thai",
                                             "German",
                                             "Portuguese",
                                             "Italian",
                                             "Indonesian",
                                             "Turkish",
                                             "Vietnamese",
                                             "French",
                                             "Hindi"};
    return kNames[static_cast<int>(language)];
}

// The match is exact and case-sensitive: "zh-Hans" is found, while "EN" or "en-US" gives Unknown.
SystemLanguage system_language_of_code(std::string_view code) {
    for (const auto& [c, language] : kLanguageCodes)
        if (c == code) return language;
    return SystemLanguage::Unknown;
}

std::string LocalDateTime::text() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour,
                  minute, second);
    return buffer;
}

SystemLanguage Device::system_language() const {
    // An override with an unlisted code gives Unknown; it does not fall back to LANG.
    if (language) return system_language_of_code(*language);
    // The machine's: LANG=vi_VN.UTF-8 reads as "vi".
    const char* lang = std::getenv("LANG");
    if (!lang) return SystemLanguage::Unknown;
    const std::string_view text(lang);
    // Cuts at whichever separator comes first. A missing one gives npos, the largest value, so
    // "C.UTF-8" becomes "C" and a plain "en" stays whole.
    return system_language_of_code(text.substr(0, std::min(text.find('_'), text.find('.'))));
}

float Device::utc_offset_hours() const {
    if (time_zone_hours) return *time_zone_hours;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds east of UTC, with daylight saving included when in force: 19800
    // gives 5.5.
    return static_cast<float>(local.tm_gmtoff) / 3600.0f;
}

std::int64_t Device::utc_now() {
    double elapsed = 0.0;
    if (const World* world = World::current()) elapsed = world->time().unscaled_time();
    // The first call fixes the origin, set back by the time already elapsed so that it isn't
    // counted twice. At system time 1000 with 12.7 s elapsed, the origin is 988 and the result 988
    // + 12 = 1000.
    if (!clock_origin_utc)
        clock_origin_utc =
            static_cast<std::int64_t>(std::time(nullptr)) - static_cast<std::int64_t>(elapsed);
    return *clock_origin_utc + static_cast<std::int64_t>(std::floor(elapsed));
}

LocalDateTime Device::local_now() { return to_local(utc_now(), utc_offset_hours()); }

void Device::set_local_now(const LocalDateTime& local) {
    double elapsed = 0.0;
    if (const World* world = World::current()) elapsed = world->time().unscaled_time();
    // Takes off the elapsed seconds that utc_now will add back, so local_now returns the given
    // time right away.
    clock_origin_utc =
        from_local(local, utc_offset_hours()) - static_cast<std::int64_t>(std::floor(elapsed));
}

LocalDateTime Device::to_local(std::int64_t utc_seconds, float offset_hours) {
    using namespace std::chrono;
    // Rounded to whole seconds, so a fractional offset held as a float doesn't lose one by
    // truncation.
    const std::int64_t local =
        utc_seconds + static_cast<std::int64_t>(std::lround(offset_hours * 3600.0f));
    const sys_seconds moment{seconds(local)};
    // floor, not a truncating cast, keeps the time of day non-negative before 1970: -1 at offset 0
    // is 1969-12-31 23:59:59.
    const sys_days day = floor<days>(moment);
    const year_month_day date{day};
    const hh_mm_ss clock{moment - day};
    return {static_cast<int>(date.year()),
            static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())),
            static_cast<int>(clock.hours().count()),
            static_cast<int>(clock.minutes().count()),
            static_cast<int>(clock.seconds().count())};
}

std::int64_t Device::from_local(const LocalDateTime& local, float offset_hours) {
    using namespace std::chrono;
    const sys_days day{year{local.year} / month{static_cast<unsigned>(local.month)} /
                       std::chrono::day{static_cast<unsigned>(local.day)}};
    const std::int64_t seconds_of_day = local.hour * 3600 + local.minute * 60 + local.second;
    // Days since 1970 become seconds and the offset is taken off: 1970-01-02 00:00 at +7 gives
    // 86400 - 25200 = 61200. Nothing is validated here; parse_local does that for text.
    return day.time_since_epoch().count() * 86400 + seconds_of_day -
           static_cast<std::int64_t>(std::lround(offset_hours * 3600.0f));
}

std::optional<LocalDateTime> Device::parse_local(std::string_view text) {
    LocalDateTime t;
    int used = 0;
    // sscanf needs a terminated string, which a string_view does not promise.
    const std::string s(text);
    const int n = std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d%n", &t.year, &t.month, &t.day,
                              &t.hour, &t.minute, &used);
    // %n stores the characters read but is not counted, so 5 means that all five numbers were
    // found.
    if (n != 5) return std::nullopt;
    // Whatever follows the minutes must be a colon and seconds reaching exactly to the end;
    // trailing text rejects the whole input.
    if (static_cast<std::size_t>(used) < s.size()) {
        int more = 0;
        if (std::sscanf(s.c_str() + used, ":%2d%n", &t.second, &more) != 1 ||
            static_cast<std::size_t>(used + more) != s.size())
            return std::nullopt;
    }
    using namespace std::chrono;
    const year_month_day date{year{t.year}, month{static_cast<unsigned>(t.month)},
                              day{static_cast<unsigned>(t.day)}};
    // sscanf checks only the shape, so impossible dates such as 30 February and times such as
    // 24:00 are refused here.
    if (!date.ok() || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 ||
        t.second > 59)
        return std::nullopt;
    return t;
}

Device& Device::current() {
    // Built on the first call and shared by the whole process, so overrides and the clock origin
    // outlast any one world.
    static Device device;
    return device;
}

void Device::open_url(const std::string& url) {
    // The address is only recorded and logged; no browser is started.
    last_opened_url = url;
    log::debug("open url: " + url);
}

}  // namespace engine
