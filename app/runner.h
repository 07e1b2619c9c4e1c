#pragma once
// Running the game from the command line.
#include <string>

#include "app/options.h"
#include "engine/replay/input_recording.h"
#include "engine/scene/scene_manager.h"

namespace app {

// Applies the options every mode shares: content folder, log lines (debug ones only with
// --log), device overrides and the saved-progress store.
void apply_settings(const Options& options);

// Loads the scene to start with: a build index, or a name. A name without a scene file is a
// ContentError that lists the scenes there are.
void load_start_scene(engine::SceneManager& scenes, const std::string& scene);

// With --record: records `world`'s run from now on (call it before the first load); nullptr
// without --record. finish_recording writes the recording once the run has ended (before the
// application quits); false, said why, when the file cannot be written. Any headless mode
// records this way: the runs of --frames, --seconds and --script, the autoplay.
engine::InputRecorder* start_recording(const Options& options, engine::World& world);
bool finish_recording(const Options& options, engine::InputRecorder* recorder);

// Runs headless on the virtual clock (or a script, with --script), then saves a screenshot
// when asked. A run of --frames or --seconds ends early on an interrupt or when the game asks
// the device to quit. The exit status: 0, 1 for a failed script expectation, 2 for a content error
// or malformed script, 3 when the screenshot cannot be made.
int run_headless(const Options& options);

}  // namespace app
