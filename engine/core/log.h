#pragma once
// Debug, warning and error lines. One switch turns all of them off (release builds);
// tests read what was written through a capture sink.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace log {

void debug(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);

// When off, nothing is written anywhere (the release build's behaviour).
void set_enabled(bool enabled);
bool enabled();

// Where lines go besides the capture: by default standard error. Pass nullptr to silence.
using Sink = std::function<void(const LogLine&)>;
void set_sink(Sink sink);

// Every line written since the last clear, for tests and automation.
const std::vector<LogLine>& captured();
void clear_captured();

}  // namespace log
}  // namespace engine
