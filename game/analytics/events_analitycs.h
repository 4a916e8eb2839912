#pragma once
// EventsAnalitycs: a hook for game events that nothing raises yet. It keeps no
// flag, so every scene that carries one would add another surviving object;
// the game's scenes therefore do not carry it.
#include "engine/core/component.h"
#include "engine/core/fields.h"

enum class TypeOfEvent { Start = 0, Complete = 1, Fail = 2 };
COPTERS_ENUM(TypeOfEvent, "Start", "Complete", "Fail");

class EventsAnalitycs : public engine::Component {
public:
    void Awake() override;

    void GameEvent(TypeOfEvent eventType, int levelName) {
        (void)eventType;
        (void)levelName;
    }
};
