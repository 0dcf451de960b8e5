#include "game/economy/resource_system.h"

#include <algorithm>

#include "game/framework/player_data_installer.h"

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
    // Saved records are matched to the starting list by kind, never by place: each keeps its
    // count and takes its name, icon, model and price from the starting record of its kind,
    // and the inventory follows the starting list's order. A kind the save lacks comes with
    // its starting count; a saved kind the list lacks stays, after them.
    auto& saved = player->ResourceInventory;
    std::vector<ResourceData> inventory;
    inventory.reserve(loadingInventory.size() + saved.size());
    bool moved = false;       // saved records change their order among themselves
    std::ptrdiff_t last = -1;  // the place in the save of the last saved record taken
    for (std::size_t i = 0; i < loadingInventory.size(); ++i) {
        const ResourceData& from = loadingInventory[i];
        auto found = std::find_if(saved.begin(), saved.end(),
                                  [&](const ResourceData& r) { return r.Type == from.Type; });
        if (found == saved.end()) {
            inventory.push_back(from);
            continue;
        }
        const std::ptrdiff_t at = found - saved.begin();
        if (at < last) moved = true;
        last = at;
        ResourceData record = from;
        record.Count = found->Count;
        inventory.push_back(std::move(record));
    }
    for (const ResourceData& r : saved) {
        const bool listed = std::any_of(loadingInventory.begin(), loadingInventory.end(),
                                        [&](const ResourceData& l) { return l.Type == r.Type; });
        if (!listed) inventory.push_back(r);
    }
    saved = std::move(inventory);
    if (moved)
        Tessam::PlayerDataInstaller::NoteChangedOnLoad(
            "ResourceInventory holds its records in another order than the starting list; each "
            "kept its kind and count, in the list's order");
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
