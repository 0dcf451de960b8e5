#pragma once
// ResourceSystem: the squad's shared inventory. At start it merges the saved inventory
// with the starting list; afterwards it adds harvested units one by one while the load is
// below the squad's carrying capacity, and removes units paid away. Every change
// dispatches UpdateInventory, whose handler refreshes the display and saves.
//
// The starting list's order is the inventory's: coin first, stone second, wheat fourth
// (the tutorial and the debug panel read those places).

#include <vector>

#include "game/framework/game_system.h"
#include "game/model/resource_data.h"

class ResourceSystem : public Tessam::GameSystem, public Tessam::IIniting {
public:
    // InitInventory, then AddResource and SubstractResource answer their signals.
    void OnInit() override;
    void OnDestroy() override;

    // Matches the saved records to the starting list by kind: the starting list's records,
    // in its order, each with the saved count of its kind (the starting count where the save
    // has none), then any saved kind the list lacks. A save in another order is kept aside.
    void InitInventory();
    // One unit of `type`, if the non-coin load is below the capacity (coins included:
    // a full load refuses every kind). Dispatches UpdateInventory in every case.
    void AddResource(ResourceType type);
    // Whether the non-coin load is strictly below AllInventoryCapacity.
    bool CheckResourceCapacity() const;
    // One unit of `type` leaves (no lower bound). Dispatches UpdateInventory.
    void SubstractResource(ResourceType type);

    std::vector<ResourceData> loadingInventory;  ///< the starting inventory, in order

    template <class B>
    static void Describe(B& t) {
        GameSystem::Describe(t);
        t.Field("loadingInventory", &ResourceSystem::loadingInventory);
    }
};
