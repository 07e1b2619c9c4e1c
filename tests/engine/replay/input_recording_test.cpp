// The input recording file: every kind of line reads back as written, and a broken or foreign
// file is one error naming the line.
#include "engine/replay/input_recording.h"

#include <gtest/gtest.h>

#include "engine/platform/device.h"

namespace engine {
namespace {

// Builds the recording that both tests below start from. Events are added in rising or equal frame
// order, because the reader refuses a frame that goes back. The error test edits the written text
// by searching for exact pieces such as "tz -3.5" or "9 ad fail", so a value changed here must be
// changed there too.
InputRecording every_kind() {
    InputRecording r;
    // The largest unsigned 64-bit value, 2^64 - 1: a reader that went through a signed integer or
    // a double would not give it back.
    r.seed = 18446744073709551615ull;
    r.screen_width = 720;
    r.screen_height = 1280;
    r.debug_build = false;
    r.network = false;
    r.language = "zh-Hans";
    r.time_zone_hours = -3.5f;
    r.clock_origin_utc = 1798000000;
    r.policy.rewarded = AdFill::NoFill;
    r.policy.appopen = AdFill::Fail;
    r.policy.latency = 0.25;
    // The text holds quotes, a backslash and a line break, which have to be escaped to survive
    // inside a quoted text.
    r.store = {{"cur_coin", 1500}, {"name", std::string("a \"quoted\"\\ line\nand more")}};
    const auto input = [](std::int64_t frame, InputEvent::Kind kind, Vec2 at, int id = 0,
                          std::string key = {}) {
        RecordedEvent e;
        e.frame = frame;
        e.input = {kind, id, at, std::move(key)};
        return e;
    };
    RecordedEvent load;
    load.kind = RecordedEvent::Kind::LoadNow;
    load.scene = "level_01";
    r.events.push_back(load);
    r.events.push_back(input(1, InputEvent::Kind::TouchBegin, {0.1f, 1919.5f}, 3));
    // The tiny 1e-7 and the negative coordinate check number formatting: the test compares with
    // ==, so a float must come back as the identical value, not a rounded one.
    r.events.push_back(input(2, InputEvent::Kind::TouchMove, {1e-7f, -2.0f}, 3));
    r.events.push_back(input(2, InputEvent::Kind::TouchCancel, {1e-7f, -2.0f}, 3));
    r.events.push_back(input(3, InputEvent::Kind::PointerDown, {540, 960}));
    r.events.push_back(input(4, InputEvent::Kind::PointerUp, {540, 960}));
    r.events.push_back(input(4, InputEvent::Kind::KeyDown, {}, 0, "left shift"));
    r.events.push_back(input(5, InputEvent::Kind::StickAxes, {-0.70710677f, 1}));
    RecordedEvent ad;
    ad.frame = 9;
    ad.kind = RecordedEvent::Kind::Ad;
    ad.ad = AdAction::Fail;
    r.events.push_back(ad);
    RecordedEvent app;
    app.frame = 9;
    app.kind = RecordedEvent::Kind::App;
    app.app = AppEvent::Background;
    r.events.push_back(app);
    // push_back stored a copy, so the same variable can be changed and added again. This gives two
    // app events in frame 9, whose order must also survive.
    app.app = AppEvent::Restart;
    r.events.push_back(app);
    RecordedEvent policy;
    policy.frame = 10;
    policy.kind = RecordedEvent::Kind::Policy;
    policy.policy = r.policy;
    // Starts from the header's policy and then differs in two fields, so the event must carry
    // values of its own and cannot fall back on the header's.
    policy.policy.banner = AdFill::NoFill;
    policy.policy.appopen_latency = 2;
    r.events.push_back(policy);
    RecordedEvent later;
    later.frame = 12;
    later.kind = RecordedEvent::Kind::Load;
    later.scene = "3";
    r.events.push_back(later);
    r.end_frame = 12;
    // The leading zeros matter: the hash is written as exactly 16 hexadecimal digits, and the
    // error test shows that a shorter one is refused.
    r.state_hash = 0x00c0ffee12345678ull;
    return r;
}

TEST(InputRecording, EveryKindOfLineReadsBackAsWritten) {
    const InputRecording written = every_kind();
    const std::string text = write_recording(written);
    const InputRecording read = read_recording(text, "run.rec");
    EXPECT_EQ(read, written) << text;
    // Writing what was read must give the same text again. This also catches a difference that the
    // comparison of the two structures might not look at.
    EXPECT_EQ(write_recording(read), text);
}

TEST(InputRecording, BrokenOrForeignFilesAreOneErrorNamingTheLine) {
    const std::string good = write_recording(every_kind());
    // Returns the good text with the first occurrence of one piece replaced. A piece that is not
    // found is reported by name first, since replace throws std::out_of_range when given npos.
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"", "run.rec:1: not an input recording"},
        {"store clear\nload level_01\n", "run.rec:1: not an input recording"},
        {with("morvath-input 1", "morvath-input 7"), "run.rec:1: a recording of version 7"},
        {good.substr(0, good.find("end ")), "the recording has no end line"},
        {with("seed 18446744073709551615", "seed -1"), ":2: expected a seed, got -1"},
        {with("screen 720 1280", "screen 0 1280"), ":3: expected a whole number from 1 to 16384"},
        {with("tz -3.5", "tz -13"), "expected a time zone from -12 to 14"},
        {with("ads fill rewarded nofill", "ads fill rewarded maybe"),
         "expected fill|nofill|fail, got maybe"},
        {with("1 touch begin 3", "1 touch begin 1001"), "expected a whole number from 0 to 1000"},
        {with("0.1 1919.5", "nan 1919.5"), "expected a number within"},
        {with("5 stick -0.70710677 1", "5 stick -0.7 2"), "expected a number within ±1"},
        {with("3 pointer down", "1 pointer down"), "frame 1 comes after frame 2"},
        {with("4 key down \"left shift\"", "4 key down left"), "expected a quoted text, got left"},
        {with("9 ad fail", "9 ad skip"), "expected watch|close|fail, got skip"},
        {with("9 ad fail", "9 teleport 1 2"), "expected load, load-now, touch"},
        {with("1 load-now \"level_01\"", "seed 4\n1 load-now \"level_01\""), ""},
        {with("12 load \"3\"", "12 load \"3\"\nseed 4"), "a setting (seed) after the first event"},
        {with("end 12", "end 10"), "the end at frame 10 comes before an event of frame 12"},
        {with("00c0ffee12345678", "c0ffee"), "expected a state hash of 16 hexadecimal digits"},
        {good + "1 stick 0 0\n", "nothing may follow the end line"},
        {with("\"level_01\"", "\"level_01"), "a quoted text lacks its closing quote"},
    };
    for (const auto& c : cases) {
        if (!*c.error) {
            // A setting given twice before the events: the later one holds.
            EXPECT_EQ(read_recording(c.text, "run.rec").seed, 4u);
            continue;
        }
        // Only RecordingError is caught, so a failure that surfaces as another exception type, for
        // example from a number conversion, fails the test.
        try {
            read_recording(c.text, "run.rec");
            ADD_FAILURE() << "read without an error:\n" << c.text;
        } catch (const RecordingError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos)
                << e.what() << "\nexpected: " << c.error;
            // rfind with position 0 can match only at the very start, so this checks that the
            // message begins with the file name.
            EXPECT_EQ(std::string(e.what()).rfind("run.rec:", 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Input held back a frame (an end queued with its begin) is recorded in the frame it applied
// in, and a replay applies it there again, from the saved progress the run started with.
TEST(InputRecorder, RecordsInputInTheFrameItAppliesAndTheReplayAppliesItThere) {
    // Platform, device and store are shared by the whole process. The test starts them from a
    // known state, keeps a copy of the device, and puts them back at the end so that later tests
    // are not affected.
    Platform::current().reset();
    const Device device = Device::current();
    Store::install(Store::in_memory());
    // These values must be in the store before the recorder starts, because the recording takes
    // the saved progress as it stands at that moment.
    Store::current().set_int("cur_coin", 1500);
    Store::current().set_string("name", "Old Steamer");
    InputRecording recording;
    std::vector<std::pair<std::int64_t, InputEvent>> applied;
    const auto watch = [&](World& world) {
        // The observer keeps a reference to applied, which is declared before both worlds and
        // therefore outlives them.
        Input::of(world).set_observer(
            [&](std::int64_t frame, const InputEvent& e) { applied.emplace_back(frame, e); });
    };
    {
        World world;
        InputRecorder& recorder = InputRecorder::start(world);
        Input& input = Input::of(world);
        // An empty first frame, so the first queued input applies in frame 2 rather than frame 1.
        world.step();
        input.queue_touch_begin(4, {10, 20});
        input.queue_touch_end(4, {12, 20});  // waits for the next frame
        // Queued after the held touch end, so the key and the stick wait behind it: order is kept,
        // and all three land in frame 3 while the touch begin lands in frame 2.
        input.queue_key_down("f");
        input.queue_stick_axes({0.5f, -1});
        world.step();
        world.step();
        // Changed between the third and the fourth step, so the change is recorded as a policy
        // event of frame 4.
        Platform::current().ads.set_fill(AdKind::RewardedVideo, AdFill::NoFill);
        world.step();
        // Goes through the text form, so the replay below runs on what a file would hold and not
        // on the recorder's own objects.
        recording = read_recording(write_recording(recorder.finish()), "run.rec");
    }
    const std::vector<Store::Entry> saved = {{"cur_coin", 1500},
                                             {"name", std::string("Old Steamer")}};
    EXPECT_EQ(recording.store, saved);
    // Four inputs and one policy change.
    ASSERT_EQ(recording.events.size(), 5u);
    EXPECT_EQ(recording.end_frame, 4);
    const std::pair<std::int64_t, InputEvent::Kind> expected[] = {
        {2, InputEvent::Kind::TouchBegin},
        {3, InputEvent::Kind::TouchEnd},
        {3, InputEvent::Kind::KeyDown},
        {3, InputEvent::Kind::StickAxes},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(recording.events[i].frame, expected[i].first) << i;
        EXPECT_EQ(recording.events[i].input.kind, expected[i].second) << i;
    }
    EXPECT_EQ(recording.events[4].kind, RecordedEvent::Kind::Policy);
    EXPECT_EQ(recording.events[4].frame, 4);
    EXPECT_EQ(recording.events[4].policy.rewarded, AdFill::NoFill);

    // Wipes what the recorded run left behind, so the entries found after prepare_replay can come
    // only from the recording.
    Platform::current().reset();
    Store::current().delete_all();
    prepare_replay(recording);
    EXPECT_EQ(Store::current().entries(), saved);
    const std::unique_ptr<World> world = make_replay_world(recording);
    // The observer must be in place before run(), or it would miss the inputs.
    watch(*world);
    InputPlayer(*world, recording).run();
    EXPECT_EQ(world->time().frame_count(), 4);
    ASSERT_EQ(applied.size(), 4u);
    // The policy event is no input and does not reach the observer. Because it is the last of the
    // five events, index i still means the same input in both lists.
    for (std::size_t i = 0; i < applied.size(); ++i) {
        EXPECT_EQ(applied[i].first, recording.events[i].frame) << i;
        EXPECT_EQ(applied[i].second, recording.events[i].input) << i;
    }
    // Read from the platform itself: the replayed policy event must change the ads and not just
    // pass through the player.
    EXPECT_EQ(Platform::current().ads.fill(AdKind::RewardedVideo), AdFill::NoFill);
    Platform::current().reset();
    Store::install(Store::in_memory());
    Device::current() = device;
}

}  // namespace
}  // namespace engine
