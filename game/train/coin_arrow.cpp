#include "game/train/coin_arrow.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_loader.h"

ENGINE_REGISTER_COMPONENT(CoinArrow, engine::Component) {
    type.read_only("factor", &CoinArrow::factor);
}

namespace {

// A zone's name is its factor: a misnamed zone is a content error where it is authored.
[[maybe_unused]] const bool zone_names_checked = engine::SceneLoader::require_names(
    "coin_x", "a decimal integer",
    [](std::string_view name) { return CoinArrow::ParseFactor(name).has_value(); });

}  // namespace

std::optional<int> CoinArrow::ParseFactor(std::string_view name) {
    if (name.empty() || name.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
    if (error != std::errc() || end != name.data() + name.size()) return std::nullopt;
    return value;
}

void CoinArrow::on_trigger_enter(engine::Collider& other) {
    const engine::SceneObject& zone = other.object();
    if (!zone.compare_tag("coin_x")) return;
    // Loaded zones are checked by name; one renamed at run time leaves the factor as it was.
    const std::optional<int> value = ParseFactor(zone.name());
    if (!value) {
        engine::log::error("CoinArrow: the zone \"" + zone.name() +
                           "\" is not named after a factor");
        return;
    }
    factor = *value;
    if (onChange) onChange();
}
