/*
 * Records what drives a World (input, scene loads, ad actions, app events, ad policy) as events
 * stamped with frames, keeps them as text, and plays them back. InputRecorder collects them
 * through observers and by comparing the policy on each run; write_recording() and
 * read_recording() convert to and from lines, the reader throwing RecordingError on whatever it
 * does not expect. For a replay, prepare_replay() restores the recorded device, store and platform
 * state, make_replay_world() builds a world with the recorded seed, and InputPlayer applies the
 * events of each frame before stepping it. The running policy is shared by the lines: each policy
 * line changes one value of it.
 */
#include "engine/replay/input_recording.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <fstream>

#include "engine/core/time.h"
#include "engine/platform/build.h"
#include "engine/platform/device.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_manager.h"
#include "engine/script/script.h"

namespace engine {
namespace {

// First word of a recording, followed by the version; write_recording() puts it there and
// read_recording() checks it.
constexpr const char* kMagic = "morvath-input";
// Bounds of what a file may say.
constexpr std::int64_t kMaxFrame = std::int64_t{1} << 40;
constexpr float kMaxCoordinate = 1e6f;
constexpr int kMaxTouchId = 1000;
constexpr int kMaxScreen = 16384;
constexpr double kMaxLatency = 3600.0;

using Kind = RecordedEvent::Kind;
using InputKind = InputEvent::Kind;

// ---- words -----------------------------------------------------------------------------

std::string in_quotes(std::string_view text) {
    // Quotes, backslashes and newlines are escaped so that any of them can stand in a text without
    // ending it or its line: a"b becomes "a\"b".
    std::string out = "\"";
    for (const char ch : text) {
        if (ch == '"' || ch == '\\') out += '\\';
        if (ch == '\n') {
            out += "\\n";
            continue;
        }
        out += ch;
    }
    return out + '"';
}

// fmt's plain {} gives the shortest text that reads back as the same value, so positions survive
// the file exactly. The float overload matters: 0.1f is written as 0.1, but widened to double it
// would be 0.10000000149011612.
std::string number(float value) { return fmt::format("{}", value); }
std::string number(double value) { return fmt::format("{}", value); }

const char* fill_name(AdFill fill) { return ad_fill_name(fill); }

struct InputName {
    InputKind kind;
    const char* device;  // the line's word after the frame
    const char* action;  // nullptr: none (stick)
};
// Used both ways: name_of() finds the words for a kind, read_event() the kind for the words. A new
// action needs a row here and a place in the matching word list of read_event().
constexpr InputName kInputNames[] = {
    {InputKind::TouchBegin, "touch", "begin"},
    {InputKind::TouchMove, "touch", "move"},
    {InputKind::TouchEnd, "touch", "end"},
    {InputKind::TouchCancel, "touch", "cancel"},
    {InputKind::PointerDown, "pointer", "down"},
    {InputKind::PointerUp, "pointer", "up"},
    {InputKind::PointerMove, "pointer", "move"},
    {InputKind::KeyDown, "key", "down"},
    {InputKind::KeyUp, "key", "up"},
    {InputKind::StickAxes, "stick", nullptr},
};

// A kind without a row would come out as the first one, touch begin.
const InputName& name_of(InputKind kind) {
    for (const InputName& n : kInputNames)
        if (n.kind == kind) return n;
    return kInputNames[0];
}

// The policy lines that turn `from` into `to` ("ads fill rewarded nofill"), without a frame;
// with `all`, every line of `to`.
std::vector<std::string> policy_lines(const AdPolicy& from, const AdPolicy& to, bool all = false) {
    std::vector<std::string> lines;
    // Pointers to members let one loop compare the four fills. The names have to agree with the
    // list in read_policy(), or the lines cannot be read back.
    const struct {
        const char* name;
        AdFill AdPolicy::*fill;
    } fills[] = {{"banner", &AdPolicy::banner},
                 {"interstitial", &AdPolicy::interstitial},
                 {"rewarded", &AdPolicy::rewarded},
                 {"appopen", &AdPolicy::appopen}};
    for (const auto& f : fills)
        if (all || from.*f.fill != to.*f.fill)
            lines.push_back(fmt::format("ads fill {} {}", f.name, fill_name(to.*f.fill)));
    if (all || from.latency != to.latency) lines.push_back("ads latency sdk " + number(to.latency));
    if (all || from.appopen_latency != to.appopen_latency)
        lines.push_back("ads latency appopen " + number(to.appopen_latency));
    return lines;
}

// Gives the line without its frame, for example: touch begin 2 120.5 300.25.
std::string event_text(const RecordedEvent& e) {
    switch (e.kind) {
        case Kind::Input: {
            const InputName& n = name_of(e.input.kind);
            std::string line = n.device;
            if (n.action) line += std::string(" ") + n.action;
            switch (e.input.kind) {
                case InputKind::TouchBegin:
                case InputKind::TouchMove:
                case InputKind::TouchEnd:
                case InputKind::TouchCancel:
                    return line + fmt::format(" {} {} {}", e.input.id, number(e.input.position.x),
                                              number(e.input.position.y));
                case InputKind::KeyDown:
                case InputKind::KeyUp:
                    return line + " " + in_quotes(e.input.key);
                default:
                    return line + " " + number(e.input.position.x) + " " +
                           number(e.input.position.y);
            }
        }
        case Kind::Load:
            return "load " + in_quotes(e.scene);
        case Kind::LoadNow:
            return "load-now " + in_quotes(e.scene);
        case Kind::Ad:
            return std::string("ad ") + ad_action_name(e.ad);
        case Kind::App:
            return std::string("app ") + app_event_name(e.app);
        // One change of policy may need several lines, so write_recording() writes these through
        // policy_lines() and does not come here.
        case Kind::Policy:
            break;
    }
    return {};
}

// ---- reading ---------------------------------------------------------------------------

class Reader {
  public:
    // Made anew for each line. It keeps a reference to `file`, so that string must outlive the
    // reader.
    Reader(const std::string& file, int line) : file_(file), line_(line) {}

