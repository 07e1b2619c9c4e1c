// Reminder fire times, the answers of the push SDK as the topic service reports them, and the
// services surviving scene loads, one of each.
#include "engine/platform/device.h"
#include "game/services/ads_adapter.h"
#include "game/services/brastel_notification.h"
#include "game/services/lunor_remote.h"
#include "game/services/notification_controller_android.h"
#include "tests/game/services/services_fixture.h"

using namespace engine;
using services_test::ServicesTest;
using VORLOSDK::Brastel::Notification;

namespace {

// Checks three pieces of the services that need no world, then their lifetime in one. The first
// tests pass values straight to static functions: reminder times by calendar day, push results
// turned into a success flag and a text, and a message turned into a log line. The last test sets
// the device's language, time zone and clock, loads the services twice into the same world and
// pauses the application. It then expects a single set of push requests and of scheduled
// reminders.
TEST(Reminders, FireAtEightOClockOfALaterDay) {
    struct Case {
        const char* now;
        int days;
        const char* fires;
        double hours_later;
    };
    // Days are counted by the calendar, not in steps of 24 hours: 23:30 plus one day is 8.5 hours
    // away, while 07:00 plus one day is 25 hours away and not one. The others cross a year's end
    // and a leap day: 27 February 2028 plus 3 goes over the 28th and 29th to 1 March.
    for (const Case& c : {Case{"2026-12-23 23:30", 1, "2026-12-24 08:00:00", 8.5},
                          Case{"2026-12-23 07:00", 1, "2026-12-24 08:00:00", 25.0},
                          Case{"2026-12-31 12:00", 1, "2027-01-01 08:00:00", 20.0},
                          Case{"2028-02-27 08:00", 3, "2028-03-01 08:00:00", 72.0},
                          Case{"2026-12-28 09:15:30", 7, "2027-01-04 08:00:00", 166.741667}}) {
        SCOPED_TRACE(c.now);
        const LocalDateTime now = *Device::parse_local(c.now);
        const LocalDateTime fires = NotificationControllerAndroid::EightOClock(now, c.days);
        EXPECT_EQ(fires.text(), c.fires);
        // Both times are converted with the same 7, so any shift it brings cancels out and the
        // difference in seconds divides into plain hours.
        EXPECT_NEAR((Device::from_local(fires, 7) - Device::from_local(now, 7)) / 3600.0,
                    c.hours_later, 1e-4);
    }
}

TEST(PushAnswers, AreReportedAsCompleteAndAnError) {
    TaskResult canceled{TaskOutcome::Canceled, {}};
    EXPECT_EQ(Notification::Outcome(canceled, "SubscribeAsync"),
              std::make_pair(false, std::string("SubscribeAsync canceled")));
    // An error with a code gets the "Error.InvalidArgument: " prefix, one without a code gives its
    // bare message, and a newline stands between the two but not after the last.
    TaskResult faulted{TaskOutcome::Faulted,
                       {{MessagingError::InvalidArgument, "bad topic"}, {std::nullopt, "later"}}};
    EXPECT_EQ(Notification::Outcome(faulted, "UnsubscribeAsync"),
              std::make_pair(false, std::string("UnsubscribeAsync encounted an error\n"
                                                "Error.InvalidArgument: bad topic\nlater")));
    EXPECT_EQ(Notification::Outcome(TaskResult{}, "RequestPermissionAsync"),
              std::make_pair(true, std::string()));
}

TEST(PushMessages, AreDescribedForTheDebugLog) {
    // The separator follows each data pair, the last one too, hence the trailing comma and space.
    PushMessage message{"42", PushNotification{"Hi", "Come back"}, {{"level", "3"}}};
    EXPECT_EQ(Notification::Describe(message),
              "New message: id=42, title=Hi, body=Come back\ndata: level=3, ");
}

class ServicesLifetimeTest : public ServicesTest {};

TEST_F(ServicesLifetimeTest, TheFirstServicesOutliveSceneLoadsAndLaterCopiesGo) {
    // The settings come before load_services because the topics are built from them: language "en"
    // gives all-en, and zone 7 added gives all-en7.
    Store::current().set_int("rate_gdpr", 1);
    Device::current().language = "en";
    Device::current().time_zone_hours = 7;
    Device::current().set_local_now(*Device::parse_local("2026-12-23 23:30"));
    load_services();
    world.step_seconds(1.0);
    // These Refs point at the first copies, so they would turn null if the second load replaced
    // them instead of removing its own.
    const Ref<AdsAdapter> facade(AdsAdapter::Instance.get());
    const Ref<LunorRemote> remote(world.find_first<LunorRemote>());
    ASSERT_TRUE(facade && remote);
    EXPECT_TRUE(LunorRemote::initialized);
    EXPECT_EQ(platform().push.requests(),
              (std::vector<std::string>{"permission", "subscribe all-en", "subscribe all-en7"}));
    load_services();
    world.step_seconds(1.0);
    EXPECT_TRUE(facade && remote);
    EXPECT_EQ(world.find_all<AdsAdapter>().size(), 1u);
    EXPECT_EQ(world.find_all<LunorRemote>().size(), 1u);
    EXPECT_EQ(world.find_all<NotificationControllerAndroid>().size(), 1u);
    // Initialize ran once: the topics were asked for once.
    EXPECT_EQ(std::count(platform().push.requests().begin(), platform().push.requests().end(),
                         "permission"),
              1);
    // Pausing is what schedules the reminders, under the ids 2, 3 and 4 read below.
    world.application_pause(true);
    const auto& scheduled = platform().notifications.scheduled();
    ASSERT_EQ(scheduled.size(), 3u);
    // The number of schedule calls equals the number of entries, so no reminder was scheduled
    // twice under the same id.
    EXPECT_EQ(platform().notifications.schedule_count(), 3);
    EXPECT_EQ(scheduled.at(2).channel, "example_channel_id");
    EXPECT_EQ(scheduled.at(2).notification.title, "Tarro-Tarro Morvath attack now");
    EXPECT_EQ(scheduled.at(3).notification.text,
              "Kill Tarro-Tarro Morvath to protect the villagers!");
    EXPECT_EQ(scheduled.at(4).notification.large_icon, "icon_1");
    EXPECT_EQ(scheduled.at(4).notification.color, (Color{0, 0, 0, 1}));
    EXPECT_EQ(platform().notifications.channels().at("example_channel_id").importance,
              NotificationImportance::Default);
    // The current device is shared beyond this test's world, so its language, zone and clock are
    // put back to the defaults.
    Device::current() = Device();
}

}  // namespace
