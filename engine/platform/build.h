#pragma once
// Whether the build is a debug build. Debug and RelWithDebInfo builds say yes, the shipping
// types (Release, MinSizeRel) no; the runner overrides it (morvath --release, or a script's `build`
// line), so that what a release build does is tested in a debug build.
namespace engine::build {

bool is_debug_build();
void set_debug_build(bool debug);

}  // namespace engine::build
