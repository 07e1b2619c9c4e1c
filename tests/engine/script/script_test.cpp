// Automation scripts run in-process: words and values, the command table, expectations that
// hold or fail with their values, and malformed scripts that run nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/platform/device.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/script/script.h"
#include "engine/store/store.h"
#include "tests/engine/scene/scene_test_support.h"

using namespace engine;
using scene_test::SceneProbe;
using scene_test::TempContent;

namespace {

TEST(ScriptWordsTest, SplitsQuotesBracketsAndComments) {
    // Of the five lines written here, the comment and the blank one give no entry, which leaves
    // three.
    const auto lines = split_script(
        "# a comment line\n"
        "\n"
        "  expect field [Main Camera].transform.position ~= [0, 4.5, -9]   # trailing\r\n"
        "call Probe.Say \"Not \\\"enough\\\" coin\"\n"
        "store text key \"\"\n");
    ASSERT_EQ(lines.size(), 3u);
    // Numbers count every line of the source, skipped ones too, so reports point at the right
    // place in the script.
    EXPECT_EQ(lines[0].number, 3);
    // The kept text loses its indentation and the carriage return but not the trailing comment;
    // only the words leave the comment out.
    EXPECT_EQ(lines[0].text,
              "expect field [Main Camera].transform.position ~= [0, 4.5, -9]   # trailing");
    // The five words are expect, field, the path, ~= and the list. Blanks inside brackets do not
    // split a word, whether the bracket is the whole word or only its beginning.
    ASSERT_EQ(lines[0].words.size(), 5u);
    EXPECT_EQ(lines[0].words[2].text, "[Main Camera].transform.position");
    EXPECT_EQ(lines[0].words[4].text, "[0, 4.5, -9]");
    EXPECT_EQ(lines[1].words[2].text, "Not \"enough\" coin");
    // The flag must survive the removal of the quotes, because a quoted 5 is a text and a bare 5 a
    // number.
    EXPECT_TRUE(lines[1].words[2].quoted);
    // An empty pair of quotes is still a word, so an empty text can be given as an argument.
    EXPECT_EQ(lines[2].words[3].text, "");
    // A quote or bracket left open at the end of a line is an error, not a word that runs on.
    EXPECT_THROW(split_script("ok\ncall X \"open"), ScriptError);
    EXPECT_THROW(split_script("expect field [Open.x == 1"), ScriptError);
}

TEST(ScriptWordsTest, ComparesValuesAsScriptsWriteThem) {
    struct Case {
        Json actual;
        const char* op;
        ScriptArg expected;
        bool holds;
    };
    // An expected value is its text and whether it was quoted. 0.1f is not the double 0.1, so ==
    // has to allow for the precision of a float. For ~= a difference of 0.0004 holds and 0.002
    // does not; lists are compared element by element, so 2.0005 matches 2, while lists of
    // different length are unequal.
    const Case cases[] = {
        {0.1f, "==", {"0.1"}, true},  // a float field equals the decimal written
        {90, "==", {"90.0"}, true},
        {2, "!=", {"3"}, true},
        {"Rocket", "==", {"Rocket"}, true},  // a bare word is a text
        {"5", "==", {"5", true}, true},      // a quoted number is a text
        {5, "==", {"5", true}, false},
        {1.0004, "~=", {"1"}, true},
        {1.002, "~=", {"1"}, false},
        {Json::array({1.0, 2.0005}), "~=", {"[1, 2]"}, true},
        {Json::array({1, 2}), "==", {"[1, 2, 3]"}, false},
        {3, "<", {"4"}, true},
        {4, "<=", {"4"}, true},
        {5, ">", {"4.5"}, true},
        {"b", ">=", {"a"}, true},
        {"abc", "<", {"4"}, false},  // no order between a text and a number
        {nullptr, "==", {"null"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actual.dump() + " " + c.op + " " + c.expected.text);
        // The expected side goes through script_value first, as a script's argument would, so the
        // cases cover reading and comparing together.
        EXPECT_EQ(compare_values(c.actual, c.op, script_value(c.expected)), c.holds);
    }
}

// Runs script texts against a world with one scene and a store in memory. The store and the device
// are shared by the whole process, so they are replaced or reset around each test, and tests must
// not depend on each other's values.
class ScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // install hands back the store it replaces; it is kept so that TearDown can put it in
        // place again.
        previous_store = Store::install(Store::in_memory());
        dir.write("build.json", R"({"scenes": ["probe"]})");
        // Hidden comes first but is inactive, so a path that starts with SceneProbe must pass over
        // it and find the probe on Box. The probe on Lid is reached through a reference or by its
        // path, [Box/Lid].
        dir.write("scenes/probe.json", R"({"objects": [
          {"name": "Hidden", "active": false, "components": [{"type": "SceneProbe", "fields": {"label": "hidden"}}]},
          {"name": "Box", "transform": {"position": [1, 2, 3]},
           "components": [{"type": "SceneProbe", "fields": {"label": "box", "ratio": 0.25, "other": "Box/Lid",
               "partner": "Box/Lid", "items": ["Box/Lid", null], "levels": [{"price": 5}], "tint": [1, 0.5, 0],
               "on_fire": [{"target": "Box/Lid", "type": "SceneProbe", "operation": "Say", "argument": "fired"}]}},
                          {"type": "Spinner", "fields": {"speed": 90}}],
           "children": [{"name": "Lid", "tag": "lid", "components": [{"type": "SceneProbe", "fields": {"count": 3}}]}]}
        ]})");
        SceneManager::of(world).set_content(dir.content());
        // Lines captured during an earlier test could otherwise satisfy an expect log.
        log::clear_captured();
    }
    void TearDown() override {
        Store::install(std::move(previous_store));
        // Scripts change the network state, language and time zone of the current device, so it
        // goes back to its defaults.
        Device::current() = Device();
    }
    // Returns the exit status: 0 when all expectations held, 1 when some failed, 2 when the script
    // is malformed or a command ends in an error. Both streams are emptied first, so they show
    // this run only, while the world and the store carry over from one run to the next.
    int run(const std::string& text) {
        out.str("");
        report.str("");
        return ScriptRunner(world, out, report).run_text(text, "t.script");
    }

    TempContent dir;
    World world;
    std::unique_ptr<Store> previous_store;
    std::ostringstream out, report;
};

