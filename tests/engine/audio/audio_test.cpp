// Audio sources against the null backend, recipe synthesis and the clip library.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_library.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/registry.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A frequency_end of 0 means no sweep: the tone keeps its starting frequency, as the crossing
// counts further down show.
ClipRecipe tone_recipe(float duration, Waveform wave = Waveform::Sine, float frequency = 440.0f,
                       float frequency_end = 0.0f) {
    ClipRecipe recipe;
    recipe.duration = duration;
    recipe.tones = {{wave, frequency, frequency_end, 1.0f}};
    return recipe;
}

// Each test gets its own world, with one source and two clips of 0.5 s and 0.25 s. The tests drive
// the source and then read from the null backend what was played, on which channel and with which
// settings.
class AudioSourceTest : public ::testing::Test {
  protected:
    AudioSourceTest() {
        world.time().set_target_frame_rate(50);  // 0.02 s a frame
        source = &world.create_object("spider_walk").add_component<AudioSource>();
        half = library.add("half", tone_recipe(0.5f));
        quarter = library.add("quarter", tone_recipe(0.25f));
        // Null if the world runs on another kind of backend. The first test asserts that it isn't;
        // the others use it unchecked.
        backend = dynamic_cast<NullAudioBackend*>(&AudioSystem::of(world).backend());
    }
    void frames(int n) { world.step_frames(n); }

    World world;
    // A low sample rate is enough, since the source tests look at lengths and records and not at
    // samples.
    ClipLibrary library{8000};
    AudioSource* source = nullptr;
    AudioClipPtr half, quarter;
    NullAudioBackend* backend = nullptr;
};

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheClipAndEndAfterTheirLength) {
    ASSERT_NE(backend, nullptr);
    source->set_volume(0.8f);
    source->set_clip(half);
    source->play();
    source->play_one_shot(quarter);
    frames(5);  // 0.1 s
    // The one-shot's own volume is multiplied by the source's: 0.8 times 0.5 gives the 0.4 checked
    // below.
    source->play_one_shot(quarter, 0.5f);
    EXPECT_TRUE(source->is_playing());
    EXPECT_NEAR(source->time(), 0.1, 1e-6) << "a one-shot does not restart the clip";

    const auto& played = backend->played();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_FALSE(played[0].one_shot);
    EXPECT_EQ(played[1].clip, "quarter");
    EXPECT_TRUE(played[1].one_shot);
    EXPECT_FLOAT_EQ(played[1].volume, 0.8f);
    EXPECT_TRUE(played[2].one_shot);
    EXPECT_FLOAT_EQ(played[2].volume, 0.4f);
    EXPECT_NEAR(played[2].time - played[1].time, 0.1, 1e-6);
    // The clip and its one-shots share the channel of their source, so one stop or mute reaches
    // them together.
    for (const PlayedSound& p : played) EXPECT_EQ(p.channel, source->channel());

    // Without the clip a one-shot keeps the source playing for its own length.
    source->stop();
    source->play_one_shot(quarter);
    // 12 frames are 0.24 s, just inside the 0.25 s one-shot; the next frame takes it past the end.
    frames(12);
    EXPECT_TRUE(source->is_playing());
    frames(1);
    EXPECT_FALSE(source->is_playing()) << "0.26 s after a 0.25 s one-shot";
}

TEST_F(AudioSourceTest, AMutedSourcePlaysOnSilentlyAndUnmutingIsHeardWhereItHasGot) {
    source->set_clip(half);
    source->set_loop(true);
    source->set_mute(true);
    source->play();
    source->play_one_shot(quarter);
    // Muted sounds are still sent to the backend and recorded, marked as muted. Were they skipped,
    // there would be nothing to hear after unmuting.
    ASSERT_EQ(backend->played().size(), 2u);
    EXPECT_TRUE(backend->played()[0].muted);
    EXPECT_TRUE(backend->played()[1].muted);
    frames(10);
    EXPECT_TRUE(source->is_playing());
    EXPECT_NEAR(source->time(), 0.2, 1e-6);

    source->set_mute(false);
    // Unmuting changes the channel's settings in place, so the history gets no new entry and the
    // position stays at 0.2 s.
    EXPECT_FALSE(backend->settings(source->channel()).muted);
    EXPECT_EQ(backend->played().size(), 2u) << "unmuting does not restart";
    EXPECT_NEAR(source->time(), 0.2, 1e-6);
    EXPECT_FLOAT_EQ(backend->settings(source->channel()).volume, 1.0f);
}

