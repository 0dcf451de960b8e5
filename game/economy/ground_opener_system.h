#pragma once
// GroundOpenerSystem: the player standing on a locked tile pays coins into it, one at once
// and then one per frame, until the tile opens, the coins run out or the player steps off.
// When a payment stops, SignalNodeGoldIn asks for the tile prices to be stored.
//
// One tile is paid at a time: touching two tiles at once (against the seam between them),
// the player pays the one whose centre is nearest; stepping off it while still touching the
// other, or opening it, moves the payment to the other.
//
// Before each coin leaves, the tile's remaining price is written into
// PlayerData::NodeInt (at the tile's place in GameData::Nodes), so the save that the
// coin's removal makes holds both: a game killed mid-payment loses no coins.

#include <vector>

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
    // The player entered (status true) or left a tile: the flag tells whether the player
    // still touches a locked tile, and the payment goes to the nearest one touched.
    void OpenGround(NodeComponent* node, bool status);
    // One coin now and one per frame while the player stays and coins are left.
    engine::Routine OpenGroundRoutine(NodeComponent* node);

    bool IsPlayerClose() const { return isPlayerClose; }
    // The tile being paid, or null.
    NodeComponent* PayingNode() const { return paying.get(); }

private:
    // Drops tiles that opened or are gone, then pays into the nearest touched one.
    void ChooseTile();
    // Keeps the tile's remaining price in the save record beside the coins.
    void StorePrice(const NodeComponent& node);

    engine::RoutineHandle enumerator;
    bool isPlayerClose = false;
    std::vector<engine::Ref<NodeComponent>> touching;  // locked tiles the player is in
    engine::Ref<NodeComponent> paying;
    ::SubstractResource* signal = nullptr;
};
