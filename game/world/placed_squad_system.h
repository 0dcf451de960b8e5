#pragma once
// PlacedSquadSystem: hands workers that a scene places by hand to the squad, behind the
// player, as if they had been hired. Test and showcase scenes use it; the game's own squad
// is hired in the main house.

#include <vector>

#include "engine/core/ref.h"
#include "game/characters/character_component.h"
#include "game/framework/game_system.h"

class PlacedSquadSystem : public Tessam::GameSystem, public Tessam::IIniting {
public:
    std::vector<engine::Ref<WorkerComponent>> Workers;  ///< in the order they join

    void OnInit() override;

    template <class B>
    static void Describe(B& type) {
        GameSystem::Describe(type);
        type.Field("Workers", &PlacedSquadSystem::Workers);
    }
};