TEST_F(AudioSourceTest, SettingAClipAndPlayingReplacesTheOneThatPlayed) {
    source->set_clip(half);
    source->play();
    frames(10);
    // Swapping the clip leaves the playing one alone: half goes on at 0.2 s until play() is
    // called.
    source->set_clip(quarter);
    EXPECT_NEAR(source->time(), 0.2, 1e-6) << "a new clip waits for the next play";
    source->play();
    EXPECT_EQ(source->clip(), quarter);
    EXPECT_EQ(source->time(), 0.0);
    ASSERT_EQ(backend->played().size(), 2u);
    EXPECT_EQ(backend->played()[1].clip, "quarter");
    EXPECT_FALSE(backend->played()[1].one_shot);
    // 0.26 s is longer than quarter but shorter than half, so the source has stopped only if the
    // new clip's length is the one in use.
    frames(13);
    EXPECT_FALSE(source->is_playing()) << "the replacing clip's length counts";
}

TEST_F(AudioSourceTest, ADestroyedSourceLeavesNothingOfItsChannelInTheBackend) {
    source->set_clip(half);
    source->set_volume(0.5f);
    source->play();
    // Three short-lived sources each open a channel. With the fixture's own that makes the four
    // counted below, even though the three are already stopped and marked for destruction.
    for (int i = 0; i < 3; ++i) {
        SceneObject& shot = world.create_object("shot");
        AudioSource& sound = shot.add_component<AudioSource>();
        sound.play_one_shot(quarter);
        sound.stop();
        world.destroy(shot);
    }
    ASSERT_EQ(backend->channel_count(), 4u);
    world.step();  // the destroys happen at the end of the frame
    EXPECT_EQ(backend->channel_count(), 1u) << "only the live source's channel is kept";
    // The surviving channel keeps its settings when the others are removed.
    EXPECT_EQ(backend->settings(source->channel()).volume, 0.5f);
}

TEST_F(AudioSourceTest, StopSilencesClipAndOneShotsAndDeactivatingStops) {
    source->set_clip(half);
    source->set_loop(true);
    source->play();
    source->play_one_shot(quarter);
    source->stop();
    EXPECT_FALSE(source->is_playing());
    // A single stop of the channel ends the clip and the one-shot together.
    EXPECT_EQ(backend->stop_count(source->channel()), 1);
    frames(5);
    EXPECT_FALSE(source->is_playing());

    source->play();
    // Deactivating the object stops the channel a second time, without a call to stop().
    source->object().set_active(false);
    EXPECT_FALSE(source->is_playing());
    EXPECT_EQ(backend->stop_count(source->channel()), 2);

    // An inactive source plays nothing; an empty clip is ignored.
    log::clear_captured();
    source->play();
    source->play_one_shot(quarter);
    EXPECT_FALSE(source->is_playing());
    // Three records: the clip, the one-shot and the replayed clip. The two calls on the inactive
    // source add none, but each leaves a message in the log.
    EXPECT_EQ(backend->played().size(), 3u);
    EXPECT_EQ(log::captured().size(), 2u);
    source->object().set_active(true);
    // The source is active again here, so it is the null clip that keeps this from playing.
    source->play_one_shot(nullptr);
    EXPECT_FALSE(source->is_playing());
    EXPECT_EQ(backend->played().size(), 3u);
}

// A long run keeps only the recent history, so memory stays flat; the count goes on.
TEST_F(AudioSourceTest, TheHistoryKeepsTheLatestSoundsAndTheCountEveryOne) {
    // More than twice the history length, so old entries are dropped many times over. The total is
    // even, which makes the last index odd and the last clip quarter.
    const std::size_t total = NullAudioBackend::kHistoryLength * 2 + 10;
    for (std::size_t i = 0; i < total; ++i) {
        source->play_one_shot(i % 2 ? quarter : half);
        frames(1);
    }
    EXPECT_EQ(backend->played().size(), NullAudioBackend::kHistoryLength);
    EXPECT_EQ(backend->played_count(), total);
    EXPECT_EQ(backend->played().back().clip, "quarter") << "the last one, odd";
    // Each sound is played before its frame is stepped, so the last one lies one frame, 0.02 s,
    // behind the current time.
    EXPECT_NEAR(backend->played().back().time, world.time().time() - 0.02, 1e-6);
    // Sound i starts at 0.02 * i seconds. With the latest kHistoryLength kept, the oldest has
    // index total - kHistoryLength.
    EXPECT_NEAR(backend->played().front().time,
                0.02 * static_cast<double>(total - NullAudioBackend::kHistoryLength), 1e-6)
        << "the oldest kept";
    backend->clear();
    EXPECT_EQ(backend->played_count(), 0u);
}

