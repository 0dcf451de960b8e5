#pragma once
// The character tick systems: every frame each asks the machines it covers for one step of
// work. The player is a member of the squad, so a game state holding both FSMPlayerSystem
// and WorkerFSMSystem works the player's state twice a frame.

#include "game/framework/game_system.h"

class FSMPlayerSystem : public Tessam::GameSystem, public Tessam::IUpdating {
public:
    // Work() on the machine of GameData.Player.
    void OnUpdate() override;
};

class WorkerFSMSystem : public Tessam::GameSystem, public Tessam::IUpdating {
public:
    // Work() on the machine of every member of GameData.Workers, in list order.
    void OnUpdate() override;
};

class EnemyFSMSystem : public Tessam::GameSystem, public Tessam::IUpdating {
public:
    // Work() on the machine of every enemy of GameData.Enemies, in list order.
    void OnUpdate() override;
};
