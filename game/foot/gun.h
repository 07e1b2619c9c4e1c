#pragma once
// Gun: the player's pistol. Every frame it casts a ray through the centre of the view: what
// the ray hits is the target of the next shot and, when it is a quest item close enough to the
// pistol, the item offered to the pickup button. A shot is immediate: sound, muzzle flash, and
// damage to the enemy the ray last hit.
//
// The ray sees every layer but "ignore raycast" (2), trigger volumes included, so that the
// train's lever and gun, which are only volumes, can be picked up; volumes that must not stop
// the aim (the train's boarding volume, the monster's) sit on that layer.
#include "engine/anim/particle_effect.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/graphics/camera.h"
#include "engine/physics/layer_mask.h"
#include "engine/reflect/registry.h"

class Gun : public engine::Component {
  public:
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr engine::LayerMask kDefaultRaycastLayers{~(1u << kIgnoreRaycastLayer)};

    engine::Ref<engine::Camera> _camera;
    int damage = 0;
    engine::Ref<engine::SceneObject> objectRayCastHit;
    engine::Ref<engine::SceneObject> modelGun;
    engine::Ref<engine::ParticleEffect> fireVfx;

    // One shot.
    void Shoot();

    void on_update() override;

    ENGINE_DESCRIBED(Gun)

  private:
    // Whether the pickup test takes the object the ray hit.
    bool AcceptsPickUp(const engine::SceneObject& hit) const;
};
