/*
 * Marks its own object to outlive scene loads on waking.
 */
#include "game/analytics/events_analitycs.h"

#include "engine/core/engine.h"

void EventsAnalitycs::Awake() { engine::DontDestroyOnLoad(gameObject()); }
