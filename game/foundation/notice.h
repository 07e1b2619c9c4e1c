#pragma once
// The notice of every overlay: a short text in a box that pops in (animation state "notify",
// restarted from its beginning) and hides itself 2 s of real time later; a new notice replaces
// the old one. White on success, else red.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"

// Shows `s` in `box` (its text in `text`); `hide` holds the pending hide of the owner's box.
void ShowNotice(engine::Component& owner, const engine::Ref<engine::SceneObject>& box,
                const engine::Ref<engine::Text>& text, const std::string& s, bool success,
                engine::Tween& hide);
