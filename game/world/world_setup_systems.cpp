/*
 * Runs three separate start steps: baking the navigation surface, entering the player character in
 * the shared game state and squad, and storing the joystick there.
 */
#include "game/world/world_setup_systems.h"

#include "engine/content/resources.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/navigation/navigation_world.h"
#include "engine/ui/floating_joystick.h"
#include "game/characters/character_component.h"
#include "game/characters/fsm_component.h"

std::vector<std::string> NavMeshBakerSystem::BuiltBakeFolders() {
    std::vector<std::string> folders;
    // A root "gen" gives "gen/navigation".
    for (const std::string& root : engine::Resources::AdditionalRoots())
        folders.push_back(root + "/navigation");
    return folders;
}

void NavMeshBakerSystem::OnInit() {
    engine::World& world = engine::World::Current();
    surface = world.FindObjectOfType<engine::NavMeshSurface>();
    if (!surface) return;
    // Where the program said nothing of where bakes are kept, the build's are read.
    auto& navigation = world.facility<engine::NavigationWorld>();
    // The folders have to be set before Bake, which reads earlier bakes from them; folders already
    // chosen are kept.
    if (!navigation.bakeFoldersSet()) navigation.SetBakeFolders(BuiltBakeFolders(), {});
    surface->Bake();
}

void PlayerLoadingSystem::OnInit() {
    game->Player = Player;
    if (!Player) throw std::out_of_range("PlayerLoadingSystem: no player character is set");
    Player->InitCharacter(player);
    Player->FSMComponent->Init(game);
    // The player joins the squad only after both Init calls have run.
    game->Workers.push_back(engine::Ref<CharacterComponent>(Player.get()));
}

void JoystickLoadingSystem::OnInit() {
    // Without a joystick JoystickIndex keeps its previous value, while the empty reference is
    // still stored.
    if (joystick)
        game->JoystickIndex = static_cast<std::int32_t>(joystick->transform().GetSiblingIndex());
    game->Joystick = joystick;
}
