/*
 * Sends each line to a replaceable sink and keeps a copy for later reading. The three level
 * functions meet in write(), which works on one shared state created on first use. Switching
 * logging off stops both the sink and the capture, while an empty sink stops only the first.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine::log {
namespace {

struct LogState {
    bool enabled = true;
    Sink sink = [](const LogLine& line) {
        // Indexed by the level's value, so the order must follow LogLevel.
        static constexpr const char* kPrefix[] = {"", "warning: ", "error: "};
        std::fprintf(stderr, "%s%s\n", kPrefix[static_cast<int>(line.level)], line.text.c_str());
    };
    std::vector<LogLine> captured;
};

LogState& state() {
    static LogState s;
    return s;
}

void write(LogLevel level, std::string_view text) {
    LogState& s = state();
    if (!s.enabled) return;
    LogLine line{level, std::string(text)};
    if (s.sink) s.sink(line);
    // Bounded so a long headless run cannot grow without limit.
    if (s.captured.size() >= 100000)
        s.captured.erase(s.captured.begin(), s.captured.begin() + 50000);
    // Moved only after the sink has read it. A trim at 100000 lines leaves 50001 with this one, so
    // the costly erase is rare.
    s.captured.push_back(std::move(line));
}

}  // namespace

void debug(std::string_view text) { write(LogLevel::Debug, text); }
void warning(std::string_view text) { write(LogLevel::Warning, text); }
void error(std::string_view text) { write(LogLevel::Error, text); }

void set_enabled(bool enabled) { state().enabled = enabled; }
bool enabled() { return state().enabled; }
void set_sink(Sink sink) { state().sink = std::move(sink); }
const std::vector<LogLine>& captured() { return state().captured; }
void clear_captured() { state().captured.clear(); }

}  // namespace engine::log
