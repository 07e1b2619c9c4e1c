/*
 * Records a run's input when a path was given and writes it there once the run ends; a null
 * recorder means no recording and counts as success.
 */
#include "app/recording.h"

#include <fstream>
#include <iostream>

namespace app {

engine::InputRecorder* start_recording(const Options& o, engine::World& world) {
    return o.record ? &engine::InputRecorder::start(world) : nullptr;
}

bool finish_recording(const Options& o, engine::InputRecorder* recorder) {
    if (!recorder) return true;
    const std::string text = engine::write_recording(recorder->finish());
    std::ofstream out(*o.record, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so the test below also catches a failed last write.
    out.close();
    if (out) return true;
    std::cerr << "morvath: --record: cannot write " << o.record->string() << "\n";
    return false;
}

}  // namespace app
