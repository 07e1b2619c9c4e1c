#pragma once
// SceneData: a loading screen that starts by itself. Placed in a scene, it makes its object
// outlive the change of scene, waits 3 s, then loads build index 1 in the background while
// its text counts the progress in per cent, and lets the new scene appear once loading has
// finished. The game's own scene changes are direct loads; nothing calls it.
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/described.h"
#include "engine/scene/scene_manager.h"
#include "engine/sequence/sequence.h"
#include "engine/ui/text.h"
#include "game/foundation/singleton_behivour.h"

enum class SceneEnum { Splash = 0, Home = 1, Ingame = 2 };

class SceneData : public SingletonBehivour<SceneData> {
  public:
    // The loading screen, shown while loading.
    engine::Ref<engine::SceneObject> content;
    engine::Ref<engine::Text> txtLoading;

    // "Loading N%": the progress in whole per cent, cut toward zero.
    static std::string LoadingText(float progress);

    void on_start() override;

    ENGINE_DESCRIBED(SceneData)

  private:
    engine::Sequence Start();
    void LoadScene(SceneEnum s);
    engine::Sequence IELoadscene(int index);

    std::shared_ptr<engine::SceneLoadOperation> async_;
};
