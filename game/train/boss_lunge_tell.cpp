/*
 * Polls the boss's attack clock on each update and writes the result as a glow into the meshes
 * gathered once at creation. Without a warning the glow is written as zero, and disabling the
 * component clears it too.
 */
#include "game/train/boss_lunge_tell.h"

#include <cmath>
#include <numbers>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/registry.h"
#include "game/train/boss.h"

ENGINE_REGISTER_COMPONENT(BossLungeTell, engine::Component) {
    type.field("lead", &BossLungeTell::lead)
        .field("color", &BossLungeTell::color)
        .field("strength", &BossLungeTell::strength)
        .field("pulse_rate", &BossLungeTell::pulse_rate);
    type.read_only("warning", &BossLungeTell::warning_);
}

void BossLungeTell::on_create() {
    for (engine::MeshRenderer* mesh : object().get_components_in_children<engine::MeshRenderer>())
        meshes_.emplace_back(mesh);
}

void BossLungeTell::on_update() {
    const Boss* boss = Boss::instance.get();
    // SecondsToAttack is infinity while no lunge can come, so this comparison also covers a dead
    // boss or train.
    warning_ = boss && boss->SecondsToAttack() <= lead;
    if (!warning_) {
        set_glow(0.0f);
        return;
    }
    // From half strength up, so that the first frame of the warning already shows.
    const float phase = static_cast<float>(world().time().time()) * pulse_rate;
    // wave runs from 0 to 1, so with the default strength the glow swings between 0.325 and 0.65.
    const float wave = 0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * phase);
    set_glow(strength * (0.5f + 0.5f * wave));
}

void BossLungeTell::on_disable() {
    warning_ = false;
    set_glow(0.0f);
}

void BossLungeTell::set_glow(float amount) {
    for (const engine::Ref<engine::MeshRenderer>& mesh : meshes_)
        if (mesh) mesh->glow = {color.r, color.g, color.b, amount};
}
