#pragma once
// GameData: the run-time state of the current scene. The bootstrap makes a fresh one at
// every scene start; it is never saved. It only refers to scene objects, which belong to
// the scene, so every reference tests false once its object is destroyed.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/record.h"
#include "engine/core/ref.h"
#include "game/model/building_component.h"
#include "game/model/building_config.h"
#include "game/model/game_enums.h"

namespace engine {
class FloatingJoystick;
class Text;
}  // namespace engine

class CharacterComponent;
class PlayerComponent;
class EnemyComponent;
class ResourceBarComponent;
class NodeComponent;

namespace Tessam {

class GameData : public engine::Record {
public:
    float Scaler = 0.0f;  ///< 1920 / screen height [px]: screen pixels to canvas units
    engine::Ref<engine::FloatingJoystick> Joystick;
    std::int32_t JoystickIndex = 0;  ///< the joystick's index among its UI siblings
    engine::Ref<PlayerComponent> Player;
    std::vector<engine::Ref<CharacterComponent>> Workers;  ///< the squad, the player first
    std::vector<engine::Ref<EnemyComponent>> Enemies;      ///< live enemies
    std::vector<engine::Ref<engine::Object>> SpawnPoints;  ///< objects with the spawner tag
    std::map<BuildingType, engine::Ref<BuildingComponent>> Buildings;
    std::map<ResourceType, engine::Ref<ResourceBarComponent>> resourceBars;
    engine::Ref<engine::Object> Level;              ///< the instantiated level template
    std::vector<BuildingConfig> WorkersConfigs;     ///< in authored order
    engine::Ref<engine::Object> Ship;               ///< the level's child named "Ship"
    engine::Ref<engine::Text> ShipText;             ///< the price label inside the ship
    bool GameOver = false;                          ///< the level has been completed
    std::int32_t CurrentBuildingUpgradeCost = 0;    ///< [coins] offered by the open panel
    std::vector<engine::Ref<NodeComponent>> Nodes;  ///< ground tiles in hierarchy order

    // The plain values, for reports; the references and registries are filled in code.
    template <class B>
    static void Describe(B& type) {
        type.Field("Scaler", &GameData::Scaler);
        type.Field("JoystickIndex", &GameData::JoystickIndex);
        type.Field("WorkersConfigs", &GameData::WorkersConfigs);
        type.Field("GameOver", &GameData::GameOver);
        type.Field("CurrentBuildingUpgradeCost", &GameData::CurrentBuildingUpgradeCost);
    }
};

}  // namespace Tessam

// Game code outside the framework names the shared records without the namespace.
using Tessam::GameData;
