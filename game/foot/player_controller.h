#pragma once
// PlayerController: the player on foot as the level sees it: health and death, whether it
// stands in the train's volume (and then rides with the train), the switch that gives or takes
// the controls, and its movement, view and pistol.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/registry.h"

class Gun;
class PlayerCam;
class PlayerMovement;

class PlayerController : public engine::Component {
  public:
    enum class StatePlayer { Die = 0, Living = 1 };

    static inline engine::Ref<PlayerController> instance;

    // Tipped over at death.
    engine::Ref<engine::SceneObject> player;
    float distancePickUp = 0.0f;
    engine::Ref<PlayerMovement> playerMovement;
    engine::Ref<PlayerCam> playerCam;
    engine::Ref<Gun> gunPlayer;
    // Where the guide line starts.
    engine::Ref<engine::Transform> posDesMap;

    float health = 1000.0f;
    bool isOnTrain = false;
    StatePlayer statePlayer = StatePlayer::Living;

    void Damage(float DamagePlayer);
    // Death, once.
    void Die();
    // Gives (true) or takes (false) the movement and the view.
    void ControllerPlayer(bool value);
    void Shooting();

    void on_create() override;
    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;

    ENGINE_DESCRIBED(PlayerController)
};

ENGINE_ENUM_NAMES(PlayerController::StatePlayer, {PlayerController::StatePlayer::Die, "Die"},
                  {PlayerController::StatePlayer::Living, "Living"});
