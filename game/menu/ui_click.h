#pragma once
// UIClick: small operations that buttons of the menu and of the level scenes are bound to.
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/described.h"

class UIClick : public engine::Component {
  public:
    void Active(engine::SceneObject* obj);
    void Deactive(engine::SceneObject* obj);
    // Flips the object's own active flag.
    void ChangeActive(engine::SceneObject* obj);
    void LoadSceneMenu();
    // The active scene again, or the scene of the saved level (build index cur_level + 1).
    void LoadSceneGame(bool reload);
    void LoadGame();
    // Quits the application.
    void OutGame();

    ENGINE_DESCRIBED(UIClick)
};
