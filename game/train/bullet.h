#pragma once
// Bullet: a pooled projectile of a train gun. It flies along its negative forward axis and
// goes back to its pool after 5 s of flight, or when the boss takes it on contact.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/rigid_body.h"
#include "engine/reflect/described.h"

class Bullet : public engine::Component {
  public:
    // Authored kind; chooses the boss's hit effect.
    int id = 0;
    // Dealt to the boss on contact.
    float damage = 0.0f;

    // Launch: `speed` is the gun's bullet speed, `damage` its power.
    virtual void Setup(float speed, float damage);
    // Back to the pool; once per flight.
    void Return();

    void on_create() override;
    void on_update() override;

    ENGINE_DESCRIBED(Bullet)

  protected:
    // Seconds of flight before a bullet that hit nothing goes back to its pool.
    static constexpr float kLifeTime = 5.0f;

    // Counts the flight time and returns the bullet at its end; false when it is not (or no
    // longer) in flight.
    bool Fly();

    float speed = 0.0f;
    engine::Ref<engine::RigidBody> rig;
    bool active = false;
    float life_time = 0.0f;
};