TEST_F(ScriptTest, PassingScriptReadsFieldsFollowsReferencesAndCallsOperations) {
    // References can be followed in the middle of a path, and one at the end compares as the path
    // of its object. The probe on Box starts with a count of 0, so Add 4 makes 4. Spinner turns 90
    // degrees a second: frames 30 and wait 0.5 are half a second each, which gives 90.
    const int status = run(R"(
seed 7
load probe
expect field SceneProbe.label == "box"
expect field SceneProbe.ratio ~= 0.25
expect field SceneProbe.other.SceneProbe.count == 3
expect field SceneProbe.partner.count == 3
expect field SceneProbe.other == "Box/Lid"
expect field SceneProbe.items.0.tag == lid
expect field SceneProbe.items.1 == null
expect field SceneProbe.levels.0.price == 5
expect field SceneProbe.tint.g ~= 0.5
expect field SceneProbe.on_fire.0.operation == Say
expect field SceneProbe.enabled == true
expect field SceneProbe.object.name == Box
expect field SceneProbe.transform.position.z ~= 3
expect field [Box/Lid].SceneProbe.count == 3
expect field [Box].active_in_hierarchy == true
expect field [Hidden].active_self == false
call SceneProbe.Add 4
call SceneProbe.Scale 1.5
call SceneProbe.SetFlag true
call SceneProbe.Say "two words"
call SceneProbe.Point Box/Lid
call SceneProbe.Pair [Box/Lid]
call SceneProbe.Fire
expect field SceneProbe.count == 4
expect field SceneProbe.fired == 1
expect log "Lid: fired"
frames 30
wait 0.5
expect field Spinner.transform.local_euler_angles.y ~= 90
expect active Box/Lid true
expect active Hidden false
store set cur_coin 250
store text name "Ann Lee"
expect store cur_coin >= 200
expect store name == "Ann Lee"
expect store missing == 0
net off
language vi
tz 7
dump Box/Lid
)");
    ASSERT_EQ(status, 0) << report.str();
    // The 25 are the expect lines of the script; commands that merely succeed are not counted.
    EXPECT_NE(report.str().find("25 passed, 0 failed"), std::string::npos) << report.str();
    SceneProbe& box = *world.find_object("Box")->get_component<SceneProbe>();
    // std::to_string writes a float with six decimals and true as 1. Fire adds no entry of its
    // own, and the Say it triggers is recorded by the probe on Lid, not here.
    EXPECT_EQ(box.calls, (std::vector<std::string>{"Add 4", "Scale 1.500000", "SetFlag 1",
                                                   "Say two words", "Point Lid", "Pair Lid"}));
    // One frame for the load, 30 for the frames command and 30 for half a second of waiting at 60
    // frames a second.
    EXPECT_EQ(world.time().frame_count(), 1 + 30 + 30);
    EXPECT_EQ(Store::current().get_int("cur_coin"), 250);
    EXPECT_FALSE(Device::current().network_reachable);
    EXPECT_EQ(Device::current().language, "vi");
    EXPECT_EQ(Device::current().time_zone_hours, 7.0f);
    // dump writes to the output stream, apart from the report.
    EXPECT_NE(out.str().find("\"name\": \"Lid\""), std::string::npos) << out.str();
}

