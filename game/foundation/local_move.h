#pragma once
// LocalMove: a panel's entrance each time it becomes active, after `time_delay` seconds of
// game time: slide from where it was authored to its parent's origin (all_sides) or grow from
// nothing to full size (on_scale), over 1 s, linear; `complete` fires at the end. Deactivated
// part-way, it goes back to where it was authored at once and `complete` does not fire.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/reflect/described.h"
#include "game/foundation/game_event.h"

enum class Dir { all_sides = 0, on_scale = 1 };

ENGINE_ENUM_NAMES(Dir, {Dir::all_sides, "all_sides"}, {Dir::on_scale, "on_scale"});

class LocalMove : public engine::Component {
  public:
    Dir dir = Dir::all_sides;
    float time_delay = 0.0f;
    GameEvent complete;

    void on_create() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    ENGINE_DESCRIBED(LocalMove)

  private:
    engine::Vec3 pos_start{0.0f};
};
