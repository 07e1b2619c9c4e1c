/*
 * Drives the train page of the selector. on_create starts from the saved train and shows its
 * model, and CheckArrow redraws the name, base values, model and ownership for cur_index.
 * cur_model remembers the model now showing, so a change has to hide only that one. Selecting or
 * buying writes cur_index through PrefData.
 */
#include "game/menu/train_select.h"

#include <string>

#include "engine/reflect/registry.h"
#include "game/data/pref_data.h"
#include "game/menu/canvas_controller.h"

ENGINE_REGISTER_COMPONENT(TrainSelect, GameSelect) {
    type.field("data", &TrainSelect::data)
        .field("models", &TrainSelect::models)
        .field("txt_hp", &TrainSelect::txt_hp)
        .field("txt_oil", &TrainSelect::txt_oil);
    type.read_only("cur_model", &TrainSelect::cur_model);
}

namespace {

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

// The value of a level list's entry 0, the level every train starts with.
std::string BaseValue(const std::vector<EquipmentLevelData>& levels) {
    // An empty level list gives blank text, since front() needs at least one entry.
    return levels.empty() ? std::string() : std::to_string(levels.front().value);
}

}  // namespace

void TrainSelect::on_create() {
    GameSelect::on_create();
    count_data = static_cast<int>(data.size());
    cur_index = IndexInList(PrefData::cur_train(), count_data, "train selector");
    for (const auto& model : models)
        if (model) model->set_active(false);
    if (cur_index < static_cast<int>(models.size())) cur_model = models[cur_index];
    if (cur_model) cur_model->set_active(true);
}

void TrainSelect::CheckArrow() {
    GameSelect::CheckArrow();
    // Without a record for this index, the texts and the model set below stay as they were.
    if (cur_index < 0 || cur_index >= count_data || !data[cur_index]) return;
    const TrainData& train = *data[cur_index];
    SetText(txt_name, train.name);
    SetText(txt_hp, BaseValue(train.hps));
    SetText(txt_oil, BaseValue(train.oils));
    // Hiding comes before showing: when the index is unchanged both act on the same model, and the
    // reverse order would leave it hidden.
    if (cur_model) cur_model->set_active(false);
    // models may be shorter than data: with 3 models, index 3 shows no model, only texts.
    cur_model = cur_index < static_cast<int>(models.size()) ? models[cur_index]
                                                            : engine::Ref<engine::SceneObject>();
    if (cur_model) cur_model->set_active(true);
    SetHaveOwned(PrefData::GetTrain(cur_index), train.unlock_price);
}

void TrainSelect::ClickSelect() {
    PrefData::cur_train(cur_index);
    if (CanvasController* canvas = CanvasController::instance.get()) canvas->SelectGunTrain();
}

void TrainSelect::BuySetData() { PrefData::SetTrain(cur_index); }
