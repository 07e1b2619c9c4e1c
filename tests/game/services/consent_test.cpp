// The consent popup's closing: its timings, completion before the canvas goes, and the two
// faults mended: a double tap finishing twice, and the No button's delayed appearance acting
// after the answer.
#include "engine/platform/ad_overlay.h"
#include "engine/script/field_path.h"
#include "engine/ui/text.h"
#include "game/services/ads_adapter.h"
#include "game/services/popup_gdpr.h"
#include "tests/game/services/services_fixture.h"
#include "tests/support/run_until.h"

using namespace engine;
using services_test::ServicesTest;

namespace {

class ConsentTest : public ServicesTest {
  protected:
    PopupGDPR& popup() {
        auto* p = world.find_first<PopupGDPR>();
        EXPECT_NE(p, nullptr);
        return *p;
    }
    SceneObject* canvas() { return find_object_path(world, "CanvasGDPR"); }
};

TEST_F(ConsentTest, CompletesAfterItsClosingAnimationAndBeforeTheCanvasGoes) {
    for (const bool with_notice : {false, true}) {
        SCOPED_TRACE(with_notice ? "with the notice" : "without the notice");
        platform().restart(world);
        engine::Store::current().delete_all();
        load_services();
        PopupGDPR& p = popup();
        p.show_notify_thanks = with_notice;
        double completed_at = -1;
        bool canvas_alive_then = false;
        const Ref<SceneObject> consent_canvas(canvas());
        p.onComplete = [&, previous = p.onComplete] {
            completed_at = world.time().unscaled_time();
            canvas_alive_then = consent_canvas && !consent_canvas->is_destroy_pending();
            previous();
        };
        const double answered_at = world.time().unscaled_time();
        p.OnYes();
        EXPECT_EQ(platform().ads.consent(), std::optional<bool>(true));
        EXPECT_TRUE(PopupGDPR::rate_gdpr());
        if (with_notice) {
            world.step();
            EXPECT_EQ(
                find_object_path(world, "CanvasGDPR/Notify/Text")->get_component<Text>()->text,
                "Thank you");
            EXPECT_FALSE(find_object_path(world, "CanvasGDPR/PopupGDPR")->active_self());
        }
        test_support::seconds_until(
            world, [&] { return completed_at >= 0; }, 3.0);
        EXPECT_NEAR(completed_at - answered_at, with_notice ? 1.2 : 0.2, 1.5 / 60);
        EXPECT_TRUE(canvas_alive_then);
        world.step();
        EXPECT_FALSE(consent_canvas);
        EXPECT_TRUE(platform().ads.initialized());
    }
}

TEST_F(ConsentTest, ADoubleTapFinishesOnceAndSetsTheAdapterUpOnce) {
    load_services();
    PopupGDPR& p = popup();
    int completions = 0;
    p.onComplete = [&, previous = p.onComplete] {
        ++completions;
        previous();
    };
    p.OnYes();
    world.step_seconds(0.1);
    p.OnYes();  // the second tap of a double tap, during the closing animation
    p.OnNo();
    world.step_seconds(1.0);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(platform().ads.consent(), std::optional<bool>(true));
    EXPECT_EQ(platform().ads.init_count(), 1);
    EXPECT_EQ(logged("AdsAdapter: starting the advertising SDK"), 1);
    // Each SDK event is handled once: one shown interstitial, one revenue record.
    engine::Store::current().set_int("cur_level", 2);
    AdsAdapter::RequestInterstitial(2, AdsAdapter::where::level_complete);
    world.step();
    ASSERT_NE(AdOverlay::showing(world), nullptr);
    const auto& lines = platform().reports.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const auto& l) { return l.value("sdk", "") == "revenue"; }),
              1);
    EXPECT_EQ(logged("I got InterstitialAdShowSucceededEvent"), 1);
}

TEST_F(ConsentTest, AnAnswerCancelsTheNoButtonsDelayedAppearance) {
    load_services();
    PopupGDPR& p = popup();
    p.show_notify_thanks = true;  // the canvas stays 1.2 s after the answer: past the 10 s mark
    const Ref<SceneObject> no_button(find_object_path(world, "CanvasGDPR/PopupGDPR/Main/NoButton"));
    world.step_seconds(9.5);
    p.OnYes();
    world.step_seconds(0.8);  // 10.3 s after the popup; the canvas is still there
    ASSERT_TRUE(no_button);
    EXPECT_FALSE(no_button->active_self());
    EXPECT_EQ(no_button->transform().local_scale(), Vec3(0.0f));
    world.step_seconds(1.0);
    EXPECT_FALSE(no_button);
}

TEST_F(ConsentTest, ASecondFacadeRemovesItselfAtOnceAndTheFirstLivesOn) {
    load_services();
    AdsAdapter* first = AdsAdapter::Instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(find_object_path(world, "Services")->persistent());
    popup().OnYes();
    world.step_seconds(1.0);
    load_services();  // a later scene that holds the services too
    EXPECT_EQ(AdsAdapter::Instance.get(), first);
    EXPECT_EQ(world.find_all<AdsAdapter>().size(), 1u);
    EXPECT_EQ(world.find_all<PopupGDPR>().size(), 0u);  // answered: never asked again
    EXPECT_EQ(platform().ads.init_count(), 1);
}

}  // namespace
