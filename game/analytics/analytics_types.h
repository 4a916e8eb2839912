/*
 * Declares the one call that registers the analytics component types.
 */
#pragma once
void RegisterAnalyticsTypes();