TEST_F(ScriptTest, FailedExpectationsPrintLineExpectedAndActualAndExitOne) {
    const int status =
        run("load probe\n"
            "expect field SceneProbe.count == 10\n"
            "expect field SceneProbe.label == box\n"
            "expect active Box/Nowhere true\n"
            "expect log \"never written\"\n"
            "call SceneProbe.Point Box/Nowhere\n");
    EXPECT_EQ(status, 1);
    const std::string r = report.str();
    EXPECT_NE(r.find("t.script:2: expect failed: expect field SceneProbe.count == 10\n"
                     "    expected: == 10\n"
                     "    actual:   0\n"),
              std::string::npos)
        << r;
    EXPECT_NE(r.find("t.script:4: expect failed"), std::string::npos) << r;
    EXPECT_NE(r.find("no object Box/Nowhere"), std::string::npos) << r;
    EXPECT_NE(r.find("t.script:5: expect failed"), std::string::npos) << r;
    EXPECT_NE(r.find("t.script:6: expect failed"), std::string::npos) << r;
    EXPECT_NE(r.find("1 passed, 4 failed"), std::string::npos) << r;

    // The type is registered but this world has no probe, so the expectation fails with status 1;
    // an unknown type would give 2.
    World empty;
    std::ostringstream empty_report;
    EXPECT_EQ(ScriptRunner(empty, out, empty_report)
                  .run_text("expect field SceneProbe.label == box\n", "e.script"),
              1)
        << "nothing is active before a load";
    EXPECT_NE(empty_report.str().find("actual:   no active SceneProbe"), std::string::npos)
        << empty_report.str();
}