    // Being noreturn, it can end a function that has to return a value, as in word() and
    // read_event().
    [[noreturn]] void fail(const std::string& what) const {
        throw RecordingError(fmt::format("{}:{}: {}", file_, line_, what));
    }

    // Both limits are allowed values. std::from_chars reports overflow and skips no leading
    // blanks; the test of `at` refuses a rest, so 12x is no number. A quoted number is refused
    // too.
    long long integer(const ScriptArg& word, long long min, long long max) const {
        long long value = 0;
        const char* end = word.text.data() + word.text.size();
        const auto [at, error] = std::from_chars(word.text.data(), end, value);
        if (word.quoted || error != std::errc() || at != end || value < min || value > max)
            fail(fmt::format("expected a whole number from {} to {}, got {}", min, max, word.text));
        return value;
    }
    // The limit holds for both signs. std::from_chars also accepts inf and nan, and nan would pass
    // the comparison with the limit, hence the test for finite values.
    template <class Real>
    Real real(const ScriptArg& word, Real limit) const {
        Real value = 0;
        const char* end = word.text.data() + word.text.size();
        const auto [at, error] = std::from_chars(word.text.data(), end, value);
        if (word.quoted || error != std::errc() || at != end || !std::isfinite(value) ||
            std::abs(value) > limit)
            fail(fmt::format("expected a number within ±{}, got {}", limit, word.text));
        return value;
    }
    const std::string& text(const ScriptArg& word) const {
        if (!word.quoted) fail("expected a quoted text, got " + word.text);
        return word.text;
    }
    // One of `choices`, by index.
    std::size_t word(const ScriptArg& word, std::initializer_list<const char*> choices) const {
        // The choices passed over are joined for the message, such as "on|off". Callers turn the
        // index into an enum or a flag, so the order of their list carries meaning.
        std::size_t i = 0;
        std::string all;
        for (const char* c : choices) {
            if (!word.quoted && word.text == c) return i;
            all += (i++ ? "|" : "") + std::string(c);
        }
        fail("expected " + all + ", got " + word.text);
    }
    // Counts the whole line, the frame or the setting's name included: a seed line has 2 words.
    void count(const ScriptArgs& words, std::size_t expected) const {
        if (words.size() != expected)
            fail(fmt::format("expected {} words, got {}", expected, words.size()));
    }
    // The cast needs the words in the order of AdFill's values, and they have to be the ones
    // ad_fill_name() writes.
    AdFill fill(const ScriptArg& w) const {
        return static_cast<AdFill>(word(w, {"fill", "nofill", "fail"}));
    }

