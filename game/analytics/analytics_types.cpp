/*
 * Enters the analytics components in the engine's type registry, each under a string equal to its
 * class name.
 */
#include "game/analytics/analytics_types.h"

#include "engine/core/type_registry.h"
#include "game/analytics/analytics_events.h"
#include "game/analytics/events_analitycs.h"
#include "game/analytics/social_sdk_init.h"

void RegisterAnalyticsTypes() {
    engine::TypeRegistry::RegisterComponent<AnalyticsEvents>("AnalyticsEvents");
    engine::TypeRegistry::RegisterComponent<EventsAnalitycs>("EventsAnalitycs");
    engine::TypeRegistry::RegisterComponent<SocialSdkInit>("SocialSdkInit");
}
