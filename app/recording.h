#pragma once
// --record for every headless mode: the runs of --frames, --seconds and --script, the autoplay.
#include "app/options.h"
#include "engine/replay/input_recording.h"

namespace app {

// With --record: records `world`'s run from now on (call it before the first load); nullptr
// without --record.
engine::InputRecorder* start_recording(const Options& options, engine::World& world);
// Writes the recording once the run has ended (before the application quits); true without
// --record; false, said why, when the file cannot be written.
bool finish_recording(const Options& options, engine::InputRecorder* recorder);

}  // namespace app
