#pragma once
// PlayerGameData: a game system that holds the two shared records (injected like every
// system's own) and asks the bootstrap to save.

#include <memory>

#include "game/framework/bootstrap.h"
#include "game/framework/game_system.h"
#include "game/model/game_data.h"
#include "game/model/player_data.h"

class PlayerGameData : public Tessam::GameSystem {
public:
    // Raises the bootstrap's save event.
    void Save() { Tessam::Bootstrap::SaveGame(); }

    std::shared_ptr<::Tessam::PlayerData> PlayerData;
    std::shared_ptr<::Tessam::GameData> GameData;

    template <class B>
    static void Describe(B& type) {
        Tessam::GameSystem::Describe(type);
        type.Field("PlayerData", &PlayerGameData::PlayerData);
        type.Field("GameData", &PlayerGameData::GameData);
    }
};
