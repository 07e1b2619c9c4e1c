#pragma once
// The renderer's demo: the prefab content/prefabs/RenderDemo.json (every primitive shape lit
// by a sun, sparks, a guide line and a small HUD, seen by one camera), as the render tests
// and the frame benchmark draw it.
#include "engine/core/world.h"

namespace demo {

// Loads the demo into the world as one root object, "RenderDemo".
engine::SceneObject& load_demo(engine::World& world);

}  // namespace demo