  private:
    const std::string& file_;
    int line_;
};

// "ads fill KIND FILL" or "ads latency sdk|appopen S", from `at` on: changes `policy`.
void read_policy(const Reader& r, const ScriptArgs& w, std::size_t at, AdPolicy& policy) {
    // `at` is 1 for a setting and 2 behind a frame, so the line must have 4 or 5 words in all.
    if (w.size() != at + 3) r.fail("expected ads fill KIND FILL or ads latency sdk|appopen S");
    if (r.word(w[at], {"fill", "latency"}) == 0) {
        // The pointers stand in the same order as the words below, whose index picks one.
        AdFill* fills[] = {&policy.banner, &policy.interstitial, &policy.rewarded, &policy.appopen};
        *fills[r.word(w[at + 1], {"banner", "interstitial", "rewarded", "appopen"})] =
            r.fill(w[at + 2]);
        return;
    }
    const bool appopen = r.word(w[at + 1], {"sdk", "appopen"}) == 1;
    const double seconds = r.real<double>(w[at + 2], kMaxLatency);
    // real() bounds the size but lets negative values through.
    if (seconds < 0) r.fail("expected a latency of 0 seconds or more, got " + w[at + 2].text);
    (appopen ? policy.appopen_latency : policy.latency) = seconds;
}

// The event of a line "F ...", words from 1 on.
RecordedEvent read_event(const Reader& r, const ScriptArgs& w, AdPolicy& policy) {
    // The caller has made sure that w[1] exists and sets e.frame afterwards. `policy` is the state
    // after all earlier policy lines and is changed by an ads line.
    RecordedEvent e;
    const std::string& what = w[1].text;
    if (w[1].quoted) r.fail("expected an event, got \"" + what + "\"");
    if (what == "load" || what == "load-now") {
        r.count(w, 3);
        e.kind = what == "load" ? Kind::Load : Kind::LoadNow;
        e.scene = r.text(w[2]);
        if (e.scene.empty()) r.fail("expected a scene, got an empty text");
        return e;
    }
    if (what == "ad") {
        r.count(w, 3);
        e.kind = Kind::Ad;
        // The index is cast, so the words must follow the order of AdAction; the same goes for
        // AppEvent below.
        e.ad = static_cast<AdAction>(r.word(w[2], {"watch", "close", "fail"}));
        return e;
    }
    if (what == "app") {
        r.count(w, 3);
        e.kind = Kind::App;
        e.app = static_cast<AppEvent>(r.word(w[2], {"background", "foreground", "restart"}));
        return e;
    }
    if (what == "ads") {
        read_policy(r, w, 2, policy);
        e.kind = Kind::Policy;
        // The event carries the whole policy after this line, not just the value that changed, so
        // it can be applied on its own.
        e.policy = policy;
        return e;
    }
    e.kind = Kind::Input;
    if (what == "stick") {
        r.count(w, 4);
        e.input.kind = InputKind::StickAxes;
        // Each stick axis lies from -1 to 1.
        e.input.position = {r.real<float>(w[2], 1.0f), r.real<float>(w[3], 1.0f)};
        return e;
    }
    if (what == "touch" || what == "pointer" || what == "key") {
        // The lookup below reads w[2], so its presence is checked first; the exact number of words
        // depends on the device.
        if (w.size() < 3) r.fail("expected what the " + what + " did");
        for (const InputName& n : kInputNames)
            if (what == n.device && n.action && !w[2].quoted && w[2].text == n.action)
                e.input.kind = n.kind;
        if (what == "touch") {
            // Called for its check alone. The kind was set from the table above; if no row
            // matched, the action is not in this list either and the call throws. The pointer and
            // key branches do the same.
            r.word(w[2], {"begin", "move", "end", "cancel"});
            r.count(w, 6);
            e.input.id = static_cast<int>(r.integer(w[3], 0, kMaxTouchId));
            e.input.position = {r.real<float>(w[4], kMaxCoordinate),
                                r.real<float>(w[5], kMaxCoordinate)};
        } else if (what == "pointer") {
            r.word(w[2], {"down", "up", "move"});
            r.count(w, 5);
            e.input.position = {r.real<float>(w[3], kMaxCoordinate),
                                r.real<float>(w[4], kMaxCoordinate)};
        } else {
            r.word(w[2], {"down", "up"});
            r.count(w, 4);
            e.input.key = r.text(w[3]);
        }
        return e;
    }
    r.fail("expected load, load-now, touch, pointer, key, stick, ad, app or ads, got " + what);
}

}  // namespace

// ---- policy ------------------------------------------------------------------------------

AdPolicy AdPolicy::of(const Platform& platform) {
    // The values for app-open ads come from platform.app_open_ads, not from platform.ads.
    AdPolicy p;
    p.banner = platform.ads.fill(AdKind::Banner);
    p.interstitial = platform.ads.fill(AdKind::Interstitial);
    p.rewarded = platform.ads.fill(AdKind::RewardedVideo);
    p.appopen = platform.app_open_ads.fill;
    p.latency = platform.ads.load_latency();
    p.appopen_latency = platform.app_open_ads.load_latency;
    return p;
}

// The app-open fill goes to two places, platform.ads and platform.app_open_ads; of() reads it back
// from the second.
void AdPolicy::apply(Platform& platform) const {
    platform.ads.set_fill(AdKind::Banner, banner);
    platform.ads.set_fill(AdKind::Interstitial, interstitial);
    platform.ads.set_fill(AdKind::RewardedVideo, rewarded);
    platform.ads.set_fill(AdKind::AppOpen, appopen);
    platform.app_open_ads.fill = appopen;
    platform.ads.set_load_latency(latency);
    platform.app_open_ads.load_latency = appopen_latency;
}

// ---- the file ----------------------------------------------------------------------------

std::string write_recording(const InputRecording& r) {
    std::string out = fmt::format("{} {}\n", kMagic, InputRecording::kVersion);
    out +=
        fmt::format("seed {}\nscreen {} {}\nbuild {}\nnet {}\n", r.seed, r.screen_width,
                    r.screen_height, r.debug_build ? "debug" : "release", r.network ? "on" : "off");
    // A language or time zone that is not set gets no line, and the reader then leaves it unset.
    if (r.language) out += "language " + in_quotes(*r.language) + "\n";
    if (r.time_zone_hours) out += "tz " + number(*r.time_zone_hours) + "\n";
    out += fmt::format("clock {}\n", r.clock_origin_utc);
    // Compared with itself but with `all` set, the starting policy gives its full six lines: four
    // fills and two latencies.
    for (const std::string& line : policy_lines(r.policy, r.policy, true)) out += line + "\n";
    for (const Store::Entry& entry : r.store) {
        if (const int* value = std::get_if<int>(&entry.value))
            out += fmt::format("store int {} {}\n", in_quotes(entry.key), *value);
        else
            out += fmt::format("store text {} {}\n", in_quotes(entry.key),
                               in_quotes(std::get<std::string>(entry.value)));
    }
    // Follows the policy through the events, so each change is written as the difference from the
    // one before. If only the rewarded fill changed at frame 7, that is a single line; an event
    // that changes nothing gives none.
    AdPolicy policy = r.policy;
    for (const RecordedEvent& e : r.events) {
        if (e.kind == Kind::Policy) {
            for (const std::string& line : policy_lines(policy, e.policy))
                out += fmt::format("{} {}\n", e.frame, line);
            policy = e.policy;
            continue;
        }
        out += fmt::format("{} {}\n", e.frame, event_text(e));
    }
    // The hash is padded with zeros because the reader insists on 16 digits. This line also shows
    // that the file is complete.
    out += fmt::format("end {} {:016x}\n", r.end_frame, r.state_hash);
    return out;
}

InputRecording read_recording(std::string_view text, const std::string& file) {
    // Script errors are rethrown as RecordingError, so a caller has one type to catch for a bad
    // file.
    std::vector<ScriptLine> lines;
    try {
        lines = split_script(text);
    } catch (const ScriptError& e) {
        throw RecordingError(file + ":" + e.what());
    }
    const std::string magic = fmt::format("{} {}", kMagic, InputRecording::kVersion);
    if (lines.empty() || lines[0].words.size() != 2 || lines[0].words[0].quoted ||
        lines[0].words[0].text != kMagic)
        throw RecordingError(
            fmt::format("{}:{}: not an input recording (its first line is not "
                        "\"{}\")",
                        file, lines.empty() ? 1 : lines[0].number, magic));
    // Compared as text and only for equality: a recording of another version, older or newer, is
    // refused.
    if (lines[0].words[1].text != std::to_string(InputRecording::kVersion))
        throw RecordingError(
            fmt::format("{}:{}: a recording of version {}; this build replays "
                        "version {}",
                        file, lines[0].number, lines[0].words[1].text, InputRecording::kVersion));
    InputRecording r;
    // The running policy. Settings copy it into r.policy, the state at the start; the ads lines of
    // events go on changing it while r.policy stays as it was.
    AdPolicy policy;
    bool ended = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const ScriptArgs& w = lines[i].words;
        const Reader reader(file, lines[i].number);
        if (ended) reader.fail("nothing may follow the end line");
        const std::string& head = w[0].text;
        // A first word of digits alone is a frame. Anything else is taken as a setting or the end,
        // so -5 fails as an unknown setting.
        const bool frame_first = !w[0].quoted && !head.empty() &&
                                 head.find_first_not_of("0123456789") == std::string::npos;
        if (frame_first) {
            if (w.size() < 2) reader.fail("expected an event after the frame");
            RecordedEvent e = read_event(reader, w, policy);
            e.frame = reader.integer(w[0], 1, kMaxFrame);
            // Equal frames are allowed and keep their order in the file. InputPlayer walks the
            // list once from front to back, so frames must not go down.
            if (!r.events.empty() && e.frame < r.events.back().frame)
                reader.fail(
                    fmt::format("frame {} comes after frame {}", e.frame, r.events.back().frame));
            // The lines of one change of the policy are one event.
            const bool same_change = e.kind == Kind::Policy && !r.events.empty() &&
                                     r.events.back().kind == Kind::Policy &&
                                     r.events.back().frame == e.frame;
            // Replacing loses nothing, because the later event's policy was built on the earlier
            // one. "7 ads fill rewarded nofill" and then "7 ads latency sdk 2" leave one event of
            // frame 7 with both changes.
            if (same_change)
                r.events.back() = std::move(e);
            else
                r.events.push_back(std::move(e));
            continue;
        }
        if (w[0].quoted) reader.fail("expected a setting or an event, got \"" + head + "\"");
        if (head == "end") {
            reader.count(w, 3);
            r.end_frame = reader.integer(w[1], 0, kMaxFrame);
            // One frame past the end is allowed: what happens after the last frame is recorded for
            // the next. If a recording ends at frame 100, a scene load after it stands at 101.
            if (!r.events.empty() && r.events.back().frame > r.end_frame + 1)
                reader.fail(fmt::format("the end at frame {} comes before an event of frame {}",
                                        r.end_frame, r.events.back().frame));
            const std::string& hash = w[2].text;
            const auto [at, error] =
                std::from_chars(hash.data(), hash.data() + hash.size(), r.state_hash, 16);
            if (w[2].quoted || hash.size() != 16 || error != std::errc() ||
                at != hash.data() + hash.size())
                reader.fail("expected a state hash of 16 hexadecimal digits, got " + hash);
            ended = true;
            continue;
        }
        // Settings describe the state before the first event. One left out keeps the default of
        // InputRecording and a repeated one overwrites the first, but store lines add up.
        if (!r.events.empty()) reader.fail("a setting (" + head + ") after the first event");
        if (head == "seed") {
            reader.count(w, 2);
            // Parsed straight into r.seed, so the range is that of its type, without a bound from
            // this file.
            const auto [at, error] =
                std::from_chars(w[1].text.data(), w[1].text.data() + w[1].text.size(), r.seed);
            if (w[1].quoted || error != std::errc() || at != w[1].text.data() + w[1].text.size())
                reader.fail("expected a seed, got " + w[1].text);
        } else if (head == "screen") {
            reader.count(w, 3);
            r.screen_width = static_cast<int>(reader.integer(w[1], 1, kMaxScreen));
            r.screen_height = static_cast<int>(reader.integer(w[2], 1, kMaxScreen));
        } else if (head == "build") {
            reader.count(w, 2);
            r.debug_build = reader.word(w[1], {"debug", "release"}) == 0;
        } else if (head == "net") {
            reader.count(w, 2);
            r.network = reader.word(w[1], {"on", "off"}) == 0;
        } else if (head == "language") {
            reader.count(w, 2);
            r.language = reader.text(w[1]);
        } else if (head == "tz") {
            reader.count(w, 2);
            const float hours = reader.real<float>(w[1], 14.0f);
            // real() has checked 14 for both signs; the lower end of the range is nearer to zero.
            if (hours < -12.0f)
                reader.fail("expected a time zone from -12 to 14, got " + w[1].text);
            r.time_zone_hours = hours;
        } else if (head == "clock") {
            reader.count(w, 2);
            r.clock_origin_utc = reader.integer(w[1], 0, std::int64_t{1} << 40);
        } else if (head == "ads") {
            read_policy(reader, w, 1, policy);
            r.policy = policy;
        } else if (head == "store") {
            reader.count(w, 4);
            const bool is_int = reader.word(w[1], {"int", "text"}) == 0;
            Store::Entry entry{reader.text(w[2]), 0};
            if (is_int)
                entry.value = static_cast<int>(reader.integer(w[3], INT32_MIN, INT32_MAX));
            else
                entry.value = reader.text(w[3]);
            r.store.push_back(std::move(entry));
        } else {
            reader.fail(
                "expected a setting (seed, screen, build, net, language, tz, clock, ads, "
                "store), an event (FRAME ...) or the end, got " +
                head);
        }
    }
    // Without its end line a recording has no last frame and no hash, so what was read up to here
    // is thrown away.
    if (!ended)
        throw RecordingError(
            fmt::format("{}: the recording has no end line (\"end FRAME HASH\"): it was cut "
                        "short",
                        file));
    return r;
}

