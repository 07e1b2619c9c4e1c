#pragma once
// CanvasController: the menu's overlay. It switches between the main menu, the level list and
// the train and gun selectors, shows the coin balance wherever the menu has a coin text, shows
// short notices, and finally loads the chosen level's scene.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/described.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class CanvasController : public engine::Component {
  public:
    static inline engine::Ref<CanvasController> instance;

    // The notice box; its animation controller has the state "notify".
    engine::Ref<engine::SceneObject> notify;
    engine::Ref<engine::Text> txt_notify;
    engine::Ref<engine::SceneObject> game_load;
    engine::Ref<engine::Image> progess_load;
    engine::Ref<engine::SceneObject> menu;
    engine::Ref<engine::SceneObject> select_lv;
    engine::Ref<engine::SceneObject> select_train;
    engine::Ref<engine::SceneObject> select_gun_train;
    // Every text of the menu that shows the balance.
    std::vector<engine::Ref<engine::Text>> txt_coin;

    void SetCoin();
    // The fixed 2 s loading overlay; it loads nothing.
    void LoadGame();
    void SelectTrain();
    // Over the train selector, which stays open underneath.
    void SelectGunTrain();
    // Shows `s` for 2 s of real time, white on success, else red; replaces a shown notice.
    void Notify(const std::string& s, bool success = true);
    // Saves gun `cur_index` and loads the scene of the saved level (build index cur_level + 1).
    void CompleteMenu(int cur_index);

    void on_create() override;
    void on_destroy() override;

    ENGINE_DESCRIBED(CanvasController)

  private:
    engine::Tween delay_notify;
    engine::Tween load_fill;
};
