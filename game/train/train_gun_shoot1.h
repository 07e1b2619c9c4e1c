#pragma once
// TrainGunShoot1: a train gun that fires pooled bullets from its muzzle.
#include "engine/reflect/described.h"
#include "game/train/train_gun_shoot.h"

class TrainGunShoot1 : public TrainGunShoot {
  public:
    void Shoot() override;

    ENGINE_DESCRIBED(TrainGunShoot1)
};
