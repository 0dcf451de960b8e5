#pragma once
// GameConfig: the game's configuration asset. It has no fields; the bootstrap offers it to
// every system's `config` field.

#include "engine/core/asset.h"

namespace Tessam {

class GameConfig : public engine::Asset {
public:
    template <class B>
    static void Describe(B&) {}
};

}  // namespace Tessam

// Game code outside the framework names the shared records without the namespace.
using Tessam::GameConfig;
