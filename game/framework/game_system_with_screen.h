#pragma once
// GameSystemWithScreen<T>: a game system that works on the one registered screen of class
// T, which it takes when it first becomes active (before the installers run). A derived
// class that has its own Start calls this one first.

#include "engine/core/ref.h"
#include "game/framework/game_system.h"
#include "game/framework/ui_manager.h"

namespace Tessam {

template <class T>
class GameSystemWithScreen : public GameSystem {
public:
    void Start() override { screen = &UIManager::GetUIScreen<T>(); }

protected:
    engine::Ref<T> screen;
};

}  // namespace Tessam
