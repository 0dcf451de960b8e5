#pragma once
// Placeholder until the game's records land: the configuration asset.

#include "engine/core/asset.h"

class GameConfig : public engine::Asset {
public:
    template <class B>
    static void Describe(B&) {}
};
