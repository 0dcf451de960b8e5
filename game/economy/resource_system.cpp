/*
 * Keeps the player's inventory records in step with resource signals. OnInit merges the starting
 * list into those records first and only then subscribes AddResource and SubstractResource;
 * OnDestroy undoes both subscriptions. Each change also adjusts CurrentResourceCount, except for
 * coins, which don't count toward the load.
 */
#include "game/economy/resource_system.h"

#include "game/model/game_signals.h"
#include "game/model/save_repair.h"

void ResourceSystem::OnInit() {
    InitInventory();
    engine::Signals::Get<AddResourceSignal>().Subscribe<&ResourceSystem::AddResource>(*this);
    // The leading :: picks the signal type; inside the class the bare name means the method.
    engine::Signals::Get<::SubstractResource>().Subscribe<&ResourceSystem::SubstractResource>(
        *this);
}

void ResourceSystem::OnDestroy() {
    engine::Signals::Get<AddResourceSignal>().Unsubscribe<&ResourceSystem::AddResource>(*this);
    engine::Signals::Get<::SubstractResource>().Unsubscribe<&ResourceSystem::SubstractResource>(
        *this);
}

void ResourceSystem::InitInventory() {
    auto& inventory = player->ResourceInventory;
    // With three saved records and five starting ones, places 3 and 4 are appended with their
    // starting counts, while 0 to 2 keep the saved ones.
    for (std::size_t i = inventory.size(); i < loadingInventory.size(); ++i)
        inventory.push_back(loadingInventory[i]);
    // Matching goes by place, not by Type, so reordering the starting list would give saved counts
    // to other kinds.
    for (std::size_t i = 0; i < loadingInventory.size(); ++i) {
        const ResourceData& from = loadingInventory[i];
        ResourceData& to = inventory[i];
        to.Type = from.Type;
        to.Icon = from.Icon;
        to.Name = from.Name;
        to.ModelPrefab = from.ModelPrefab;
        to.SellPrice = from.SellPrice;
    }
}

bool ResourceSystem::CheckResourceCapacity() const {
    std::int64_t carried = 0;  // five kinds of up to a billion each pass the int32 range
    for (const ResourceData& r : player->ResourceInventory)
        if (r.Type != ResourceType::Coin) carried += r.Count;
    // At capacity 10 a load of 9 still takes a unit, 10 doesn't.
    return carried < player->AllInventoryCapacity;
}

void ResourceSystem::AddResource(ResourceType type) {
    if (CheckResourceCapacity()) {
        for (ResourceData& r : player->ResourceInventory) {
            if (r.Type != type) continue;
            r.Count = Tessam::SaturatingAdd(r.Count, 1);
            if (type != ResourceType::Coin)
                player->CurrentResourceCount =
                    Tessam::SaturatingAdd(player->CurrentResourceCount, 1);
        }
    }
    engine::Signals::Get<UpdateInventory>().Dispatch();
}

void ResourceSystem::SubstractResource(ResourceType type) {
    for (ResourceData& r : player->ResourceInventory) {
        if (r.Type != type) continue;
        --r.Count;
        if (type != ResourceType::Coin) --player->CurrentResourceCount;
    }
    engine::Signals::Get<UpdateInventory>().Dispatch();
}
