#pragma once
// The saved progress: static accessors over the persistent store. Every getter reads the
// store, every setter writes (and commits) at once; nothing is cached. Booleans are stored as
// 1 or 0 and read true only for exactly 1.
#include <string>

class PrefData {
  public:
    PrefData() = delete;

    static bool start_game();
    static void start_game(bool value);
    static int cur_level();
    static void cur_level(int value);
    static int max_lv_unlock();
    static void max_lv_unlock(int value);
    static bool sound_enable();
    static void sound_enable(bool value);
    static bool music_enable();
    static void music_enable(bool value);
    static int cur_coin();
    static void cur_coin(int value);
    static int cur_train();
    static void cur_train(int value);
    static int cur_gun_train();
    static void cur_gun_train(int value);

    static void SetTrain(int id);
    static bool GetTrain(int id);
    static void SetGunTrain(int id);
    static bool GetGunTrain(int id);
    // Gun 0 is always owned.
    static bool CheckOwnedGun(int index);
    static void SetOwnedGun(int index);

    static int GetTrainLevelHp(int index);
    static void SetTrainLevelHp(int index, int level);
    static int GetTrainLevelOil(int index);
    static void SetTrainLevelOil(int index, int level);
    static int GetGunPowerLevel(int index);
    static void SetGunPowerLevel(int index, int level);
    static int GetGunRateLevel(int index);
    static void SetGunRateLevel(int index, int level);

    // The player rated the game during this run of the application; never stored.
    static inline bool rate = false;

    // A per-item key: the prefix followed by the index in decimal ("gun_rate_level_12").
    static std::string Key(const char* prefix, int index);
};
