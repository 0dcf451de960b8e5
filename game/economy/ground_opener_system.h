#pragma once
// GroundOpenerSystem: the player standing on a locked tile pays coins into it, one at once
// and then one per frame, until the tile opens, the coins run out or the player steps off.
// When a payment stops, SignalNodeGoldIn asks for the tile prices to be stored.
//
// Before each coin leaves, the tile's remaining price is written into
// PlayerData::NodeInt (at the tile's place in GameData::Nodes), so the save that the
// coin's removal makes holds both: a game killed mid-payment loses no coins.

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/framework/game_system.h"
#include "game/model/game_signals.h"

class NodeComponent;

class GroundOpenerSystem : public Tessam::GameSystem, public Tessam::IIniting {
public:
    // Answers OnNewGroundCollide and takes the SubstractResource signal.
    void OnInit() override;
    void OnDestroy() override;
    // The player entered (status true) or left a tile: sets the shared flag and, on
    // entry, starts a payment into `node`.
    void OpenGround(NodeComponent* node, bool status);
    // One coin now and one per frame while the player stays and coins are left.
    engine::Routine OpenGroundRoutine(NodeComponent* node);

    bool IsPlayerClose() const { return isPlayerClose; }

private:
    // Keeps the tile's remaining price in the save record beside the coins.
    void StorePrice(const NodeComponent& node);

    engine::RoutineHandle enumerator;
    bool isPlayerClose = false;
    ::SubstractResource* signal = nullptr;
};