TEST_F(AudioSourceTest, ALoopingClipKeepsPlayingAndAPlainOneEnds) {
    source->set_clip(half);
    source->set_loop(true);
    source->play();
    EXPECT_TRUE(backend->played()[0].loop);
    frames(60);  // 1.2 s
    EXPECT_TRUE(source->is_playing());
    // 1.2 s into a 0.5 s loop is two full rounds and 0.2 s; unlike an animation's normalized time,
    // the position wraps.
    EXPECT_NEAR(source->time(), 0.2, 1e-6);

    // Loop is switched off at 0.2 s. 14 frames bring the position to 0.48 and two more past 0.5,
    // where the clip now ends.
    source->set_loop(false);
    EXPECT_FALSE(backend->settings(source->channel()).loop);
    frames(14);
    EXPECT_TRUE(source->is_playing());
    frames(2);
    EXPECT_FALSE(source->is_playing()) << "ends at the end of the loop it was in";
}

TEST_F(AudioSourceTest, PlaybackRunsOnRealTimeAndPlayOnEnableStartsTheClip) {
    world.time().set_time_scale(0.1f);
    AudioSource& music = world.create_object("music").add_component<AudioSource>();
    music.set_clip(half);
    music.set_loop(true);
    music.play();
    // Five frames are 0.1 s of real time but only 0.01 s of game time at this scale.
    frames(5);
    EXPECT_NEAR(music.time(), 0.1, 1e-6) << "slow motion does not slow sound";

    SceneObject& ambient = world.create_object("ambient");
    // Inactive before the component is added, so play_on_enable has nothing to act on until
    // set_active(true) below.
    ambient.set_active(false);
    const TypeInfo* type = Registry::instance().find("AudioSource");
    ASSERT_NE(type, nullptr);
    auto component = type->create_component();
    ReadContext context("scene.json");
    // The installed library is shared beyond this test, so the previous one is kept and put back
    // at the end. The checks in between are EXPECTs, which carry on after a failure; a failing
    // ASSERT would return and leave this library installed.
    std::shared_ptr<ClipLibrary> previous =
        ClipLibrary::install(std::make_shared<ClipLibrary>(8000));
    ClipLibrary::current().add("hum", tone_recipe(1.0f));
    // The clip is looked up by name in the installed library, so "hum" must have been added before
    // this read.
    type->field("clip")->read(component.get(), "hum", context);
    type->field("play_on_enable")->read(component.get(), true, context);
    // Above the range on purpose: 3.0 has to reach the backend as 1.0.
    type->field("volume")->read(component.get(), 3.0, context);
    auto& loaded = static_cast<AudioSource&>(ambient.add_component(std::move(component)));
    EXPECT_FALSE(loaded.is_playing());
    ambient.set_active(true);
    EXPECT_TRUE(loaded.is_playing());
    EXPECT_EQ(backend->played().back().clip, "hum");
    EXPECT_FLOAT_EQ(backend->played().back().volume, 1.0f) << "an authored volume is clamped";
    ClipLibrary::install(previous);
}

// ---- synthesis -----------------------------------------------------------------------

int zero_crossings(const std::vector<float>& samples) {
    // Counts changes of sign between neighbouring samples. An exact zero counts as positive, so
    // 0.5, 0, -0.5 is one crossing and not two.
    int count = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if ((samples[i - 1] < 0.0f) != (samples[i] < 0.0f)) ++count;
    return count;
}

