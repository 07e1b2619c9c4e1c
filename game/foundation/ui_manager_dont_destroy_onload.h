#pragma once
// UIManagerDontDestroyOnload: the UI root of persistent popups. It keeps its object across
// scene loads and makes no duplicate check: a second one lives alongside the first, and
// Instance stays the first one found.
#include "engine/reflect/described.h"
#include "game/foundation/singleton_behivour.h"

class UIManagerDontDestroyOnload : public SingletonBehivour<UIManagerDontDestroyOnload> {
  public:
    void on_create() override;

    ENGINE_DESCRIBED(UIManagerDontDestroyOnload)
};
