#pragma once
// What the revive and win popups share: the coin multiplier's text and video, and the
// continue button that appears late.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "game/services/ads_adapter.h"
#include "game/train/coin_arrow.h"

namespace popup_coin_x {

// The coins the boss battle collected so far; 0 without a boss.
int CollectedCoins();

// `text` = "+" and the arrow's factor times the collected coins.
void ShowMultiplied(const engine::Ref<engine::Text>& text, const engine::Ref<CoinArrow>& arrow);

// A rewarded video at `placement`; once watched, pays the collected coins times the factor
// under the arrow at that moment, with the notice "+N coin".
void RequestMultiplied(const engine::Ref<CoinArrow>& arrow, AdsAdapter::where placement);

// Hides `button` now; 5 s of real time later shows it, scaling in from 0 over 1 s. The
// returned delayed call is for the owner to cancel when it closes.
engine::Tween ShowLater(engine::Component& owner, const engine::Ref<engine::Transform>& button);

}  // namespace popup_coin_x
