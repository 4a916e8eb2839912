/*
 * Runs one frame of a sixtieth second on a bare engine.
 */
#include <gtest/gtest.h>
#include "engine/core/engine.h"
TEST(Smoke, EngineFrames) { engine::Engine e; e.Frame(1/60.f); }
