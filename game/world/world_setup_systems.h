#pragma once
// The systems that hand the level's world over at scene start: the navigation bake, the
// player character and the joystick.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/ui/floating_joystick.h"
#include "game/characters/character_component.h"
#include "game/framework/game_system.h"

// Bakes the scene's first navigation surface once the level is placed. A level baked before
// is read instead (see NavigationWorld::SetBakeFolders): the build's bakes of the levels,
// and what the start kept in the data folder.
class NavMeshBakerSystem : public Tessam::GameSystem, public Tessam::IIniting {
public:
    engine::Ref<engine::NavMeshSurface> surface;  ///< found at start; an authored value is replaced

    void OnInit() override;
    // The folders of the levels' bakes the build made: `navigation` in each folder of
    // generated content.
    static std::vector<std::string> BuiltBakeFolders();

    template <class B>
    static void Describe(B& type) {
        GameSystem::Describe(type);
        type.Field("surface", &NavMeshBakerSystem::surface);
    }
};

// Hands the scene's player character to the game and makes it the squad's first member.
class PlayerLoadingSystem : public Tessam::GameSystem, public Tessam::IIniting {
public:
    engine::Ref<PlayerComponent> Player;

    void OnInit() override;

    template <class B>
    static void Describe(B& type) {
        GameSystem::Describe(type);
        type.Field("Player", &PlayerLoadingSystem::Player);
    }
};

// Hands the on-screen joystick to the player's movement.
class JoystickLoadingSystem : public Tessam::GameSystem, public Tessam::IIniting {
public:
    engine::Ref<engine::FloatingJoystick> joystick;

    void OnInit() override;

    template <class B>
    static void Describe(B& type) {
        GameSystem::Describe(type);
        type.Field("joystick", &JoystickLoadingSystem::joystick);
    }
};
