/*
 * Registers the game's data records for reflection, derives the summary texts of a gun and checks
 * loaded content. The summaries are stored in fields of their own, so they must be recomputed when
 * a gun's powers or rates change. CheckContent() only reads its arguments and reports what it
 * finds as text.
 */
#include "game/data/content_records.h"

#include "engine/reflect/registry.h"

#include <fmt/format.h>

ENGINE_REGISTER_RECORD(EquipmentLevelData) {
    type.field("is_video", &EquipmentLevelData::is_video)
        .field("price", &EquipmentLevelData::price)
        .field("value", &EquipmentLevelData::value);
}

ENGINE_REGISTER_RECORD(TrainData) {
    type.field("name", &TrainData::name)
        .field("is_unlock_by_video", &TrainData::is_unlock_by_video)
        .field("unlock_price", &TrainData::unlock_price)
        .field("hps", &TrainData::hps)
        .field("oils", &TrainData::oils);
}

ENGINE_REGISTER_RECORD(GunData) {
    type.field("index", &GunData::index)
        .field("type", &GunData::type)
        .field("name", &GunData::name)
        .field("difference", &GunData::difference)
        .field("min", &GunData::min)
        .field("max", &GunData::max)
        .field("is_unlock_by_video", &GunData::is_unlock_by_video)
        .field("unlock_price", &GunData::unlock_price)
        .field("bullet_speed", &GunData::bullet_speed)
        .field("powers", &GunData::powers)
        .field("rates", &GunData::rates);
}

ENGINE_REGISTER_RECORD(BossData) {
    type.field("hps", &BossData::hps)
        .field("attack_rates", &BossData::attack_rates)
        .field("damages", &BossData::damages);
}

ENGINE_REGISTER_RECORD(LevelData) {
    type.field("time", &LevelData::time).field("quests", &LevelData::quests);
}

// Pairs the first power with the first rate for `min`, and the last with the last for `max`; it
// does not search for extremes, so the order of the lists matters. Values are multiplied and
// prices added: values 10 and 2 with prices 100 and 50 give 20 and 150. If either list is empty,
// both texts keep their old contents.
void GunData::RecomputeSummaries() {
    auto summary = [](const EquipmentLevelData& power, const EquipmentLevelData& rate) {
        return fmt::format("{} : {}", power.value * rate.value, power.price + rate.price);
    };
    if (powers.empty() || rates.empty()) return;  // CheckContent reports it
    min = summary(powers.front(), rates.front());
    max = summary(powers.back(), rates.back());
}

// Gathers every problem instead of stopping at the first; an empty result means that all checks
// passed.
std::vector<std::string> CheckContent(const std::vector<TrainData>& trains,
                                      const std::vector<GunData>& guns, const BossData& boss,
                                      const std::vector<LevelData>& levels) {
    constexpr std::size_t kLevels = 15;
    std::vector<std::string> problems;
    auto need = [&](bool ok, std::string what) {
        if (!ok) problems.push_back(std::move(what));
    };
    // The loops below do nothing for an empty list, so emptiness needs its own check.
    need(!trains.empty(), "no train");
    need(!guns.empty(), "no train gun");
    for (std::size_t i = 0; i < trains.size(); ++i) {
        need(!trains[i].hps.empty(), fmt::format("train {} has no hps entry", i));
        need(!trains[i].oils.empty(), fmt::format("train {} has no oils entry", i));
    }
    for (std::size_t i = 0; i < guns.size(); ++i) {
        // A gun's index must equal its position: index 3 at position 2 is reported as "gun 2 has
        // index 3".
        need(guns[i].index == static_cast<int>(i),
             fmt::format("gun {} has index {}", i, guns[i].index));
        need(!guns[i].powers.empty(), fmt::format("gun {} has no powers entry", i));
        need(!guns[i].rates.empty(), fmt::format("gun {} has no rates entry", i));
    }
    // Longer lists pass. The messages spell out 15, so they must change together with kLevels.
    need(boss.hps.size() >= kLevels, "boss hps shorter than 15 levels");
    need(boss.attack_rates.size() >= kLevels, "boss attack_rates shorter than 15 levels");
    need(boss.damages.size() >= kLevels, "boss damages shorter than 15 levels");
    need(levels.size() >= kLevels, "fewer than 15 levels");
    return problems;
}
