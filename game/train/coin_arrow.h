#pragma once
// CoinArrow: the moving arrow of the coin multiplier on the revive and win popups. The arrow
// and the zones it sweeps are trigger volumes; a zone is tagged "coin_x" and named after its
// factor, a decimal integer ("3" means times 3). The sweep itself is an authored animation.
#include <functional>
#include <optional>
#include <string_view>

#include "engine/core/component.h"
#include "engine/reflect/described.h"

class CoinArrow : public engine::Component {
  public:
    // The factor of the last zone the arrow entered; 1 before any.
    int factor = 1;
    // Run each time `factor` is set.
    std::function<void()> onChange;

    void on_trigger_enter(engine::Collider& other) override;

    // The factor a zone's name gives: decimal digits, within the range of an int; else none.
    static std::optional<int> ParseFactor(std::string_view name);

    ENGINE_DESCRIBED(CoinArrow)
};
