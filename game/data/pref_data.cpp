/*
 * Maps each piece of saved progress to a string key in the current engine store. Single values use
 * a fixed key, and per-item values use a prefix with the item's index appended by Key. Booleans
 * pass through the integer helpers, so the store sees just integers from here. The key texts are
 * the save format: changing one makes existing progress read as its fallback.
 */
#include "game/data/pref_data.h"

#include "engine/store/store.h"

namespace {

// Looked up on each access rather than kept, so that the accessors follow whichever store is
// current.
engine::Store& store() { return engine::Store::current(); }

int get_int(const std::string& key, int fallback) { return store().get_int(key, fallback); }
void set_int(const std::string& key, int value) { store().set_int(key, value); }
bool get_bool(const std::string& key, bool fallback) {
    // The fallback takes the same route as a stored value: true becomes 1 and compares equal,
    // false becomes 0 and does not. A stored 2 would read false.
    return store().get_int(key, fallback ? 1 : 0) == 1;
}
void set_bool(const std::string& key, bool value) { store().set_int(key, value ? 1 : 0); }

}  // namespace

std::string PrefData::Key(const char* prefix, int index) {
    return std::string(prefix) + std::to_string(index);
}

bool PrefData::start_game() { return get_bool("start_game", false); }
void PrefData::start_game(bool value) { set_bool("start_game", value); }
int PrefData::cur_level() { return get_int("cur_level", 0); }
void PrefData::cur_level(int value) { set_int("cur_level", value); }
// The key spells out "level" although the accessor does not; getter and setter must keep the same
// text.
int PrefData::max_lv_unlock() { return get_int("max_level_unlock", 0); }
void PrefData::max_lv_unlock(int value) { set_int("max_level_unlock", value); }
bool PrefData::sound_enable() { return get_bool("sound_enable", true); }
void PrefData::sound_enable(bool value) { set_bool("sound_enable", value); }
bool PrefData::music_enable() { return get_bool("music_enable", true); }
void PrefData::music_enable(bool value) { set_bool("music_enable", value); }
int PrefData::cur_coin() { return get_int("cur_coin", 0); }
void PrefData::cur_coin(int value) { set_int("cur_coin", value); }
int PrefData::cur_train() { return get_int("cur_train", 0); }
void PrefData::cur_train(int value) { set_int("cur_train", value); }
int PrefData::cur_gun_train() { return get_int("cur_gun_train", 0); }
void PrefData::cur_gun_train(int value) { set_int("cur_gun_train", value); }

void PrefData::SetTrain(int id) { set_bool(Key("train_", id), true); }
bool PrefData::GetTrain(int id) { return get_bool(Key("train_", id), false); }
void PrefData::SetGunTrain(int id) { set_bool(Key("gun_train_", id), true); }
bool PrefData::GetGunTrain(int id) { return get_bool(Key("gun_train_", id), false); }
// Shares its key with SetGunTrain, GetGunTrain and SetOwnedGun, so buying through either setter
// counts here. The one difference is index 0: this returns true without a stored value, while
// GetGunTrain(0) stays false until it is set.
bool PrefData::CheckOwnedGun(int index) {
    return index == 0 || get_bool(Key("gun_train_", index), false);
}
void PrefData::SetOwnedGun(int index) { set_bool(Key("gun_train_", index), true); }

// An item that was never upgraded has no key and reads as level 0; the same holds for the oil,
// power and rate levels below.
int PrefData::GetTrainLevelHp(int index) { return get_int(Key("train_hp_level_", index), 0); }
void PrefData::SetTrainLevelHp(int index, int level) {
    set_int(Key("train_hp_level_", index), level);
}
int PrefData::GetTrainLevelOil(int index) { return get_int(Key("train_oil_level_", index), 0); }
void PrefData::SetTrainLevelOil(int index, int level) {
    set_int(Key("train_oil_level_", index), level);
}
int PrefData::GetGunPowerLevel(int index) { return get_int(Key("gun_power_level_", index), 0); }
void PrefData::SetGunPowerLevel(int index, int level) {
    set_int(Key("gun_power_level_", index), level);
}
int PrefData::GetGunRateLevel(int index) { return get_int(Key("gun_rate_level_", index), 0); }
void PrefData::SetGunRateLevel(int index, int level) {
    set_int(Key("gun_rate_level_", index), level);
}
