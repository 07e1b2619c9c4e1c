/*
 * Starts from the compile-time MORVATH_DEBUG_BUILD value, which set_debug_build can replace while
 * running.
 */
#include "engine/platform/build.h"

namespace engine::build {
namespace {
bool g_debug = MORVATH_DEBUG_BUILD != 0;
}

bool is_debug_build() { return g_debug; }
void set_debug_build(bool debug) { g_debug = debug; }

}  // namespace engine::build
