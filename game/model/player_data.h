#pragma once
// Placeholder until the game's records land: the player's saved progress.

#include "engine/core/record.h"

class PlayerData : public engine::Record {
public:
    template <class B>
    static void Describe(B&) {}
};