TEST(SynthesizerTest, RendersTheRightLengthTheSameEveryTimeWithinRange) {
    const Waveform waves[] = {Waveform::Sine, Waveform::Square, Waveform::Triangle, Waveform::Saw,
                              Waveform::Noise};
    for (Waveform wave : waves) {
        for (int rate : {8000, 44100}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(wave)) + " at " + std::to_string(rate));
            ClipRecipe recipe = tone_recipe(0.3f, wave, 300.0f, 600.0f);
            recipe.volume = 0.9f;
            const std::vector<float> a = synthesize(recipe, rate);
            // 2400 samples at 8000 and 13230 at 44100. The product is rounded, not cut off,
            // because 0.3 has no exact binary form and could fall just short of a whole number.
            ASSERT_EQ(a.size(), static_cast<std::size_t>(std::lround(0.3 * rate)));
            // Compared sample for sample with no tolerance, so rendering must depend on nothing
            // but the recipe and the rate. This holds for noise too.
            EXPECT_EQ(a, synthesize(recipe, rate));
            float peak = 0.0f;
            for (float s : a) peak = std::max(peak, std::abs(s));
            // The recipe volume is the ceiling, with a little room for rounding. The lower bound
            // that follows rules out a silent or nearly silent result.
            EXPECT_LE(peak, 0.9f + 1e-6f);
            EXPECT_GT(peak, 0.5f);
        }
    }
    ClipRecipe noise = tone_recipe(0.1f, Waveform::Noise, 0.0f);
    const std::vector<float> first = synthesize(noise, 8000);
    noise.seed = 2;
    EXPECT_NE(first, synthesize(noise, 8000)) << "the seed chooses the noise";
}

TEST(SynthesizerTest, FrequencySweepAndEnvelopeShapeTheSound) {
    // A 100 Hz sine crosses zero 200 times a second; a sweep to 300 Hz averages 200 Hz.
    EXPECT_NEAR(zero_crossings(synthesize(tone_recipe(1.0f), 8000)), 880, 2);
    EXPECT_NEAR(zero_crossings(synthesize(tone_recipe(1.0f, Waveform::Sine, 100.0f), 8000)), 200,
                3);
    EXPECT_NEAR(zero_crossings(synthesize(tone_recipe(1.0f, Waveform::Sine, 100.0f, 300.0f), 8000)),
                400, 3);

    // A square wave has a constant magnitude, so the absolute value of a sample is the envelope
    // itself. At 1000 samples a second the index is the time in milliseconds.
    ClipRecipe shaped = tone_recipe(1.0f, Waveform::Square, 50.0f);
    // Attack, decay, sustain level and release. The release takes the last 0.2 s of the clip, from
    // 0.8 to 1.0, so sample 900 is half way down from 0.5, at 0.25.
    shaped.envelope = {0.1f, 0.1f, 0.5f, 0.2f};
    const std::vector<float> s = synthesize(shaped, 1000);
    EXPECT_FLOAT_EQ(std::abs(s[0]), 0.0f);
    EXPECT_NEAR(std::abs(s[50]), 0.5f, 1e-5f);    // half way up the attack
    EXPECT_NEAR(std::abs(s[150]), 0.75f, 1e-5f);  // half way down the decay
    EXPECT_NEAR(std::abs(s[500]), 0.5f, 1e-5f);   // sustained
    EXPECT_NEAR(std::abs(s[900]), 0.25f, 1e-5f);  // half way through the release
}

// ---- the library ---------------------------------------------------------------------

class ClipLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's files.
        // Tests in one process share the path, which works because each removes the directory when
        // it ends.
        dir_ = fs::path(::testing::TempDir()) / ("clips-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        // The tests below count the log messages or expect none, so earlier ones must be gone.
        log::clear_captured();
    }
    void TearDown() override { fs::remove_all(dir_); }
    void write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the library reads it.
        std::ofstream(dir_ / name) << text;
    }
    fs::path dir_;
};

