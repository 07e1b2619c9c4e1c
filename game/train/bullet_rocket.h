#pragma once
// BulletRocket: a bullet thrown backwards and upwards that the physics engine then carries
// (gravity included); its nose, which looks backwards, follows the arc.
#include "engine/reflect/described.h"
#include "game/train/bullet.h"

class BulletRocket : public Bullet {
  public:
    // The share of upward launch against the flight direction.
    float up_direction = 0.5f;

    void Setup(float speed, float damage) override;
    void on_update() override;

    ENGINE_DESCRIBED(BulletRocket)
};
