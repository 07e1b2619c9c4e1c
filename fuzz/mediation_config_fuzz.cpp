// libFuzzer target for the mediation configuration reader: any bytes, as the configuration
// file, must read as a configuration or be refused with an error line, never crash; a text
// that reads must write back to a text that reads the same; and a refused file must be left
// exactly as it was by a setter.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "game/services/vorlo_mediation_config.h"

using VORLOMediation::VORLOMediation_Config;

namespace {

std::string file_text() {
    std::ifstream in(VORLOMediation_Config::ConfigFile(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        engine::log::set_sink(nullptr);
        const auto project = std::filesystem::temp_directory_path() /
                             ("morvath_config_fuzz_" + std::to_string(::getpid()));
        VORLOMediation_Config::SetProjectDirectory(project);
        std::filesystem::create_directories(VORLOMediation_Config::ConfigFile().parent_path());
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::string error;
    if (const auto parsed = VORLOMediation_Config::FromJson(text, error)) {
        const std::string written = VORLOMediation_Config::ToJson(*parsed);
        const auto again = VORLOMediation_Config::FromJson(written, error);
        if (!again || VORLOMediation_Config::ToJson(*again) != written) std::abort();
    }

    std::ofstream(VORLOMediation_Config::ConfigFile(), std::ios::binary | std::ios::trunc) << text;
    VORLOMediation_Config::Forget();
    const bool reads = VORLOMediation_Config::ValidateConfig() != nullptr;
    VORLOMediation_Config::ConfigKelvane("android", "ios");
    if (!reads && file_text() != text) std::abort();  // a refused file was overwritten
    if (reads && VORLOMediation_Config::GetKelvaneConfig()->kelvane_key_ios != "ios") std::abort();
    engine::log::clear_captured();
    return 0;
}