TEST_F(ScriptTest, MalformedScriptsAndContentErrorsExitTwo) {
    struct Case {
        const char* text;
        const char* report;
    };
    // Each text goes with a part of its report. The build list of this fixture has one scene, so
    // the valid range for load 5 is from 0 to 0. Errors in content name their own file and place
    // first and the line of the script last.
    const Case cases[] = {
        {"frames 2\njump 3\n", "t.script:2: unknown command: jump 3"},
        {"frames 2\nframes\n", "t.script:2: wrong number of arguments (usage: frames N)"},
        {"frames two\n", "expected a whole number"},
        {"frames 1\nexpect field SceneProbe.count === 1\n", "expected one of == != < <= > >= ~="},
        {"expect active Box maybe\n", "expected true or false"},
        {"call SceneProbe\n", "expected TYPE.OPERATION"},
        {"load probe\nexpect field NoType.x == 1\n", "no component type NoType"},
        {"load probe\nexpect field SceneProbe.nothing == 1\n", "SceneProbe has no field nothing"},
        {"load probe\ncall SceneProbe.Jump\n", "SceneProbe has no operation Jump"},
        {"load probe\ncall SceneProbe.Add many\n", "expected a whole number"},
        {"load probe\ncall SceneProbe.Ping 3\n", "Ping takes no argument"},
        {"load 5\n",
         "build.json: /scenes: expected a build index from 0 to 0 (got 5) (t.script:1)"},
        {"load nothing\n", "nothing.json: /: expected an existing file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The world is shared by all cases, so the count is compared with its value just before
        // the run, not with 0.
        const std::int64_t frames = world.time().frame_count();
        EXPECT_EQ(run(c.text), 2);
        EXPECT_NE(report.str().find(c.report), std::string::npos) << report.str();
        // These scripts have a valid frames line before the wrong one or are wrong in their first
        // line; in both cases no frame may pass. Scripts that begin with load are not held to
        // this.
        if (std::string_view(c.text).starts_with("frames")) {
            EXPECT_EQ(world.time().frame_count(), frames) << "checked before anything runs";
        }
    }
}

TEST_F(ScriptTest, ModulesAddTheirOwnCommands) {
    int pings = 0;
    // The name is two words, and the numbers after the usage text are the fewest and the most
    // arguments. The handler refers to the local pings, so the command may run only while this
    // test does.
    register_script_command("probe ping",
                            {"probe ping N", 1, 1, [&pings](ScriptContext& s, const ScriptArgs& a) {
                                 pings += static_cast<int>(script_integer(s, a[0]));
                                 s.expect(pings < 5, "fewer than 5 pings", std::to_string(pings));
                             }});
    // The sum goes to 2 and then 3, both below 5, so both expectations hold.
    EXPECT_EQ(run("probe ping 2\nprobe ping 1\n"), 0) << report.str();
    EXPECT_EQ(pings, 3);
    // pings keeps its value between runs: 3 + 4 = 7, which fails the expectation and shows as the
    // actual value.
    EXPECT_EQ(run("probe ping 4\n"), 1);
    EXPECT_NE(report.str().find("actual:   7"), std::string::npos) << report.str();
    // The missing argument is found by the argument count, before the handler is called.
    EXPECT_EQ(run("probe ping\n"), 2);
}

// Every line is checked before the first runs: ranges and types of arguments, operations, and
// how deep a value nests. Nothing of the script happens when one is wrong.
TEST_F(ScriptTest, ABadArgumentAnywhereStopsTheScriptBeforeItsFirstLine) {
    // One bracket more than the limit: 65 levels, the smallest depth that must be refused.
    const std::string deep =
        std::string(kMaxValueDepth + 1, '[') + std::string(kMaxValueDepth + 1, ']');
    // 3000000000 is a whole number, but above 2147483647, the largest a 32-bit int holds, so its
    // message differs from the one for abc. The reasons are beginnings of messages, matched right
    // after the file and line.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"frames -1", "expected a count of frames"},
        {"wait 1e30", "expected seconds from 0 to 1000000"},
        {"wait nan", "expected a number"},
        {"store set cur_coin abc", "expected a whole number"},
        {"store set cur_coin 3000000000", "the number is out of range"},
        {"tz 1e30", "expected hours from UTC, from -12 to 14"},
        {"tz -13", "expected hours from UTC, from -12 to 14"},
        {"net maybe", "expected on or off"},
        {"timescale 1000", "expected a time scale from 0 to 100"},
        {"call SceneProbe.Jump", "SceneProbe has no operation Jump"},
        {"call SceneProbe.Add many", "expected a whole number"},
        {"expect store cur_coin == " + deep, "a value nested at most 64 deep"},
        {"expect field SceneProbe.items == " + std::string(50000, '[') + std::string(50000, ']'),
         "a value nested at most 64 deep"},
    };
    for (const auto& [line, reason] : cases) {
        SCOPED_TRACE(line.substr(0, 60));
        const std::int64_t frames = world.time().frame_count();
        // The bad line is the third, after two valid ones that would leave a trace: a key in the
        // store and three frames.
        EXPECT_EQ(run("store set cur_coin 5\nframes 3\n" + line + "\n"), 2);
        EXPECT_NE(report.str().find("t.script:3: " + reason), std::string::npos) << report.str();
        EXPECT_FALSE(Store::current().has_key("cur_coin")) << "the first line did not run";
        EXPECT_EQ(world.time().frame_count(), frames);
    }
    // At the bounds, they run.
    EXPECT_EQ(run("tz 14\ntz -12\nwait 0\nframes 0\nexpect store cur_coin == " +
                  std::string(kMaxValueDepth, '[') + std::string(kMaxValueDepth, ']') + "\n"),
              1);
    // Both bounds were accepted, and the later tz -12 replaced tz 14.
    EXPECT_EQ(Device::current().time_zone_hours, -12.0f);
}