TEST_F(ClipLibraryTest, LoadsGoodRecipesAndReportsBrokenOnesWithTheirPlace) {
    write("beep.json", R"({"duration": 0.5, "tones": [{"wave": "sine", "frequency": 440}]})");
    write("notes.txt", "not a recipe");
    // Builds a list of empty tones: a count of 3 gives "{}, {}, {}". An empty tone is valid and
    // takes its defaults.
    auto tones = [](std::size_t count) {
        std::string list;
        for (std::size_t i = 0; i < count; ++i) list += i ? ", {}" : "{}";
        return list;
    };
    // Exactly the largest number of tones allowed, which must load; crowded.json below has one
    // more and must not.
    write("full.json", R"({"duration": 1, "tones": [)" + tones(ClipRecipe::kMaximumTones) + "]}");
    const std::vector<std::pair<std::string, std::string>> broken = {
        {"bad_json.json", "{\"duration\": "},
        {"bad_wave.json", R"({"duration": 1, "tones": [{"wave": "hum"}]})"},
        {"no_length.json", R"({"duration": 0, "tones": [{}]})"},
        {"too_long.json", R"({"duration": 3600, "tones": [{}]})"},
        {"no_tone.json", R"({"duration": 1, "tones": []})"},
        {"loud.json", R"({"duration": 1, "tones": [{}, {"volume": 4}]})"},
        {"unknown.json", R"({"duration": 1, "pitch": 3, "tones": [{}]})"},
        // Each tone is synthesised over the whole clip: their number is bounded.
        {"crowded.json",
         R"({"duration": 1, "tones": [)" + tones(ClipRecipe::kMaximumTones + 1) + "]}"},
    };
    // Matched to broken by index, so an entry added to one list needs its partner in the other.
    // The empty string stands for the syntax error, where no place is checked.
    const std::vector<std::string> places = {"",       "/tones/0/wave",   "/duration", "/duration",
                                             "/tones", "/tones/1/volume", "/pitch",    "/tones"};
    for (const auto& [name, text] : broken) write(name, text);

    ClipLibrary library(8000);
    // Only beep and full count. The text file is passed over without a message, or the log would
    // hold more entries than there are broken recipes.
    EXPECT_EQ(library.load_directory(dir_), 2);
    ASSERT_NE(library.find("beep"), nullptr);
    EXPECT_NE(library.find("full"), nullptr);
    EXPECT_FALSE(library.find("beep")->rendered()) << "not before it is first played";
    EXPECT_DOUBLE_EQ(library.find("beep")->length(), 0.5);
    {
        World world;  // the null backend records what plays and renders nothing
        AudioSource& source = world.create_object("speaker").add_component<AudioSource>();
        source.set_clip(library.find("beep"));
        source.play();
        source.play_one_shot(library.find("beep"));
        world.step();
        EXPECT_FALSE(library.find("beep")->rendered());
    }
    // Asking for the samples is what renders the clip: 0.5 s at 8000 a second is 4000.
    EXPECT_EQ(library.find("beep")->samples().size(), 4000u);
    EXPECT_TRUE(library.find("beep")->rendered());
    EXPECT_EQ(library.find("bad_wave"), nullptr);

    ASSERT_EQ(log::captured().size(), broken.size());
    for (std::size_t i = 0; i < broken.size(); ++i) {
        // The messages come in another order than the list above, so each is matched by the file
        // name in it. A new file name must not be contained in another one, or the wrong entry
        // could be found.
        const std::string& line = log::captured()[i].text;
        // Files are read in name order.
        const auto it = std::find_if(broken.begin(), broken.end(), [&](const auto& b) {
            return line.find(b.first) != std::string::npos;
        });
        ASSERT_NE(it, broken.end()) << line;
        // The distance from the start is the index of the entry, and places uses the same index.
        const std::string& place = places[it - broken.begin()];
        if (!place.empty()) {
            EXPECT_NE(line.find(": " + place + ": "), std::string::npos) << line;
        }
    }
    // A missing directory loads nothing and doesn't throw.
    EXPECT_EQ(library.load_directory(dir_ / "missing"), 0);
}

TEST_F(ClipLibraryTest, TheContentRecipesAllLoadAndClipFieldsResolveByName) {
    auto library = std::make_shared<ClipLibrary>();
    const int loaded = library->load_directory(fs::path(MORVATH_CONTENT_DIR) / "audio");
    EXPECT_GT(loaded, 0);
    EXPECT_TRUE(log::captured().empty());
    // Reading a clip field takes no library as an argument; it looks in the installed one, so this
    // must come before the reads below.
    std::shared_ptr<ClipLibrary> previous = ClipLibrary::install(library);

    ReadContext context("scene.json");
    AudioClipPtr clip;
    FieldTraits<AudioClipPtr>::read("click", clip, context);
    EXPECT_EQ(clip, library->find("click"));
    EXPECT_EQ(FieldTraits<AudioClipPtr>::write(clip, WriteContext()), "click");
    // A JSON null clears the clip that was set, and an empty clip is written back as null.
    FieldTraits<AudioClipPtr>::read(nullptr, clip, context);
    EXPECT_EQ(clip, nullptr);
    EXPECT_EQ(FieldTraits<AudioClipPtr>::write(clip, WriteContext()), nullptr);
    // A name the library doesn't hold is an error and doesn't turn into an empty clip, so a
    // misspelt name in a scene shows up on loading. A value that isn't text, such as 3, is refused
    // the same way.
    EXPECT_THROW(FieldTraits<AudioClipPtr>::read("no_such_clip", clip, context), ContentError);
    EXPECT_THROW(FieldTraits<AudioClipPtr>::read(3, clip, context), ContentError);
    ClipLibrary::install(previous);
}

}  // namespace
