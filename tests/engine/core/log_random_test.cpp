// The log's switch and capture, and the seeded generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"

using namespace engine;

namespace {

class LogTest : public ::testing::Test {
  protected:
    // The log's lines, sink and switch are shared by the whole program, so each test sets them up
    // here and TearDown puts them back.
    void SetUp() override {
        log::clear_captured();
        // The sink holds `this`, so it must be replaced before the fixture is destroyed; TearDown
        // does that.
        log::set_sink([this](const LogLine& line) { sunk_.push_back(line.text); });
    }
    void TearDown() override {
        log::set_enabled(true);
        // Back to standard error, as the default sink writes.
        log::set_sink([](const LogLine& line) {
            // Indexed by the level's numeric value, so the order of the prefixes must match the
            // order of the LogLevel values.
            static constexpr const char* kPrefix[] = {"", "warning: ", "error: "};
            std::fprintf(stderr, "%s%s\n", kPrefix[static_cast<int>(line.level)],
                         line.text.c_str());
        });
        log::clear_captured();
    }
    std::vector<std::string> sunk_;
};

TEST_F(LogTest, CapturesEveryLevelInOrderAndPassesItToTheSink) {
    log::debug("Start train");
    log::warning("low fuel");
    log::error("Boss Dead");
    const auto& lines = log::captured();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, LogLevel::Debug);
    EXPECT_EQ(lines[0].text, "Start train");
    EXPECT_EQ(lines[1].level, LogLevel::Warning);
    EXPECT_EQ(lines[2].level, LogLevel::Error);
    EXPECT_EQ(lines[2].text, "Boss Dead");
    EXPECT_EQ(sunk_, (std::vector<std::string>{"Start train", "low fuel", "Boss Dead"}));
    log::clear_captured();
    EXPECT_TRUE(log::captured().empty());
}

TEST_F(LogTest, SwitchedOffNothingIsWrittenAnywhere) {
    log::set_enabled(false);
    EXPECT_FALSE(log::enabled());
    log::debug("noti: hidden");
    log::warning("hidden");
    log::error("hidden");
    EXPECT_TRUE(log::captured().empty());
    EXPECT_TRUE(sunk_.empty());

    log::set_enabled(true);
    log::error("shown");
    // Exactly one line: what was logged while the switch was off is dropped, not kept and
    // delivered later.
    ASSERT_EQ(log::captured().size(), 1u);
    EXPECT_EQ(log::captured()[0].text, "shown");
}

TEST_F(LogTest, WithoutASinkLinesAreStillCaptured) {
    // A null sink is allowed. It also replaces the fixture's own sink, which is why sunk_ stays
    // empty.
    log::set_sink(nullptr);
    log::debug("stop");
    ASSERT_EQ(log::captured().size(), 1u);
    EXPECT_TRUE(sunk_.empty());
}

TEST(RandomTest, TheSameSeedGivesTheSameSequenceAndReseedingRepeatsIt) {
    Random a(42), b(42), c(43);
    std::vector<int> from_a, from_b, from_c;
    for (int i = 0; i < 50; ++i) {
        from_a.push_back(a.range(0, 1000));
        from_b.push_back(b.range(0, 1000));
        from_c.push_back(c.range(0, 1000));
    }
    EXPECT_EQ(from_a, from_b);
    EXPECT_NE(from_a, from_c);

    // By now the generator has made 50 draws; seeding must discard that state and start the
    // sequence from its beginning.
    a.seed(42);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(a.range(0, 1000), from_a[i]) << i;
}

TEST(RandomTest, WholeNumbersLieInMinToMaxExcludedAndCoverIt) {
    Random random(7);
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 3000; ++i) {
        const int n = random.range(-1, 2);
        // These bounds are asserted, not just expected, because n + 1 is used as an index into
        // three counters: -1, 0 and 1 go to 0, 1 and 2.
        ASSERT_GE(n, -1);
        ASSERT_LT(n, 2);
        ++seen[n + 1];
    }
    // 3000 draws over three values average 1000 each, so 800 leaves room for chance. The seed is
    // fixed, so the result doesn't vary between runs.
    for (int count : seen) EXPECT_GT(count, 800);
    // An empty or reversed range gives its minimum.
    EXPECT_EQ(random.range(5, 5), 5);
    // With the bounds reversed, the first argument counts as the minimum, even though it is the
    // larger one.
    EXPECT_EQ(random.range(5, 1), 5);
}

TEST(RandomTest, RealNumbersLieInTheClosedRange) {
    Random random(9);
    // Both start beyond the opposite end of the range, so the first draw replaces both of them.
    float low = 10.0f, high = -10.0f;
    for (int i = 0; i < 5000; ++i) {
        const float x = random.range(-2.5f, 4.0f);
        ASSERT_GE(x, -2.5f);
        ASSERT_LE(x, 4.0f);
        low = std::min(low, x);
        high = std::max(high, x);
        const float v = random.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
    // The draws must come within 0.1 of each end, which shows that the whole range is used and not
    // just respected.
    EXPECT_LT(low, -2.4f);
    EXPECT_GT(high, 3.9f);
    EXPECT_EQ(random.range(3.0f, 3.0f), 3.0f);
}

}  // namespace
