#pragma once
// PopupSingleton<T>: a popup component loaded on first use from the resource template
// "Popup/" + the registered name of T, and placed under the UI root: the persistent one
// (UIManagerDontDestroyOnload) when T, or a registered base, carries
// ContDestroyOnloadAttribute(true), else UIManager. The popup is not shown.
//
// A missing template, a template without a T on its root, or a missing UI root is a content
// error: it is logged with the path and Instance stays nullptr.
#include <functional>
#include <typeindex>

#include "engine/core/world.h"
#include "game/foundation/event_behaviour.h"

// Instantiates the popup template of the class `type` under its UI root, or logs why not
// and returns nullptr. `find` takes the popup component from the new root.
engine::Component* LoadPopup(std::type_index type,
                             const std::function<engine::Component*(engine::SceneObject&)>& find);

template <class T>
class PopupSingleton : public EventBehaviour {
  public:
    static T* Instance() {
        if (!instance)
            instance = static_cast<T*>(LoadPopup(typeid(T), [](engine::SceneObject& root) {
                return static_cast<engine::Component*>(root.get_component<T>());
            }));
        return instance.get();
    }

  private:
    static inline engine::Ref<T> instance;
};
