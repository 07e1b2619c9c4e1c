// libFuzzer target for the automation script language: any bytes, read as a script, split into
// lines or fail with a ScriptError, and run against the source tree's content on a world of
// their own, as on a fresh install (device, platform and store), to an exit status, never a
// crash. Scripts whose frames and waits add up past a small budget are only split: the fuzzer
// is after the parser and the commands, not long runs.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/platform/platform.h"
#include "engine/script/script.h"
#include "engine/store/store.h"

namespace {

constexpr double kFrameBudget = 600;

// Frames the script asks for, roughly: `frames N` and `wait S` (at 60 frames a second), one
// for every other line.
double frames_asked(const std::vector<engine::ScriptLine>& lines) {
    double frames = 0;
    for (const engine::ScriptLine& line : lines) {
        const std::string& command = line.words[0].text;
        double amount = 1;
        if ((command == "frames" || command == "wait") && line.words.size() > 1) {
            const engine::Json value = engine::Json::parse(line.words[1].text, nullptr, false);
            amount = value.is_number() ? value.get<double>() * (command == "wait" ? 60 : 1) : 1;
        }
        frames += amount > 0 ? amount : 1;
    }
    return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::log::set_sink(nullptr);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<engine::ScriptLine> lines;
    try {
        lines = engine::split_script(text);
    } catch (const engine::ScriptError&) {
        return 0;
    }
    if (!(frames_asked(lines) <= kFrameBudget)) return 0;

    // Each input starts as a fresh install: no state of an earlier input may change what this
    // one does (a finding must replay from its input alone).
    engine::Device::current() = engine::Device();
    engine::Platform::current().reset();
    engine::Store::install(engine::Store::in_memory());
    engine::World world;
    std::ostringstream out, report;
    const int status = engine::ScriptRunner(world, out, report).run_text(text, "fuzz.script");
    if (status < 0 || status > 2) __builtin_trap();
    engine::log::clear_captured();
    return 0;
}
