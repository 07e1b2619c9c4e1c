/*
 * Turns a click on a level entry into a saved level index and opens the train selector. on_create
 * finds the button and picture and attaches one of two handlers: a notice for placeholders,
 * ChooseLevel for playable entries. ChooseLevel saves the index first, because CanvasController
 * reads it later to load the scene.
 */
#include "game/menu/level_select.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/platform/device.h"
#include "engine/reflect/registry.h"
#include "game/data/pref_data.h"
#include "game/menu/canvas_controller.h"

ENGINE_REGISTER_COMPONENT(LevelSelect, engine::Component) {
    type.field("coming_soon", &LevelSelect::coming_soon);
    type.read_only("cur_lv", &LevelSelect::cur_lv);
    type.operation("CheckOnMask", &LevelSelect::CheckOnMask);
}

namespace {

void Notify(const std::string& s) {
    if (CanvasController* canvas = CanvasController::instance.get()) canvas->Notify(s, true);
}

}  // namespace

void LevelSelect::on_create() {
    btn_select = object().get_component<ButtonEffectLogic>();
    const auto& children = transform().children();
    if (!children.empty()) avatar = children.front()->object().get_component<engine::Image>();
    if (!btn_select) {
        engine::log::error("LevelSelect " + object().name() + ": no ButtonEffectLogic");
        return;
    }
    // Placeholders return before the index and the shine are looked up, so cur_lv stays 0 and
    // CheckOnMask changes only their picture.
    if (coming_soon) {
        btn_select->click.add_listener([] { Notify("Coming soon!"); });
        return;
    }
    // Placeholders count as siblings too, so one standing before an entry raises its index.
    cur_lv = static_cast<int>(transform().sibling_index());
    if (avatar) fx = avatar->object().get_component<engine::ShineEffect>();
    btn_select->click.add_listener([entry = engine::Ref<LevelSelect>(this)] {
        if (entry) entry->ChooseLevel();
    });
}

void LevelSelect::ChooseLevel() {
    if (cur_lv == 0) {
        PrefData::cur_level(0);
    } else if (engine::Device::current().network_reachable) {
        PrefData::cur_level(cur_lv);
    } else {
        const std::string text = "Please check your internet connection!";
        engine::log::debug(text);
        Notify(text);
        // Nothing is saved and the level list stays open.
        return;
    }
    if (CanvasController* canvas = CanvasController::instance.get()) canvas->SelectTrain();
}

void LevelSelect::CheckOnMask() {
    if (fx) fx->set_enabled(true);
    if (avatar) avatar->maskable = false;
}
