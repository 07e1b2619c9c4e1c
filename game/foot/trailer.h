#pragma once
// Trailer: the film that opens the game on its very first start. While it plays, the objects
// of the normal start are hidden; its animation (an AnimationController on the same object)
// calls the hooks below as events: the music changes, two sounds, and StartGame at its end.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/registry.h"

class Trailer : public engine::Component {
  public:
    // Hidden while the trailer plays, shown when the game starts.
    std::vector<engine::Ref<engine::SceneObject>> obj_start;
    engine::AudioClipPtr party;
    engine::AudioClipPtr music;

    // Ends the trailer: the normal start is shown, the trailer hidden.
    void StartGame();
    void PlayMusicParty();
    void PlayMusicMain();
    void TrainDead();
    void BodyFail();

    void on_start() override;

    ENGINE_DESCRIBED(Trailer)
};
