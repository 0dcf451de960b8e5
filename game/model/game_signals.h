#pragma once
// The game's signals: one class per event, its payload in order. Systems never call each
// other; they dispatch these through the hub and subscribe to them (engine/signals).
//
//     engine::Signals::Get<AddResourceSignal>().Subscribe<&ResourceSystem::AddResource>(*this);
//     engine::Signals::Get<AddResourceSignal>().Dispatch(ResourceType::Wheat);
//
// Components travel as plain pointers: the receiver does not own them, and they are alive
// for the whole dispatch.

#include <cstdint>

#include "engine/signals/signals.h"
#include "game/model/game_enums.h"

class BuildingComponent;
class CharacterComponent;
class InteractablesComponent;
class NodeComponent;

// --- Inventory and market ------------------------------------------------------------

// One unit of this kind was harvested and should enter the inventory.
class AddResourceSignal : public engine::Signal<ResourceType> {};
// One unit of this kind leaves the inventory (a coin paid into a tile or the ship).
class SubstractResource : public engine::Signal<ResourceType> {};
// The inventory or the squad changed: refresh the bars and the capacity display.
class UpdateInventory : public engine::Signal<> {};
// A sale took place: the number of units sold, at most 10.
class MarketSell : public engine::Signal<std::int32_t> {};
// The player entered the market building.
class OnMarketEnter : public engine::Signal<BuildingComponent*> {};

// --- Buildings and workers ---------------------------------------------------------

// The player entered (true) or left (false) a building, or a building panel was closed.
class OnBuildingCollide : public engine::Signal<bool, BuildingType> {};
// Create one worker of this kind at this house; `add` records the hire, false re-creates a
// saved one.
class OnHiringButtonClick : public engine::Signal<CharacterType, BuildingType, bool> {};
// A character's health reached zero.
class OnCharacterDead : public engine::Signal<CharacterComponent*> {};
// The number of workers changed: refresh the squad-capacity display.
class SignalUpdateGroupCapacity : public engine::Signal<> {};

// --- Work ----------------------------------------------------------------------------

// A squad member's contact sensor touched an interactable.
class OnObjectCollideSignal : public engine::Signal<InteractablesComponent*, CharacterComponent*> {
};
// A squad member's contact sensor stopped touching an interactable.
class OnObjectExitColliderSignal
    : public engine::Signal<InteractablesComponent*, CharacterComponent*> {};
// A tree or stone is used up; sent once for every active character.
class OnWorkDoneSignal : public engine::Signal<CharacterComponent*, InteractablesComponent*> {};

// --- Ground and ship -----------------------------------------------------------------

// The player entered (true) or left (false) a locked ground tile.
class OnNewGroundCollide : public engine::Signal<NodeComponent*, bool> {};
// A ground tile opened.
class OnNewGroundOpened : public engine::Signal<> {};
// A payment into a ground tile stopped: the tile prices should be stored.
class SignalNodeGoldIn : public engine::Signal<> {};
// A squad member's contact sensor entered (true) or left (false) the ship.
class OnShipCollide : public engine::Signal<bool> {};
// Every ground tile of the level is open and the ship has appeared.
class ShipReady : public engine::Signal<> {};

// --- Declared, not used by the game --------------------------------------------------

class OnCharacterDie : public engine::Signal<CharacterComponent*> {};
class OnResourceCollected : public engine::Signal<> {};
