// SoundControl: the one-shot rotation, the two switches, StopLoop and the one live instance.
#include "game/foundation/sound_control.h"

#include "game/data/pref_data.h"
#include "tests/game/foundation/foundation_fixture.h"

using namespace engine;
using namespace foundation_test;

namespace {

// Drives a SoundControl and judges it from two sides: the state of its AudioSources, and the
// backend's record of what was played, including whether it was muted. The helper builds the
// control under one root object, and one_shot_sources turns the record back into the order in
// which the sources were used. The switches live in PrefData, so a running control needs
// ChangeSoundVolume or ChangeMusicVolume after a switch is set, while a control built afterwards
// takes the setting at creation. The live control is reached through the static instance, which
// the last test follows through a duplicate, a destruction and a successor.
class SoundControlTest : public FoundationTest {
  protected:
    // A SoundControl with three one-shot sources, two loops named "spider_walk" and one
    // "engine", and a music source; the loops and the music are playing.
    SoundControl& make_sound_control(const std::string& name = "Sounds") {
        SoundControl* made = nullptr;
        {
            // The fields are filled while the batch is open, so the component starts up with its
            // sources already in place. The test that creates it with the switches off depends on
            // this, as the sources must be there to be muted.
            World::LoadBatch batch(world);
            SceneObject& root = world.create_object(name);
            made = &root.add_component<SoundControl>();
            auto source = [&](const std::string& child) {
                return Ref<AudioSource>(
                    &world.create_object(child, &root.transform()).add_component<AudioSource>());
            };
            made->sound_sources = {source("Shot1"), source("Shot2"), source("Shot3")};
            // The repeated name stands on both sides of a different one, so StopLoop has to pass
            // over a mismatch and go on after its first hit.
            made->sound_loops = {source("spider_walk"), source("engine"), source("spider_walk")};
            made->music_source = source("Music");
            made->click = click;
            made->music_fail = make_clip("music_fail");
        }
        // The three loops share the walk clip, the one named "engine" too. What tells them apart
        // in StopLoop is therefore the name of their object, not of their clip.
        for (const auto& loop : made->sound_loops) {
            loop->set_clip(walk);
            loop->set_loop(true);
            loop->play();
        }
        made->music_source->set_clip(music);
        made->music_source->play();
        return *made;
    }
    // The index in sound_sources of the source each one-shot played on.
    std::vector<int> one_shot_sources(const SoundControl& sound) {
        std::vector<int> out;
        for (const PlayedSound& p : backend().played()) {
            if (!p.one_shot) continue;
            // A played sound is tied to its source by the channel they share. The result counts
            // from 1, so Shot1 gives 1 and Shot3 gives 3.
            for (std::size_t i = 0; i < sound.sound_sources.size(); ++i)
                if (sound.sound_sources[i]->channel() == p.channel)
                    out.push_back(static_cast<int>(i) + 1);
        }
        return out;
    }