InputRecording read_recording_file(const std::filesystem::path& file) {
    std::error_code ec;
    // Opening a directory as a stream can succeed on some systems and fail only on reading, so it
    // gets its own message. With `ec` the test does not throw; a missing file gives false here and
    // fails at the open below.
    if (std::filesystem::is_directory(file, ec))
        throw RecordingError(file.string() + ": cannot read the recording: it is a directory");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw RecordingError(file.string() + ": cannot read the recording");
    std::string text;
    char piece[64 * 1024];
    // Stops once the limit is passed, so a huge file costs at most one piece more than kMaxBytes
    // in memory. The last read is usually short and sets the fail bit; gcount() still tells how
    // much arrived.
    while (in && text.size() <= InputRecording::kMaxBytes) {
        in.read(piece, sizeof piece);
        text.append(piece, static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end also makes the stream false, so only a stop without eof is a read error.
    if (!in && !in.eof()) throw RecordingError(file.string() + ": cannot read the recording");
    if (text.size() > InputRecording::kMaxBytes)
        throw RecordingError(
            fmt::format("{}: the recording is larger than the {} MB a recording "
                        "may be",
                        file.string(), InputRecording::kMaxBytes >> 20));
    return read_recording(text, file.string());
}

// Covers what dump_world() writes and nothing else: worlds with equal dumps have equal hashes,
// whatever else differs.
std::uint64_t state_hash(const World& world) {
    // FNV-1a over the dump's text.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char ch : dump_world(world).dump()) {
        // Without the cast a byte above 127 would be sign-extended where char is signed, and the
        // hash would differ between platforms.
        hash ^= static_cast<unsigned char>(ch);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// ---- recording ---------------------------------------------------------------------------

InputRecorder& InputRecorder::start(World& world) {
    return world.add_subsystem<InputRecorder>(world);
}

// The observers capture `this`, so the destructor has to remove them. Input passes its own frame
// along; the other observers ask next_frame().
InputRecorder::InputRecorder(World& world) : world_(world) {
    Input::of(world).set_observer([this](std::int64_t frame, const InputEvent& event) {
        add(frame, Kind::Input).input = event;
    });
    SceneManager::of(world).set_load_observer([this](const std::string& scene, bool at_once) {
        add(next_frame(), at_once ? Kind::LoadNow : Kind::Load).scene = scene;
    });
    Platform& platform = Platform::current();
    platform.ad_action_observer = [this](AdAction action) {
        add(next_frame(), Kind::Ad).ad = action;
    };
    platform.app_observer = [this](AppEvent event) { add(next_frame(), Kind::App).app = event; };
}

// Asks for the current platform again, so it must still be the one hooked in the constructor. The
// world's subsystems are looked up by pointer, because either may be absent by now.
InputRecorder::~InputRecorder() {
    Platform& platform = Platform::current();
    platform.ad_action_observer = nullptr;
    platform.app_observer = nullptr;
    if (Input* input = world_.subsystem<Input>()) input->set_observer(nullptr);
    if (SceneManager* scenes = world_.subsystem<SceneManager>()) scenes->set_load_observer(nullptr);
}

std::int64_t InputRecorder::next_frame() const {
    // Between frames, what happens belongs to the next one; inside one, to that one.
    const std::int64_t now = world_.time().frame_count();
    // After frame 12 has finished, a load is stamped 13; during frame 12 it is stamped 12.
    // InputPlayer applies an event before stepping the frame it is stamped with.
    return world_.locked() || world_.current_phase() ? now : now + 1;
}

// Called first by add(), run() and finish(), and only the first call has an effect. The starting
// state is thus that of the first event or run, not that of the construction.
void InputRecorder::take_start() {
    if (started_) return;
    started_ = true;
    InputRecording& r = recording_;
    r.seed = world_.random().last_seed();
    r.screen_width = world_.screen_width();
    r.screen_height = world_.screen_height();
    r.debug_build = build::is_debug_build();
    Device& device = Device::current();
    r.network = device.network_reachable;
    r.language = device.language;
    // The machine's zone and clock are fixed in the recording: a replay elsewhere or later
    // reads the same local time.
    r.time_zone_hours = device.utc_offset_hours();
    device.utc_now();  // sets the origin from the machine's clock when nobody did
    r.clock_origin_utc = device.clock_origin_utc.value_or(0);
    r.policy = AdPolicy::of(Platform::current());
    // The baseline that run() compares with, so the starting policy itself does not become an
    // event.
    policy_ = r.policy;
    r.store = Store::current().entries();
}

// The reference points into the event vector and holds only until the next event is added; callers
// fill in their field at once.
RecordedEvent& InputRecorder::add(std::int64_t frame, Kind kind) {
    take_start();
    RecordedEvent& event = recording_.events.emplace_back();
    event.frame = frame;
    event.kind = kind;
    return event;
}

// No observer reports changes of the policy, so it is compared with the last known one on each
// run. Several changes between two runs become one event.
void InputRecorder::run(World&) {
    take_start();
    const AdPolicy now = AdPolicy::of(Platform::current());
    if (now == policy_) return;
    policy_ = now;
    add(world_.time().frame_count(), Kind::Policy).policy = now;
}

// Taking the start here covers a recording without events or runs. The result is a copy, so
// recording can go on and a later call gives a longer one.
InputRecording InputRecorder::finish() {
    take_start();
    recording_.end_frame = world_.time().frame_count();
    recording_.state_hash = state_hash(world_);
    return recording_;
}

// ---- replay ------------------------------------------------------------------------------

void prepare_replay(const InputRecording& r) {
    build::set_debug_build(r.debug_build);
    Device& device = Device::current();
    device.network_reachable = r.network;
    device.language = r.language;
    device.time_zone_hours = r.time_zone_hours;
    device.clock_origin_utc = r.clock_origin_utc;
    r.policy.apply(Platform::current());
    // The replay gets a store in memory holding only the recorded entries. It is filled before it
    // is installed, so it is never current half filled.
    auto store = Store::in_memory();
    for (const Store::Entry& entry : r.store) {
        if (const int* value = std::get_if<int>(&entry.value))
            store->set_int(entry.key, *value);
        else
            store->set_string(entry.key, std::get<std::string>(entry.value));
    }
    Store::install(std::move(store));
}

std::unique_ptr<World> make_replay_world(const InputRecording& r) {
    // A virtual clock and the recorded seed take the place of real time and a fresh seed.
    auto world = std::make_unique<World>(std::make_unique<VirtualClock>(), r.seed);
    world->set_screen_size(r.screen_width, r.screen_height);
    return world;
}

// True asks the caller to step the world once and call again. With end_frame 2 and events at
// frames 1 and 3, the first call applies the first event and returns true, the second returns
// true, and the third applies the event of frame 3 and returns false.
bool InputPlayer::before_frame() {
    // After the last frame this gives what came after it (a start scene, when no frame ran).
    // The next frame is looked at after each event: a restart runs a frame of its own.
    const auto next_frame = [this] { return world_.time().frame_count() + 1; };
    const auto& events = recording_.events;
    while (next_ < events.size() && events[next_].frame <= next_frame()) apply(events[next_++]);
    return next_frame() <= recording_.end_frame;
}

void InputPlayer::run() {
    while (before_frame()) world_.step();
}

void InputPlayer::apply(const RecordedEvent& e) {
    switch (e.kind) {
        case Kind::Input:
            Input::of(world_).queue(e.input);
            return;
        case Kind::Load:
        case Kind::LoadNow: {
            SceneManager& scenes = SceneManager::of(world_);
            // A scene of digits alone is loaded by index. At most nine digits are taken, so
            // std::stoi cannot overflow a 32-bit int; a longer one counts as a name. The scene
            // must not be empty, which read_event() checks.
            const bool by_index =
                e.scene.find_first_not_of("0123456789") == std::string::npos && e.scene.size() < 10;
            if (e.kind == Kind::Load) {
                if (by_index)
                    scenes.load(std::stoi(e.scene));
                else
                    scenes.load(e.scene);
            } else if (by_index) {
                scenes.load_now(std::stoi(e.scene));
            } else {
                scenes.load_now(e.scene);
            }
            return;
        }
        case Kind::Ad:
            // An ad action that finds no ad is noted and the replay goes on, so one run can
            // collect several mismatches.
            if (!Platform::current().act_on_ad(world_, e.ad))
                mismatches_.push_back(
                    fmt::format("frame {}: no ad on screen to {}", e.frame, ad_action_name(e.ad)));
            return;
        case Kind::App:
            // A restart has its own call; the two other app events differ only in the flag.
            if (e.app == AppEvent::Restart)
                Platform::current().restart(world_);
            else
                Platform::current().set_foreground(world_, e.app == AppEvent::Foreground);
            return;
        case Kind::Policy:
            e.policy.apply(Platform::current());
            return;
    }
}

}  // namespace engine