TEST_F(ScriptTest, SetFieldWritesAuthoredFieldsAsSceneFilesAreRead) {
    // partner refers to the probe on Lid, so the count of 9 lands there and is read back through
    // [Box/Lid]. The probe on Box is still the one found after it is disabled, as the count of 7
    // shows: an inactive object is passed over, a disabled component is not.
    const int status = run(R"(
load probe
set field SceneProbe.count 7
set field [Box/Lid].SceneProbe.label "lid text"
set field SceneProbe.other Box
set field SceneProbe.partner.count 9
set field SceneProbe.tint [0, 1, 0, 1]
set field SceneProbe.enabled false
set field world.time_scale 0.5
set field world.target_frame_rate 30
expect field SceneProbe.count == 7
expect field [Box/Lid].SceneProbe.count == 9
expect field world.time_scale == 0.5
expect field world.target_frame_rate == 30
expect field device.last_vibration_ms == 0
)");
    ASSERT_EQ(status, 0) << report.str();
    const SceneProbe& box = *world.find_object("Box")->get_component<SceneProbe>();
    const SceneProbe& lid = *world.find_object("Box/Lid")->get_component<SceneProbe>();
    EXPECT_EQ(box.count, 7);
    EXPECT_EQ(lid.label, "lid text");
    // The bare word Box was read as the path of an object, as in a scene file, so the probe now
    // refers to its own object.
    EXPECT_EQ(box.other.get(), &box.object());
    EXPECT_EQ(box.tint, (Color{0, 1, 0, 1}));
    EXPECT_FALSE(box.enabled());
    EXPECT_EQ(world.time().time_scale(), 0.5f);
    EXPECT_EQ(world.time().target_frame_rate(), 30);

    Device::current().vibrate(45);
    EXPECT_EQ(run("expect field device.last_vibration_ms == 45\n"), 0) << report.str();
    // Nothing to set it on is a failed expectation, as for expect.
    EXPECT_EQ(run("load probe\nset field [Nowhere].SceneProbe.count 1\n"), 1);
    EXPECT_NE(report.str().find("actual:   no object Nowhere"), std::string::npos) << report.str();
}

// What can be known of a set before the scene exists is checked before the first line runs;
// through a reference, when the line runs.
TEST_F(ScriptTest, SetFieldRefusesRunTimeStateUnknownFieldsAndValuesTheFieldDoesNotTake) {
    // The type and its field are known from the registry, so these are refused without a scene. In
    // nothing.count the first unknown name ends the check, and count is never looked at.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"set field SceneProbe.fired 3", "SceneProbe.fired is run-time state and cannot be set"},
        {"set field SceneProbe.count many", "SceneProbe.count takes a whole number, not \"many\""},
        {"set field [Box].SceneProbe.tint [1, 2]", "SceneProbe.tint takes"},
        {"set field SceneProbe.enabled 3", "SceneProbe.enabled takes"},
        {"set field SceneProbe.nothing 1", "SceneProbe has no field nothing"},
        {"set field SceneProbe.nothing.count 1", "SceneProbe has no field nothing"},
        {"set field NoType.count 1", "no component type NoType"},
        {"set field SceneProbe 1", "set field needs the path of a field"},
        {"set field [Box].transform.position [0, 0, 0]", "set field sets fields of components"},
        {"set field world.time_scale 1000", "world.time_scale takes a time scale from 0 to 100"},
        {"set field world.target_frame_rate 0", "world.target_frame_rate takes frames per second"},
        {"set field world.clock 1", "world has no clock"},
        {"set field device.last_vibration_ms 5", "device.last_vibration_ms cannot be set"},
    };
    for (const auto& [line, reason] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(run("store set cur_coin 5\nframes 3\n" + line + "\n"), 2);
        EXPECT_NE(report.str().find("t.script:3: " + reason), std::string::npos) << report.str();
        EXPECT_FALSE(Store::current().has_key("cur_coin")) << "the first line did not run";
    }
    // The line is reached only after the load has run. The result is still 2, because the field
    // found behind the reference can never be set.
    EXPECT_EQ(run("load probe\nset field SceneProbe.partner.fired 1\n"), 2);
    EXPECT_NE(report.str().find("t.script:2: SceneProbe.fired is run-time state"),
              std::string::npos)
        << report.str();
    // The field accepts an object, but the path names none in the loaded scene, which counts as a
    // wrong value and not as a failed expectation.
    EXPECT_EQ(run("load probe\nset field SceneProbe.partner.other Box/Nowhere\n"), 2);
    EXPECT_NE(report.str().find("SceneProbe.other takes the path of an object of the loaded"),
              std::string::npos)
        << report.str();
}

