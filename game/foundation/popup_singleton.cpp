/*
 * Turns a popup class into a live object under a UI root. The registered name gives the template
 * path, the class's marker picks the root, and the caller's find picks the component on the new
 * object. Each failure is logged and returns nullptr, which PopupSingleton does not keep, so its
 * next Instance call tries again.
 */
#include "game/foundation/popup_singleton.h"

#include <string>

#include "engine/core/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/instantiate.h"
#include "game/foundation/event_attributes.h"
#include "game/foundation/ui_manager.h"
#include "game/foundation/ui_manager_dont_destroy_onload.h"

engine::Component* LoadPopup(std::type_index type,
                             const std::function<engine::Component*(engine::SceneObject&)>& find) {
    const engine::TypeInfo* info = engine::Registry::instance().find(type);
    if (!info) {
        engine::log::error(std::string("cannot load a popup of the unregistered class ") +
                           type.name());
        return nullptr;
    }
    // A class registered as PopupWinTrain loads "Popup/PopupWinTrain", so renaming the
    // registration means renaming the template.
    const std::string path = "Popup/" + info->name();
    const auto* marker = info->attribute<ContDestroyOnloadAttribute>(true);
    const bool persistent = marker && marker->isTrue;
    engine::Component* ui_root = nullptr;
    if (persistent)
        ui_root = UIManagerDontDestroyOnload::Instance();
    else
        ui_root = UIManager::Instance();
    // Checked before instantiating, because the root also supplies the world the popup is made in.
    if (!ui_root) {
        engine::log::error("cannot load the popup " + path + ": no " +
                           (persistent ? "UIManagerDontDestroyOnload" : "UIManager") +
                           " in the loaded scenes");
        return nullptr;
    }
    engine::SceneObject* made = nullptr;
    try {
        made = &engine::instantiate_resource(ui_root->world(), path);
    } catch (const engine::ContentError& error) {
        engine::log::error("cannot load the popup " + path + ": " + error.what());
        return nullptr;
    }
    engine::Component* popup = find(*made);
    if (!popup) {
        engine::log::error("cannot load the popup " + path + ": its root has no " + info->name());
        // The object already exists at this point; without this, each failed load would leave a
        // stray one in the world.
        made->world().destroy_immediate(*made);
        return nullptr;
    }
    engine::Transform& transform = made->transform();
    transform.set_parent(&ui_root->transform(), true);
    // Scale and position are local, so they are set after the parent to make them relative to the
    // UI root.
    transform.set_local_scale(engine::Vec3(1.0f));
    transform.set_local_position(engine::Vec3(0.0f));
    return popup;
}
