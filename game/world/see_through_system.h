#pragma once
// SeeThroughSystem: every frame tells the camera's SeeThrough who must stay in sight (the
// squad, the player first) and what may hide them (the level's houses, the market among
// them), so that a house between the camera and one of them fades.

#include "engine/core/ref.h"
#include "engine/render/see_through.h"
#include "game/framework/game_system.h"

class SeeThroughSystem : public Tessam::GameSystem, public Tessam::IIniting, public Tessam::IUpdating {
public:
    engine::Ref<engine::SeeThrough> seeThrough;  ///< unset: the main camera's

    void OnInit() override;
    void OnUpdate() override;

    template <class B>
    static void Describe(B& type) {
        GameSystem::Describe(type);
        type.Field("seeThrough", &SeeThroughSystem::seeThrough);
    }
};
