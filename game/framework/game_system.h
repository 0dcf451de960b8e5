#pragma once
// GameSystem: the base of every game system, a scene component whose shared records are
// stored into its fields by the injections installer.
//
// A system lives on a direct child of its state's GameStateSetuper object and implements
// the capabilities it needs (game_system_interfaces.h). Its fields of record types are
// described for injection; a derived class that describes fields of its own calls
// `GameSystem::Describe(type)` first, and one without a Describe inherits this one.

#include <memory>

#include "engine/core/world.h"
#include "game/framework/game_system_interfaces.h"
#include "game/model/game_config.h"
#include "game/model/game_data.h"
#include "game/model/player_data.h"

namespace Tessam {

class GameSystem : public engine::Component {
public:
    template <class B>
    static void Describe(B& type) {
        type.Field("player", &GameSystem::player);
        type.Field("config", &GameSystem::config);
        type.Field("game", &GameSystem::game);
    }

protected:
    // Filled by injection before the first OnInit; never set by the system itself.
    std::shared_ptr<PlayerData> player;
    std::shared_ptr<GameConfig> config;
    std::shared_ptr<GameData> game;
};

}  // namespace Tessam
