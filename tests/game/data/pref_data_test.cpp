/*
 * Pins down how PrefData maps its accessors to integer keys in the current engine::Store: the
 * defaults, the encoding of booleans and the key names. Each test runs against a new in-memory
 * store, writes through one side and reads through the other, so a renamed key or a changed
 * encoding shows up here. Such a change would also stop existing stored values from being found.
 */
#include "game/data/pref_data.h"

#include <gtest/gtest.h>

#include "engine/store/store.h"

namespace {

class PrefDataTest : public ::testing::Test {
  protected:
    // install hands back the store it replaces; it is held for the length of the test and put back
    // in TearDown, so values written here do not reach other tests.
    void SetUp() override { previous_ = engine::Store::install(engine::Store::in_memory()); }
    void TearDown() override { engine::Store::install(std::move(previous_)); }
    engine::Store& store() { return engine::Store::current(); }
    std::unique_ptr<engine::Store> previous_;
};

TEST_F(PrefDataTest, FreshStoreReadsTheDefaults) {
    EXPECT_EQ(PrefData::cur_coin(), 0);
    EXPECT_EQ(PrefData::cur_level(), 0);
    EXPECT_EQ(PrefData::max_lv_unlock(), 0);
    EXPECT_TRUE(PrefData::sound_enable());
    EXPECT_TRUE(PrefData::music_enable());
    EXPECT_FALSE(PrefData::start_game());
    EXPECT_FALSE(PrefData::GetTrain(0));
    EXPECT_FALSE(PrefData::GetGunTrain(0));
    // Gun 0 counts as owned with nothing stored, although GetGunTrain(0) just above is false on
    // the same store.
    EXPECT_TRUE(PrefData::CheckOwnedGun(0));
    EXPECT_FALSE(PrefData::CheckOwnedGun(1));
    EXPECT_EQ(PrefData::GetGunPowerLevel(7), 0);
    EXPECT_EQ(PrefData::cur_train(), 0);
    EXPECT_EQ(PrefData::cur_gun_train(), 0);
}

TEST_F(PrefDataTest, BooleansAreTrueOnlyForAStoredOne) {
    // A stored 2 is non-zero but still reads as false: the getter compares with 1 instead of
    // testing for non-zero.
    store().set_int("sound_enable", 2);
    EXPECT_FALSE(PrefData::sound_enable());
    PrefData::sound_enable(true);
    // The fallback of -1 differs from both encodings, so a key that was never written cannot pass
    // for a stored 0 or 1.
    EXPECT_EQ(store().get_int("sound_enable", -1), 1);
    PrefData::music_enable(false);
    EXPECT_EQ(store().get_int("music_enable", -1), 0);
    EXPECT_FALSE(PrefData::music_enable());
}

TEST_F(PrefDataTest, OwnershipKeysAreSharedBetweenBothAccessors) {
    PrefData::SetOwnedGun(3);
    EXPECT_TRUE(PrefData::GetGunTrain(3));
    EXPECT_TRUE(PrefData::CheckOwnedGun(3));
    PrefData::SetGunTrain(4);
    EXPECT_TRUE(PrefData::CheckOwnedGun(4));
    PrefData::SetTrain(1);
    EXPECT_EQ(store().get_int("train_1", 0), 1);
}

TEST_F(PrefDataTest, PerItemKeysAppendTheIndexInDecimal) {
    PrefData::SetTrainLevelHp(2, 4);
    EXPECT_EQ(store().get_int("train_hp_level_2", -1), 4);
    // Items 2 and 12 share a final digit; writing one must neither create nor change the other's
    // key.
    EXPECT_FALSE(store().has_key("train_hp_level_12"));
    EXPECT_EQ(PrefData::GetTrainLevelHp(12), 0);

    PrefData::SetGunRateLevel(12, 3);
    EXPECT_EQ(store().get_int("gun_rate_level_12", -1), 3);
    EXPECT_EQ(PrefData::GetGunRateLevel(2), 0);

    PrefData::SetTrainLevelOil(0, 1);
    PrefData::SetGunPowerLevel(5, 2);
    EXPECT_EQ(store().get_int("train_oil_level_0", -1), 1);
    EXPECT_EQ(store().get_int("gun_power_level_5", -1), 2);
    PrefData::max_lv_unlock(15);
    EXPECT_EQ(store().get_int("max_level_unlock", -1), 15);
}

}  // namespace
