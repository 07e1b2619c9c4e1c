#pragma once
// UIManager: the scene's UI root, under which popups loaded on demand are placed.
#include "engine/reflect/described.h"
#include "game/foundation/singleton_behivour.h"

class UIManager : public SingletonBehivour<UIManager> {
  public:
    ENGINE_DESCRIBED(UIManager)
};
