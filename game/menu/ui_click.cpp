/*
 * Gives buttons simple actions to bind by name: switching objects on and off, loading scenes,
 * starting the game and quitting. The object operations ignore a null argument, and the scene ones
 * go through the SceneManager of this component's world. LoadGame instead hands over to the live
 * CanvasController and does nothing without one.
 */
#include "game/menu/ui_click.h"

#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_manager.h"
#include "game/data/pref_data.h"
#include "game/menu/canvas_controller.h"

ENGINE_REGISTER_COMPONENT(UIClick, engine::Component) {
    type.operation("Active", &UIClick::Active)
        .operation("Deactive", &UIClick::Deactive)
        .operation("ChangeActive", &UIClick::ChangeActive)
        .operation("LoadSceneMenu", &UIClick::LoadSceneMenu)
        .operation("LoadSceneGame", &UIClick::LoadSceneGame)
        .operation("LoadGame", &UIClick::LoadGame)
        .operation("OutGame", &UIClick::OutGame);
}

void UIClick::Active(engine::SceneObject* obj) {
    if (obj) obj->set_active(true);
}

void UIClick::Deactive(engine::SceneObject* obj) {
    if (obj) obj->set_active(false);
}

void UIClick::ChangeActive(engine::SceneObject* obj) {
    if (obj) obj->set_active(!obj->active_self());
}

void UIClick::LoadSceneMenu() { engine::SceneManager::of(world()).try_load(0); }

// With saved level 2 and no reload, build index 3 is loaded; the added 1 skips index 0, which
// LoadSceneMenu uses.
void UIClick::LoadSceneGame(bool reload) {
    engine::SceneManager& scenes = engine::SceneManager::of(world());
    scenes.try_load(reload ? scenes.active_build_index() : PrefData::cur_level() + 1);
}

void UIClick::LoadGame() {
    if (CanvasController* canvas = CanvasController::instance.get()) canvas->LoadGame();
}

void UIClick::OutGame() { engine::Device::current().quit(); }
