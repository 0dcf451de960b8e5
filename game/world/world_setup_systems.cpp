/*
 * Each system here fills part of the shared game state or prepares the scene at start. A missing
 * navigation surface or joystick is tolerated, while a missing player character throws before it
 * can join the squad.
 */
#include "game/world/world_setup_systems.h"

#include "engine/navigation/nav_mesh_surface.h"
#include "engine/ui/floating_joystick.h"
#include "game/characters/character_component.h"
#include "game/characters/fsm_component.h"

void NavMeshBakerSystem::OnInit() {
    surface = engine::World::Current().FindObjectOfType<engine::NavMeshSurface>();
    if (surface) surface->Bake();
}

void PlayerLoadingSystem::OnInit() {
    game->Player = Player;
    if (!Player) throw std::out_of_range("PlayerLoadingSystem: no player character is set");
    Player->InitCharacter(player);
    Player->FSMComponent->Init(game);
    game->Workers.push_back(engine::Ref<CharacterComponent>(Player.get()));
}

void JoystickLoadingSystem::OnInit() {
    // Without a joystick the index keeps its earlier value, but the empty reference is still
    // handed over.
    if (joystick)
        game->JoystickIndex = static_cast<std::int32_t>(joystick->transform().GetSiblingIndex());
    game->Joystick = joystick;
}
