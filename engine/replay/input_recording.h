#pragma once
// Input recording: what reached a run from outside the game, frame by frame, so that a replay
// of it ends in the same state. The recorder watches the input layer (every event as it
// applies), the player's actions on ads and the ad network's policy, the application's
// background and foreground and its restarts, and the direct loads asked for between frames (the
// start scene, a script's `load`); the start of the file holds what the run started from: the seed,
// the screen, the device settings, the ad policy and the saved progress.
//
// The file is text, one item per line, words as in automation scripts (texts in quotes, with
// \" \\ and \n); `#` starts a comment. Version 1:
//
//   morvath-input 1                    what the file is and its version: the first line
//   seed N                             the world's random seed
//   screen W H                         the screen in pixels
//   build debug|release
//   net on|off
//   language "CODE"                    absent: the machine's
//   tz HOURS                           absent: the machine's
//   clock UTC_SECONDS                  the UTC moment at which real time was 0
//   ads fill banner|interstitial|rewarded|appopen fill|nofill|fail
//   ads latency sdk|appopen SECONDS    how long loads take: the advertising SDK's, app-open ads'
//   store int "KEY" N                  the saved progress at the start, key by key
//   store text "KEY" "TEXT"
// then the events, in the order they happened, each tagged with the frame F they belong to
// (frames count from 1; the input applies in frame F, the rest happens just before it):
//   F load|load-now "SCENE"            a direct load (at the end of frame F, or before it)
//   F touch begin|move|end|cancel ID X Y
//   F pointer down|up|move X Y         screen pixels, origin bottom left
//   F key down|up "NAME"
//   F stick X Y                        axes for the on-screen stick
//   F ad watch|close|fail              the player on the ad on screen
//   F app background|foreground|restart
//   F ads fill ... / F ads latency ... the ad network's policy changed
//   end F HASH                         the last frame, and a hash of the final state (the
//                                      scene dump): the last line
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"

namespace engine {

// A file that is not a recording this build can replay: "FILE:LINE: what".
class RecordingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What the simulated ad network does.
struct AdPolicy {
    AdFill banner = AdFill::Fill, interstitial = AdFill::Fill, rewarded = AdFill::Fill,
           appopen = AdFill::Fill;
    double latency = 0.5, appopen_latency = 0.5;
    bool operator==(const AdPolicy&) const = default;

    static AdPolicy of(const Platform& platform);
    void apply(Platform& platform) const;
};

struct RecordedEvent {
    enum class Kind { Input, Load, LoadNow, Ad, App, Policy };
    std::int64_t frame = 1;
    Kind kind = Kind::Input;
    InputEvent input;   // Input
    std::string scene;  // Load, LoadNow: a build index or a name
    AdAction ad = AdAction::Watch;
    AppEvent app = AppEvent::Foreground;
    AdPolicy policy;  // Policy: the whole policy from this frame on
    bool operator==(const RecordedEvent&) const = default;
};

struct InputRecording {
    static constexpr int kVersion = 1;
    // Larger files are refused.
    static constexpr std::size_t kMaxBytes = 64 * 1024 * 1024;

    std::uint64_t seed = 1;
    int screen_width = 540, screen_height = 960;
    bool debug_build = true;
    bool network = true;
    std::optional<std::string> language;
    std::optional<float> time_zone_hours;
    std::int64_t clock_origin_utc = 0;
    AdPolicy policy;
    std::vector<Store::Entry> store;
    std::vector<RecordedEvent> events;
    std::int64_t end_frame = 0;
    std::uint64_t state_hash = 0;
    bool operator==(const InputRecording&) const = default;
};

std::string write_recording(const InputRecording& recording);
// `file` names the source in errors.
InputRecording read_recording(std::string_view text, const std::string& file);
// Reads and parses a file (at most kMaxBytes).
InputRecording read_recording_file(const std::filesystem::path& file);

// The hash a recording keeps of the final state: of the scene dump.
std::uint64_t state_hash(const World& world);

// Records a world's run from now on. It is a subsystem of the world (the ad policy is looked
// at each frame); the observers it sets go when it does.
class InputRecorder final : public Subsystem {
  public:
    static InputRecorder& start(World& world);
    ~InputRecorder() override;

    // The run has ended: the recording, with the last frame and the final state's hash.
    InputRecording finish();

    Phase phase() const override { return Phase::Input; }
    void run(World& world) override;

    explicit InputRecorder(World& world);

  private:
    // The start of the recording, taken before the first load or frame.
    void take_start();
    // A new event of `kind` in `frame` (the start taken first), for the caller to fill in.
    RecordedEvent& add(std::int64_t frame, RecordedEvent::Kind kind);
    std::int64_t next_frame() const;

    World& world_;
    InputRecording recording_;
    AdPolicy policy_;  // the last seen
    bool started_ = false;
};

// Plays a recording into a world made with its seed and screen (make_replay_world), after
// prepare_replay has set the device, the ad policy and the saved progress.
void prepare_replay(const InputRecording& recording);
std::unique_ptr<World> make_replay_world(const InputRecording& recording);

class InputPlayer {
  public:
    InputPlayer(World& world, const InputRecording& recording)
        : world_(world), recording_(recording) {}

    // Gives what the recording holds before and for the next frame; false once the last
    // frame has run.
    bool before_frame();
    // Runs the whole recording.
    void run();
    // What did not happen as recorded ("frame 120: no ad on screen to watch"), if anything.
    const std::vector<std::string>& mismatches() const { return mismatches_; }

  private:
    void apply(const RecordedEvent& event);

    World& world_;
    const InputRecording& recording_;
    std::size_t next_ = 0;
    std::vector<std::string> mismatches_;
};

}  // namespace engine
