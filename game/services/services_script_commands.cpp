// Script commands of the services (docs/automation.md): the build kind, restarting the
// application, the ad network's policy and the player's actions on a showing ad, requests
// through the facade, the application's background and foreground, the push SDK's answers,
// the device clock, and expectations on what was reported, scheduled and subscribed.
#include <map>
#include <optional>

#include "engine/core/log.h"
#include "engine/platform/build.h"
#include "engine/platform/platform.h"
#include "engine/script/script_commands.h"
#include "game/services/ads_adapter.h"

namespace {

using engine::ScriptArg;
using engine::ScriptArgs;
using engine::ScriptContext;

engine::Platform& platform() { return engine::Platform::current(); }

// Matches the bare word against the engine's own names for the fills. A quoted argument never
// matches, even with the right text; an unknown word gives an empty result, which check_fill
// reports.
std::optional<engine::AdFill> fill_of(const ScriptArg& arg) {
    for (engine::AdFill fill : {engine::AdFill::Fill, engine::AdFill::NoFill, engine::AdFill::Fail})
        if (!arg.quoted && arg.text == engine::ad_fill_name(fill)) return fill;
    return std::nullopt;
}

// The kinds a word names: one, or all four for "all".
std::vector<engine::AdKind> kinds_of(ScriptContext& s, const ScriptArg& arg) {
    using engine::AdKind;
    const AdKind all[] = {AdKind::Banner, AdKind::Interstitial, AdKind::RewardedVideo,
                          AdKind::AppOpen};
    if (arg.text == "all") return {std::begin(all), std::end(all)};
    for (AdKind kind : all)
        if (arg.text == engine::ad_kind_name(kind)) return {kind};
    // No return follows, so this function relies on malformed not coming back to its caller.
    s.malformed("expected banner, interstitial, rewarded, appopen or all, got " + arg.text);
}

// Checks the arguments of `ads fill`. The list from kinds_of is dropped, as the call is made just
// for its error; the command's handler dereferences fill_of without a test and so depends on this
// check having passed.
void check_fill(ScriptContext& s, const ScriptArgs& a) {
    kinds_of(s, a[0]);
    if (!fill_of(a[1])) s.malformed("expected fill, nofill or fail, got " + a[1].text);
}

// Finds a placement by trying each enumerator's name. The loop counts from 0 up to
// do_not_interact, so the enumeration must stay without gaps and keep do_not_interact last: a
// placement added after it would not be found by scripts.
std::optional<AdsAdapter::where> placement_of(const ScriptArg& arg) {
    for (int i = 0; i <= static_cast<int>(AdsAdapter::where::do_not_interact); ++i) {
        const auto where = static_cast<AdsAdapter::where>(i);
        if (AdsAdapter::PlacementName(where) == arg.text) return where;
    }
    return std::nullopt;
}

void check_request(ScriptContext& s, const ScriptArgs& a) {
    if (a[0].text != "rewarded" && a[0].text != "interstitial")
        s.malformed("expected rewarded or interstitial, got " + a[0].text);
    if (!placement_of(a[1])) s.malformed("no placement " + a[1].text);
    // Parsed here for its error alone; the handler parses the level again when it runs.
    engine::script_integer(s, a[2]);
}

// Turns a word into a task outcome, or gives nothing for an unknown word. check_push refuses the
// empty result, which is what lets the `push` handler dereference it.
std::optional<engine::TaskOutcome> outcome_of(const ScriptArg& arg) {
    for (auto o : {engine::TaskOutcome::Completed, engine::TaskOutcome::Canceled,
                   engine::TaskOutcome::Faulted})
        if (arg.text == engine::task_outcome_name(o)) return o;
    return std::nullopt;
}

// The first word decides which answers are allowed: `dependencies` takes available or missing,
// while the three requests take a task outcome. So `push dependencies completed` and `push
// subscribe missing` are both malformed.
void check_push(ScriptContext& s, const ScriptArgs& a) {
    if (a[0].text == "dependencies") {
        if (a[1].text != "available" && a[1].text != "missing")
            s.malformed("expected available or missing, got " + a[1].text);
        // Leaves before the outcome test below, which would refuse both available and missing.
        return;
    }
    if (a[0].text != "permission" && a[0].text != "subscribe" && a[0].text != "unsubscribe")
        s.malformed("expected dependencies, permission, subscribe or unsubscribe, got " +
                    a[0].text);
    if (!outcome_of(a[1])) s.malformed("expected completed, canceled or faulted, got " + a[1].text);
}

// Accepts the operator as a bare word only, so == passes and "==" in quotes is malformed.
void check_comparison(ScriptContext& s, const ScriptArg& op) {
    if (op.quoted || !engine::is_comparison(op.text))
        s.malformed("expected one of == != < <= > >= ~=, got " + op.text);
}

// `expect event` moves along the report log, per SDK: each match is looked for after the
// previous match of the same SDK.
std::map<std::string, std::size_t> g_event_cursor;

// Tests one report line against the SDK, the event name and, when four arguments were given, one
// KEY and VALUE. An analytics line carries its key and value directly, whereas revenue lines keep
// theirs in a "parameters" object and attribution lines in a "values" object.
bool line_matches(const nlohmann::ordered_json& line, const std::string& sdk,
                  const std::string& name, const ScriptArgs& a) {
    if (line.value("sdk", "") != sdk || line.value("event", "") != name) return false;
    if (a.size() < 4) return true;
    const std::string& key = a[2].text;
    const std::string& value = a[3].text;
    if (sdk == "analytics") return line.value("key", "") == key && line.value("value", "") == value;
    const char* map = sdk == "revenue" ? "parameters" : "values";
    const auto values = line.find(map);
    // contains comes first because reading an absent key from a const JSON object is undefined.
    // The value is compared as a string, so a JSON number 3 does not match the argument 3, while
    // the string "3" does.
    return values != line.end() && values->contains(key) && (*values)[key] == value;
}

void check_sdk(ScriptContext& s, const ScriptArg& arg) {
    if (arg.text != "attribution" && arg.text != "analytics" && arg.text != "revenue")
        s.malformed("expected attribution, analytics or revenue, got " + arg.text);
}

std::string describe_line(const nlohmann::ordered_json& line) { return line.dump(); }

// Initialising this constant runs the lambda, and that is what registers the commands; the value
// true has no meaning of its own.
const bool registered = [] {
    using engine::register_script_command;

    // Each entry gives the usage text, the least and greatest number of arguments, the handler, an
    // argument check or nullptr, and the help text. Handlers lean on their check: they dereference
    // optionals and treat the second of two words as a plain else.
    register_script_command("build",
                            {"build debug|release", 1, 1,
                             [](ScriptContext&, const ScriptArgs& a) {
                                 // The check lets through two words only, so whatever is not debug
                                 // means release.
                                 engine::build::set_debug_build(a[0].text == "debug");
                             },
                             [](ScriptContext& s, const ScriptArgs& a) {
                                 if (a[0].text != "debug" && a[0].text != "release")
                                     s.malformed("expected debug or release, got " + a[0].text);
                             },
                             "whether the run behaves as a debug build; a release build's ads "
                             "facade switches the log off when it is created"});
    // The cursors in g_event_cursor are not reset by this command. They are positions in the
    // report log, which a restart keeps, so an expectation after the restart goes on from the last
    // match before it.
    register_script_command(
        "restart",
        {"restart", 0, 0,
         [](ScriptContext& s, const ScriptArgs&) { platform().restart(s.world()); }, nullptr,
         "the application quits and starts again: objects, SDKs "
         "and services forget the run; saved progress, reports, "
         "reminders and topics stay"});

    register_script_command(
        "ads fill", {"ads fill banner|interstitial|rewarded|appopen|all fill|nofill|fail", 2, 2,
                     [](ScriptContext& s, const ScriptArgs& a) {
                         const engine::AdFill fill = *fill_of(a[1]);
                         // The word "all" yields four kinds here, a single name yields one.
                         for (engine::AdKind kind : kinds_of(s, a[0])) {
                             platform().ads.set_fill(kind, fill);
                             // App-open ads have a policy of their own in app_open_ads, so that
                             // kind must be set in both places to behave alike.
                             if (kind == engine::AdKind::AppOpen)
                                 platform().app_open_ads.fill = fill;
                         }
                     },
                     check_fill,
                     "the ad network's policy for a kind: serve ads, have none (\"No fill\"), "
                     "or load them and fail to show them"});
    register_script_command("ads latency", {"ads latency SECONDS", 1, 1,
                                            [](ScriptContext& s, const ScriptArgs& a) {
                                                const double seconds =
                                                    engine::script_number(s, a[0]);
                                                // The same figure goes to the general SDK and to the
                                                // app-open ads, which keep separate latencies.
                                                platform().ads.set_load_latency(seconds);
                                                platform().app_open_ads.load_latency = seconds;
                                            },
                                            nullptr, "seconds an ad load takes (default 0.5)"});
    // The player on the ad on screen; each runs one frame so that its events are delivered.
    struct AdActionCommand {
        // Pairs an action with its help text, so that one loop can register the three commands
        // that differ in nothing else.
        engine::AdAction action;
        const char* help;
    };
    for (const AdActionCommand& command :
         {AdActionCommand{engine::AdAction::Watch,
                          "the ad on screen is watched to its end (a rewarded video pays), then "
                          "closed; runs one frame"},
          AdActionCommand{engine::AdAction::Close,
                          "the ad on screen is closed now (a rewarded video closed early pays "
                          "nothing); runs one frame"},
          AdActionCommand{engine::AdAction::Fail,
                          "the ad on screen fails to show (the SDK's show-failed event); runs "
                          "one frame"}}) {
        // A copy for the handler to capture by value: the list being looped over is gone by the
        // time a script runs the command.
        const engine::AdAction action = command.action;
        // The command's name comes from the engine's name for the action, so scripts and engine
        // share one spelling.
        const std::string name = std::string("ads ") + engine::ad_action_name(action);
        register_script_command(name, {name, 0, 0,
                                       [action](ScriptContext& s, const ScriptArgs&) {
                                           // With no ad showing, the command records a failed
                                           // expectation and returns without running a frame, so
                                           // the world stays as it was.
                                           if (!platform().act_on_ad(s.world(), action)) {
                                               s.expect(false, "an ad on screen", "none");
                                               return;
                                           }
                                           s.world().step();
                                       },
                                       nullptr, command.help});
    }
    register_script_command(
        "ads request",
        {"ads request rewarded|interstitial PLACEMENT LEVEL", 3, 3,
         [](ScriptContext& s, const ScriptArgs& a) {
             // Safe to dereference because check_request has already refused unknown placements.
             const AdsAdapter::where where = *placement_of(a[1]);
             const int level = static_cast<int>(engine::script_integer(s, a[2]));
             // An interstitial request takes no callbacks, so it is made and left here; the code
             // below serves rewarded requests alone.
             if (a[0].text == "interstitial") {
                 AdsAdapter::RequestInterstitial(level, where);
                 return;
             }
             // An owned string, copied into both lambdas, because the outcome may arrive long
             // after this handler has returned.
             const std::string name(AdsAdapter::PlacementName(where));
             AdsAdapter::RequestRewardedVideo(
                 [name] { engine::log::debug("rewarded request completed at " + name); },
                 [name] { engine::log::debug("rewarded request failed at " + name); }, level,
                 where);
         },
         check_request,
         "a request through AdsAdapter as a button makes it; a rewarded one logs \"rewarded "
         "request completed at PLACEMENT\" or \"rewarded request failed at PLACEMENT\""});

    register_script_command(
        "app", {"app background|foreground", 1, 1,
                [](ScriptContext& s, const ScriptArgs& a) {
                    // The comparison gives true for foreground; the check leaves background as the
                    // only other word.
                    platform().set_foreground(s.world(), a[0].text == "foreground");
                    s.world().step();  // the state's listeners hear it
                },
                [](ScriptContext& s, const ScriptArgs& a) {
                    if (a[0].text != "background" && a[0].text != "foreground")
                        s.malformed("expected background or foreground, got " + a[0].text);
                },
                "the application goes to the background or comes back; runs one frame"});

    register_script_command(
        "push", {"push dependencies available|missing, push permission|subscribe|unsubscribe "
                 "completed|canceled|faulted",
                 2, 2,
                 [](ScriptContext&, const ScriptArgs& a) {
                     engine::PushMessaging& push = platform().push;
                     // Changes how later checks are answered and does not repeat one already made.
                     // LunorRemote asks when it is created, so a script has to set this before
                     // that component appears.
                     if (a[0].text == "dependencies") {
                         push.dependency_status =
                             a[1].text == "available"
                                 ? engine::DependencyStatus::Available
                                 : engine::DependencyStatus::UnavailableMissing;
                         return;
                     }
                     // The first word now names one of the three requests, so exactly one of the
                     // tests below holds. The outcome is stored for later requests; nothing is
                     // requested here.
                     const engine::TaskOutcome outcome = *outcome_of(a[1]);
                     if (a[0].text == "permission") push.permission_outcome = outcome;
                     if (a[0].text == "subscribe") push.subscribe_outcome = outcome;
                     if (a[0].text == "unsubscribe") push.unsubscribe_outcome = outcome;
                 },
                 check_push,
                 "how the push SDK answers its dependency check and its permission, subscribe "
                 "and unsubscribe requests from now on"});

    register_script_command(
        "clock",
        {"clock \"YYYY-MM-DD HH:MM[:SS]\"", 1, 1,
         [](ScriptContext&, const ScriptArgs& a) {
             // The text is parsed a second time here; the check has already shown that parsing
             // succeeds.
             engine::Device::current().set_local_now(*engine::Device::parse_local(a[0].text));
         },
         [](ScriptContext& s, const ScriptArgs& a) {
             if (!engine::Device::parse_local(a[0].text))
                 s.malformed("expected a local time \"YYYY-MM-DD HH:MM\", got " + a[0].text);
         },
         "the device's local time now, in the current time zone (set tz first)"});

    register_script_command(
        "expect event",
        {"expect event attribution|analytics|revenue NAME [KEY VALUE]", 2, 4,
         [](ScriptContext& s, const ScriptArgs& a) {
             const auto& lines = platform().reports.lines();
             // The wording used in the result, for example: analytics "level_start" level=3. The
             // last part appears only when a KEY and VALUE were given.
             const std::string what = a[0].text + " \"" + a[1].text + "\"" +
                                      (a.size() == 4 ? " " + a[2].text + "=" + a[3].text : "");
             for (std::size_t i = g_event_cursor[a[0].text]; i < lines.size(); ++i) {
                 if (line_matches(lines[i], a[0].text, a[1].text, a)) {
                     // Moves past the match, so one line cannot satisfy two expectations. Lines of
                     // this SDK skipped on the way are passed over too and can no longer be
                     // matched.
                     g_event_cursor[a[0].text] = i + 1;
                     s.expect(true, what, "");
                     return;
                 }
             }
             // No match: gather this SDK's lines since the cursor for the failure text. The cursor
             // stays where it was, so a later expectation searches the same lines again.
             std::string seen;
             for (std::size_t i = g_event_cursor[a[0].text]; i < lines.size(); ++i)
                 if (lines[i].value("sdk", "") == a[0].text)
                     seen += (seen.empty() ? "" : ", ") + describe_line(lines[i]);
             s.expect(false, what + " after the previous match",
                      seen.empty() ? "nothing reported since" : seen);
         },
         [](ScriptContext& s, const ScriptArgs& a) {
             check_sdk(s, a[0]);
             // The limits of 2 and 4 arguments also admit 3, which would be a KEY without a VALUE,
             // so that count is refused here.
             if (a.size() == 3) s.malformed("a KEY needs its VALUE");
         },
         "a line of the SDK with that event name (and KEY = VALUE) was reported after the "
         "previous match of that SDK, so a run of them checks the order"});
    register_script_command(
        "expect events",
        {"expect events attribution|analytics|revenue OP N", 3, 3,
         [](ScriptContext& s, const ScriptArgs& a) {
             const auto& lines = platform().reports.lines();
             long long count = 0;
             // Counts from the same cursor as `expect event` but does not move it. With five
             // analytics lines in the log and the last match on the second, the cursor is at or
             // past that line and three remain to be counted.
             for (std::size_t i = g_event_cursor[a[0].text]; i < lines.size(); ++i)
                 count += lines[i].value("sdk", "") == a[0].text ? 1 : 0;
             const long long expected = engine::script_integer(s, a[2]);
             s.expect(engine::compare_values(count, a[1].text, expected),
                      a[1].text + " " + std::to_string(expected) + " after the previous match",
                      std::to_string(count));
         },
         [](ScriptContext& s, const ScriptArgs& a) {
             check_sdk(s, a[0]);
             check_comparison(s, a[1]);
             engine::script_integer(s, a[2]);
         },
         "compares the number of the SDK's lines reported after its previous match"});
    register_script_command(
        "expect notification",
        {"expect notification ID \"YYYY-MM-DD HH:MM[:SS]\"|none", 2, 2,
         [](ScriptContext& s, const ScriptArgs& a) {
             const long long id = engine::script_integer(s, a[0]);
             const auto& scheduled = platform().notifications.scheduled();
             // The range is tested before the cast because a wider number could wrap onto a real
             // identifier: 4294967298 is 2^32 + 2 and would commonly become 2. Out of range it
             // counts as not scheduled.
             const auto it = id >= INT32_MIN && id <= INT32_MAX
                                 ? scheduled.find(static_cast<int>(id))
                                 : scheduled.end();
             const std::string actual =
                 it == scheduled.end() ? "none" : it->second.notification.fire_time.text();
             // Handled before the parse below, since "none" is not a time and the optional would
             // be empty.
             if (a[1].text == "none") {
                 s.expect(it == scheduled.end(), "none", actual);
                 return;
             }
             // Parsing and printing again brings the expected time to the same form as the actual
             // one, so a time given without seconds can be compared as text with one that has
             // them.
             const std::string expected = engine::Device::parse_local(a[1].text)->text();
             s.expect(actual == expected, expected, actual);
         },
         [](ScriptContext& s, const ScriptArgs& a) {
             engine::script_integer(s, a[0]);
             if (a[1].text != "none" && !engine::Device::parse_local(a[1].text))
                 s.malformed("expected a local time \"YYYY-MM-DD HH:MM\" or none, got " +
                             a[1].text);
         },
         "the local fire time of the reminder scheduled under ID, or that none is"});
    register_script_command(
        "expect notifications",
        {"expect notifications OP N", 2, 2,
         [](ScriptContext& s, const ScriptArgs& a) {
             // Counts what is scheduled under distinct identifiers. The reminders of
             // NotificationControllerAndroid alone make 3, and still 3 after a second trip to the
             // background, because the batch reuses its identifiers.
             const long long count =
                 static_cast<long long>(platform().notifications.scheduled().size());
             const long long expected = engine::script_integer(s, a[1]);
             s.expect(engine::compare_values(count, a[0].text, expected),
                      a[0].text + " " + std::to_string(expected), std::to_string(count));
         },
         [](ScriptContext& s, const ScriptArgs& a) {
             // The operator comes first in this command, unlike `expect events`, where the SDK's
             // name precedes it.
             check_comparison(s, a[0]);
             engine::script_integer(s, a[1]);
         },
         "compares the number of scheduled reminders"});
    register_script_command(
        "expect topic",
        {"expect topic TOPIC true|false", 2, 2,
         [](ScriptContext& s, const ScriptArgs& a) {
             const bool expected = a[1].text == "true";
             const bool actual = platform().push.topics().contains(a[0].text);
             std::string all;
             // Lists every subscribed topic for the result, so a failure shows what the device has
             // instead of the one asked about.
             for (const std::string& topic : platform().push.topics())
                 all += (all.empty() ? "" : " ") + topic;
             // One comparison serves both forms: with false expected, the check passes when the
             // topic is absent.
             s.expect(actual == expected,
                      std::string(expected ? "subscribed to " : "not subscribed to ") + a[0].text,
                      "subscribed: " + (all.empty() ? std::string("none") : all));
         },
         [](ScriptContext& s, const ScriptArgs& a) {
             if (a[1].text != "true" && a[1].text != "false")
                 s.malformed("expected true or false, got " + a[1].text);
         },
         "whether the device is subscribed to the push topic"});
    return true;
}();

}  // namespace
