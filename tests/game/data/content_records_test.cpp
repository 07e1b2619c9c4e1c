/*
 * Checks the game's content records: the summary texts worked out from a gun's levels, the reading
 * of guns from JSON through the type registry, and the list of problems CheckContent returns for
 * incomplete data.
 */
#include "game/data/content_records.h"

#include "engine/reflect/registry.h"

#include <gtest/gtest.h>

namespace {

EquipmentLevelData level(int price, int value) { return {false, price, value}; }

TEST(GunDataTest, SummariesMultiplyValuesAndAddPrices) {
    GunData gun;
    gun.powers = {level(0, 10), level(300, 25)};
    gun.rates = {level(0, 2), level(400, 4)};
    gun.RecomputeSummaries();
    // Format is "value : price". The first levels give 10 x 2 = 20 for 0 + 0, the last 25 x 4 =
    // 100 for 300 + 400 = 700.
    EXPECT_EQ(gun.min, "20 : 0");
    EXPECT_EQ(gun.max, "100 : 700");
}

TEST(GunDataTest, ReadsFromContentWithEnumNames) {
    const engine::TypeInfo* info = engine::Registry::instance().find("GunData");
    ASSERT_NE(info, nullptr);
    GunData gun;
    engine::ReadContext context("guns.json");
    info->field("type")->read(&gun, "Rocket", context);
    // An enum field takes a number as well as a name; an unknown name throws.
    info->field("difference")->read(&gun, 2, context);
    info->field("powers")->read(&gun, engine::Json::parse(R"([{"price": 5, "value": 9}])"),
                                context);
    EXPECT_EQ(gun.type, GunType::Rocket);
    EXPECT_EQ(gun.difference, Difference::Hard);
    ASSERT_EQ(gun.powers.size(), 1u);
    EXPECT_EQ(gun.powers[0].value, 9);
    EXPECT_THROW(info->field("type")->read(&gun, "Laser", context), engine::ContentError);
}

TEST(CheckContentTest, ReportsShortListsAndMisplacedGuns) {
    TrainData train{"t", false, 0, {level(0, 100)}, {}};
    GunData gun;
    gun.index = 1;
    gun.powers = {level(0, 1)};
    gun.rates = {level(0, 1)};
    BossData boss{{1}, {1.0f}, {1.0f}};
    // The empty last argument causes the final "fewer than 15 levels". Problems are compared in
    // order, so reordering the checks breaks this test.
    const auto problems = CheckContent({train}, {gun}, boss, {});
    const std::vector<std::string> expected = {
        "train 0 has no oils entry",           "gun 0 has index 1",
        "boss hps shorter than 15 levels",     "boss attack_rates shorter than 15 levels",
        "boss damages shorter than 15 levels", "fewer than 15 levels"};
    EXPECT_EQ(problems, expected);
}

}  // namespace