// Bytes that are not UTF-8 are compared and shown like any other; an exception of any kind
// from a command ends the script with its file and line, exit 2.
TEST_F(ScriptTest, NonUtf8BytesAndAnyExceptionOfACommandEndTheScriptCleanly) {
    // A lone 0x89 is a continuation byte without a lead byte, so it is not valid UTF-8. It must be
    // stored and compared unchanged.
    EXPECT_EQ(run("store text lang \"\x89\"\nexpect store lang == \"\x89\"\n"), 0) << report.str();
    EXPECT_EQ(run("expect store lang == \"a\x89\"\n"), 1);
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character. It stands in for the bad
    // byte in the report only.
    EXPECT_NE(report.str().find("expected: == \"a\xEF\xBF\xBD\""), std::string::npos)
        << report.str();

    register_script_command("probe throw",
                            {"probe throw", 0, 0, [](ScriptContext&, const ScriptArgs&) {
                                 // This is not a ScriptError, so the runner has to catch standard
                                 // exceptions as well and add the file and line itself.
                                 throw std::out_of_range("a library's own failure");
                             }});
    EXPECT_EQ(run("frames 1\nprobe throw\n"), 2);
    EXPECT_NE(report.str().find("t.script:2: a library's own failure"), std::string::npos)
        << report.str();
}

// A script file that cannot be read, or is larger than the limit, is an error.
TEST_F(ScriptTest, UnreadableOrOversizedScriptFilesExitTwo) {
    const std::filesystem::path big = dir.root() / "big.script";
    {
        // The inner block closes the stream, so the whole file is on disk before a runner opens
        // it.
        std::ofstream file(big, std::ios::binary);
        const std::string line = "# " + std::string(1022, 'x') + "\n";
        // Lines of 1025 bytes are added until the total has passed the limit, so the file ends at
        // most one line above it.
        for (std::size_t written = 0; written <= ScriptRunner::kMaxScriptBytes;
             written += line.size())
            file << line;
    }
    // /dev/zero never ends, so the limit has to be applied to the bytes read and not only to a
    // size asked for beforehand.
    const std::vector<std::pair<std::filesystem::path, std::string>> cases = {
        {dir.root(), "cannot read the script: it is a directory"},
        {dir.root() / "missing.script", "cannot read the script"},
        {"/dev/zero", "the script is larger than the 16 MB a script may be"},
        {big, "the script is larger than the 16 MB a script may be"},
    };
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(file.string());
        report.str("");
        EXPECT_EQ(ScriptRunner(world, out, report).run_file(file), 2);
        // The whole report is compared: with no line read there is no line number, and nothing
        // else may be printed.
        EXPECT_EQ(report.str(), file.string() + ": " + reason + "\n");
    }
    // Cut to exactly the limit, which is still allowed. Wherever the cut falls, what remains of
    // the last line is still a comment or empty, so the script has nothing to run and ends with 0.
    std::filesystem::resize_file(big, ScriptRunner::kMaxScriptBytes);
    report.str("");
    EXPECT_EQ(ScriptRunner(world, out, report).run_file(big), 0) << "16 MB of comments";
}

}  // namespace
