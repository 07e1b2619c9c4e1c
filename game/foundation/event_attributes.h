#pragma once
// The keys of the event bus and the markers classes and methods carry (see event_manager.h for
// how a class declares them).
#include "engine/reflect/described.h"

enum class EventKey {
    AssignPlayer = 0,
    CheckpointEndgame = 1,
    Endgame = 2,
    LoadScene = 3,
    LoadLevel = 4
};

ENGINE_ENUM_NAMES(EventKey, {EventKey::AssignPlayer, "AssignPlayer"},
                  {EventKey::CheckpointEndgame, "CheckpointEndgame"},
                  {EventKey::Endgame, "Endgame"}, {EventKey::LoadScene, "LoadScene"},
                  {EventKey::LoadLevel, "LoadLevel"});

// On a method: it listens to `key` on the event bus. On an EventData class: its message.
struct EventAttribute {
    EventKey key = EventKey::AssignPlayer;

    EventAttribute() = default;
    explicit EventAttribute(EventKey key) : key(key) {}
};

// On a popup class: with `isTrue`, the popup is placed under the persistent UI root.
struct ContDestroyOnloadAttribute {
    bool isTrue = false;

    ContDestroyOnloadAttribute() = default;
    explicit ContDestroyOnloadAttribute(bool isTrue) : isTrue(isTrue) {}
};

// A marker for saved-progress fields; nothing carries it yet.
struct PlayerPrefAttribute {
    enum class Key {};
    Key key{};
};
