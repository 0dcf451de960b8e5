/*
 * Builds an empty world and runs one frame without crashing.
 */
#include <gtest/gtest.h>
#include "engine/core/world.h"
TEST(Smoke, Builds) { engine::World w; w.Frame(1.0 / 60); }
