// The ads facade's counting and reporting edges: a completed video counted without a caller's
// callback, the caller's callback first, and LogAFAndFB's two destinations.
#include <vector>

#include "engine/platform/ad_overlay.h"
#include "game/services/ads_adapter.h"
#include "game/services/lunor_remote.h"
#include "tests/game/services/services_fixture.h"

using namespace engine;
using services_test::ServicesTest;

namespace {

// Exercises AdsAdapter's static calls against the test platform and reads the outcome from its
// counter and the report lines. The constructor stores rate_gdpr before the services load, then
// gives them a second to get ready. A rewarded video is requested first and then carried to its
// end by watch(), after which the counter and the attribution events can be compared.
class AdsFacadeTest : public ServicesTest {
  protected:
    AdsFacadeTest() {
        Store::current().set_int("rate_gdpr", 1);
        load_services();
        world.step_seconds(1.0);  // the adapter set up, a video and an interstitial loaded
    }
    std::vector<std::string> attribution_events() const {
        std::vector<std::string> out;
        // The empty default lets a line without the key be skipped instead of throwing.
        for (const auto& line : platform().reports.lines())
            if (line.value("sdk", "") == "attribution") out.push_back(line.value("event", ""));
        return out;
    }
    void watch() {
        world.step();
        // A failed ASSERT returns from the function it stands in, which must therefore be void.
        ASSERT_NE(AdOverlay::showing(world), nullptr);
        platform().ads.watch_to_end();
        world.step();
    }
};

TEST_F(AdsFacadeTest, AVideoWithoutACallerCallbackIsStillCountedAndTheCallersComesFirst) {
    AdsAdapter::RequestRewardedVideo(nullptr, nullptr, 4, AdsAdapter::where::btn_menu_shop);
    watch();
    EXPECT_EQ(AdsAdapter::adscount(), 1);
    EXPECT_EQ(attribution_events(),
              (std::vector<std::string>{"unique_user", "level 4 rw at btn_menu_shop",
                                        "ads_count 1 at level 4 at btn_menu_shop"}));

    world.step_seconds(1.0);
    // -1 cannot be a count, so it would reveal a callback that did not run. The callback sees 1,
    // the earlier video, and the total becomes 2 after it.
    int count_seen_by_caller = -1;
    AdsAdapter::RequestRewardedVideo([&] { count_seen_by_caller = AdsAdapter::adscount(); },
                                     nullptr, 4, AdsAdapter::where::btn_game_revive);
    watch();
    EXPECT_EQ(count_seen_by_caller, 1);
    EXPECT_EQ(AdsAdapter::adscount(), 2);
}

TEST_F(AdsFacadeTest, EventsGoToAttributionUnlessStoppedAndToAnalyticsOnceMessagingStarted) {
    ASSERT_TRUE(LunorRemote::initialized);
    // With attribution stopped and messaging started, "first" reaches analytics alone; with both
    // states reversed, "second" reaches attribution alone.
    platform().attribution.set_stopped(true);
    AdsAdapter::LogAFAndFB("first", "1", "1");
    LunorRemote::initialized = false;
    platform().attribution.set_stopped(false);
    AdsAdapter::LogAFAndFB("second", "2", "2");
    std::vector<std::string> seen;
    for (const auto& line : platform().reports.lines())
        seen.push_back(line.value("sdk", "") + " " + line.value("event", ""));
    // The list takes in the whole report, so it also shows that loading the services reported
    // nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"analytics first", "attribution second"}));
}

}  // namespace
