#pragma once
// MapDirection: the guide line to the current item of the quest chain. An invisible walker (this
// object, with a navigation agent) runs from the player's marker to the item at high speed, and
// a textured line is laid along its track, a point about every 0.4 m, while its texture scrolls.
// Ten seconds after the walker arrives the line is cleared and the map button comes up.
//
// The walker has arrived when it is within 2 m of its target or when its agent has finished
// its path, whichever comes first: a target the agent cannot get near (an item above the
// walkable mesh) ends the walk where the path ends.
#include "engine/anim/line_renderer.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/nav/nav_agent.h"
#include "engine/reflect/registry.h"
#include "engine/sequence/sequence.h"

class MapDirection : public engine::Component {
  public:
    engine::Ref<engine::LineRenderer> line;
    engine::Vec3 target{0.0f};
    // Texture widths per second.
    float scrollSpeed = 1.0f;
    // The walker is on its way.
    bool isMove = false;

    // Starts the walker from the player's marker towards the chain's current entry.
    void FindDirection(bool cached);
    // Starts the walker at `Destination` towards `Target` with an empty line.
    void SetUp(const engine::Vec3& Destination, const engine::Vec3& Target);

    void on_create() override;
    void on_update() override;

    ENGINE_DESCRIBED(MapDirection)

  private:
    bool Arrived() const;
    void LayPoint();
    engine::Sequence Hide();

    engine::Ref<engine::NavAgent> _agent;
    float currentTime = 0.0f;
    int index = 0;
    float moveSpeed = 20.0f;
    engine::Vec3 cached_pos{0.0f};
    engine::SequenceHandle hide;
};
