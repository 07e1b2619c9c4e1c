#include "engine/graphics/hit_flash.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(HitFlash, Component) {
    type.field("duration", &HitFlash::duration).field("strength", &HitFlash::strength);
    type.read_only("remaining", &HitFlash::remaining_);
    type.operation("Flash", &HitFlash::Flash);
}

void HitFlash::Flash() {
    if (!is_active_and_enabled()) return;
    // Gathered per flash: the model may have changed (a part shown, a part dropped).
    set_meshes(0.0f);
    meshes_.clear();
    object().for_each_component_in_children<MeshRenderer>(
        [this](MeshRenderer& mesh) { meshes_.emplace_back(mesh); });
    remaining_ = duration;
    flashed_frame_ = world().time().frame_count();
    set_meshes(strength);
}

void HitFlash::on_update() {
    // The frame of the hit always shows it, however long that frame is.
    if (remaining_ <= 0.0f || world().time().frame_count() == flashed_frame_) return;
    remaining_ -= world().time().unscaled_delta_time();
    if (remaining_ <= 0.0f) set_meshes(0.0f);
}

void HitFlash::on_disable() {
    remaining_ = 0.0f;
    set_meshes(0.0f);
}

void HitFlash::set_meshes(float flash) {
    for (const Ref<MeshRenderer>& mesh : meshes_)
        if (mesh) mesh->flash = flash;
}

}  // namespace engine
