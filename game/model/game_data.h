#pragma once
// Placeholder until the game's records land: run-time references of the scene.

#include "engine/core/record.h"

class GameData : public engine::Record {
public:
    template <class B>
    static void Describe(B&) {}
};
