#pragma once
// The content records the whole game shares. Authored in content/data, read-only at run time.
#include <string>
#include <vector>

#include "engine/reflect/described.h"

enum class GunType { Gun = 0, Machine = 1, Rocket = 2, Fire = 3 };
enum class Difference { Easy = 0, Medium = 1, Hard = 2 };

ENGINE_ENUM_NAMES(GunType, {GunType::Gun, "Gun"}, {GunType::Machine, "Machine"},
                  {GunType::Rocket, "Rocket"}, {GunType::Fire, "Fire"});
ENGINE_ENUM_NAMES(Difference, {Difference::Easy, "Easy"}, {Difference::Medium, "Medium"},
                  {Difference::Hard, "Hard"});

// One upgrade level of a train or gun; `value` is the full value at that level.
struct EquipmentLevelData {
    bool is_video = false;
    int price = 0;
    int value = 0;
    ENGINE_DESCRIBED(EquipmentLevelData)
};

struct TrainData {
    std::string name;
    bool is_unlock_by_video = false;
    int unlock_price = 0;
    std::vector<EquipmentLevelData> hps;
    std::vector<EquipmentLevelData> oils;
    ENGINE_DESCRIBED(TrainData)
};

struct GunData {
    int index = 0;
    GunType type = GunType::Gun;
    std::string name;
    Difference difference = Difference::Easy;
    std::string min;
    std::string max;
    bool is_unlock_by_video = false;
    int unlock_price = 0;
    int bullet_speed = 0;
    std::vector<EquipmentLevelData> powers;
    std::vector<EquipmentLevelData> rates;

    // The authors' summaries: damage x rate, then " : ", then the two prices summed, for the
    // first (`min`) and last (`max`) levels. Recomputed by the content tool, never at run time.
    void RecomputeSummaries();
    ENGINE_DESCRIBED(GunData)
};

struct BossData {
    std::vector<int> hps;
    std::vector<float> attack_rates;
    std::vector<float> damages;
    ENGINE_DESCRIBED(BossData)
};

struct LevelData {
    int time = 0;
    std::vector<std::string> quests;
    ENGINE_DESCRIBED(LevelData)
};

// Authored constants; nothing reads them.
struct Const {
    static inline float G = -15.0f;
    static inline float waterGravity = -15.0f;
};

// What the game expects of the authored records; one text per problem, empty when sound.
std::vector<std::string> CheckContent(const std::vector<TrainData>& trains,
                                      const std::vector<GunData>& guns, const BossData& boss,
                                      const std::vector<LevelData>& levels);