    AudioClipPtr click = make_clip("click", 0.05);
    AudioClipPtr walk = make_clip("spider_walk", 1.0);
    AudioClipPtr music = make_clip("music", 4.0);
};

TEST_F(SoundControlTest, OneShotsTakeTheSourcesInTurnAndAnEmptyClipTakesNone) {
    SoundControl& sound = make_sound_control();
    // Four real shots over three sources give 1, 2, 3 and then 1 again. Had the null clip used up
    // a turn, the result would be 1, 3, 1, 2.
    sound.PlayShot(click, 1.0f);
    sound.PlayShot(nullptr, 1.0f);  // neither plays nor rotates
    sound.PlayShot(click, 0.5f);
    sound.PlayShot(click, 1.0f);
    sound.PlayShot(click, 1.0f);
    EXPECT_EQ(one_shot_sources(sound), (std::vector<int>{1, 2, 3, 1}));
    // The second source took the shot at 0.5 and no later one, so its volume still shows that
    // value.
    EXPECT_FLOAT_EQ(sound.sound_sources[1]->volume(), 0.5f)
        << "the shot's volume is set on its source";
}

TEST_F(SoundControlTest, SoundOffMutesEffectsAndLoopsThatKeepRunning) {
    SoundControl& sound = make_sound_control();
    world.step_seconds(0.25);
    PrefData::sound_enable(false);
    sound.ChangeSoundVolume();

    sound.PlayShot(click, 1.0f);
    sound.PlayShot(click, 1.0f);
    const auto& played = backend().played();
    // Guards the size() - 2 below, which would wrap round to a huge index if fewer than two sounds
    // were recorded.
    ASSERT_GE(played.size(), 2u);
    EXPECT_TRUE(played[played.size() - 2].muted && played.back().muted) << "silent, but played";
    EXPECT_EQ(one_shot_sources(sound), (std::vector<int>{1, 2})) << "the rotation still advances";
    for (const auto& loop : sound.sound_loops) {
        EXPECT_TRUE(loop->mute());
        EXPECT_TRUE(loop->is_playing());
    }
    EXPECT_FALSE(sound.music_source->mute()) << "music follows its own switch";

    world.step_seconds(0.25);
    // Taken while still muted, so a loop started afresh by switching the sound on would raise the
    // count.
    const std::size_t started = backend().played().size();
    PrefData::sound_enable(true);
    sound.ChangeSoundVolume();
    EXPECT_FALSE(sound.sound_loops[0]->mute());
    // 0.25 s before muting and 0.25 s while muted make 0.5. A loop paused by the mute would stand
    // near 0.25, and a restarted one near 0.
    EXPECT_NEAR(sound.sound_loops[0]->time(), 0.5, 0.02) << "heard again where it has got to";
    EXPECT_EQ(backend().played().size(), started) << "nothing restarted";
}

TEST_F(SoundControlTest, MusicOffMutesOnlyTheMusicSource) {
    SoundControl& sound = make_sound_control();
    PrefData::music_enable(false);
    sound.ChangeMusicVolume();
    EXPECT_TRUE(sound.music_source->mute());
    EXPECT_TRUE(sound.music_source->is_playing());
    EXPECT_FALSE(sound.sound_loops[0]->mute());
    // The clip goes through PlayShot and so plays on a one-shot source, which follows the sound
    // switch, still on here.
    sound.PlayShot(sound.music_fail, 1.0f);
    EXPECT_EQ(backend().played().back().clip, "music_fail");
    EXPECT_FALSE(backend().played().back().muted) << "music_fail is an effect";
}

TEST_F(SoundControlTest, CreatedWithTheSwitchesOffItsSourcesStartMuted) {
    PrefData::sound_enable(false);
    PrefData::music_enable(false);
    SoundControl& sound = make_sound_control();
    EXPECT_TRUE(sound.sound_sources[2]->mute());
    EXPECT_TRUE(sound.sound_loops[1]->mute());
    EXPECT_TRUE(sound.music_source->mute());
}

TEST_F(SoundControlTest, StopLoopStopsEveryLoopOfThatExactName) {
    SoundControl& sound = make_sound_control();
    sound.StopLoop("Spider_walk");
    EXPECT_TRUE(sound.sound_loops[0]->is_playing()) << "names compare case-sensitively";
    sound.StopLoop("spider_walk");
    EXPECT_FALSE(sound.sound_loops[0]->is_playing());
    EXPECT_TRUE(sound.sound_loops[1]->is_playing());
    EXPECT_FALSE(sound.sound_loops[2]->is_playing());
    EXPECT_TRUE(sound.music_source->is_playing());
}

TEST_F(SoundControlTest, PlayClipPlaysAClipFieldByName) {
    SoundControl& sound = make_sound_control();
    sound.PlayClip("click");
    EXPECT_EQ(played_clips().back(), "click");
    // The count shows that an unknown name plays nothing; the warning alone would not prove it.
    const std::size_t count = backend().played().size();
    sound.PlayClip("clack");
    EXPECT_EQ(backend().played().size(), count);
    EXPECT_TRUE(logged(LogLevel::Warning, "SoundControl has no clip field clack"));
}

TEST_F(SoundControlTest, ASecondSoundControlRemovesItselfAndALaterOneTakesOver) {
    SoundControl& first = make_sound_control("First");
    // A Ref turns null when its object goes, so it can still be compared after the step in which
    // the duplicate disappears.
    Ref<SceneObject> second(make_sound_control("Second").object());
    world.step();
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(SoundControl::instance, &first);
    first.PlayShot(click, 1.0f);
    // The first control's rotation still begins at source 1: the duplicate's coming and going has
    // not moved it.
    EXPECT_EQ(one_shot_sources(first), (std::vector<int>{1}));

    // The instance is not cleared; once its object is gone the next one serves.
    world.destroy(first.object());
    world.step();
    EXPECT_EQ(SoundControl::instance, nullptr);
    SoundControl& third = make_sound_control("Third");
    EXPECT_EQ(SoundControl::instance, &third);
}

}  // namespace
