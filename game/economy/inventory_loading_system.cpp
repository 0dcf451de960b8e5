/*
 * Recomputes the capacity from the squad and redraws the label, the fill bar and the resource bars
 * from the player's record, once at OnInit and again on each UpdateInventory. Workers and
 * inventory have to be filled before OnInit, since it draws at once.
 */
#include "game/economy/inventory_loading_system.h"

#include <charconv>
#include <string>

#include "engine/render/text.h"
#include "engine/ui/image.h"
#include "game/characters/character_component.h"
#include "game/economy/resource_bar_component.h"
#include "game/framework/bootstrap.h"
#include "game/model/game_signals.h"
#include "game/model/save_repair.h"

void InventoryLoadingSystem::OnInit() {
    engine::Signals::Get<UpdateInventory>().Subscribe<&InventoryLoadingSystem::UpdatePanel>(*this);
    UpdatePanel();
}

void InventoryLoadingSystem::OnDestroy() {
    engine::Signals::Get<UpdateInventory>().Unsubscribe<&InventoryLoadingSystem::UpdatePanel>(
        *this);
}

void InventoryLoadingSystem::UpdatePanel() {
    std::int32_t capacity = 0;
    for (const auto& worker : game->Workers)
        if (worker) capacity = Tessam::SaturatingAdd(capacity, worker->InventoryCapacity);
    player->AllInventoryCapacity = capacity;

    if (screen && screen->InvetoryCapacityBar) {
        engine::Image& bar = *screen->InvetoryCapacityBar;
        bar.SetFillAmount(static_cast<float>(player->CurrentResourceCount) /
                          static_cast<float>(capacity));
        const bool full = bar.fillAmount() >= 1.0f;
        if (screen->InventoryFullImage) screen->InventoryFullImage->SetActive(full);
        if (screen->InvetoryCapacityText) {
            // A full squad shows the capacity itself: 57 carried with room for 50 reads 50/50, not
            // 57/50.
            const std::int32_t shown = full ? capacity : player->CurrentResourceCount;
            // Written in place: the label's buffer is reused from one refresh to the next.
            char line[32];
            // A 32-bit number takes at most 11 characters, so 15 are enough for the first, and the
            // slash and the second still fit in 32. No terminator is written because assign takes
            // the end pointer.
            char* end = std::to_chars(line, line + 15, shown).ptr;
            *end++ = '/';
            end = std::to_chars(end, line + sizeof line, capacity).ptr;
            screen->InvetoryCapacityText->text.assign(line, end);
        }
    }

    for (const ResourceData& record : player->ResourceInventory) {
        auto found = game->resourceBars.find(record.Type);
        if (found == game->resourceBars.end() || !found->second) continue;
        ResourceBarComponent& bar = *found->second;
        bar.ChangeBarValues(record.Count);
        const auto kind = static_cast<std::size_t>(record.Type);
        const bool opened = kind < player->ResourcesOpened.size() && player->ResourcesOpened[kind];
        // The opened flag outlasts the stock: a kind that goes from 3 to 0 keeps its bar, while
        // one not yet opened stays hidden at 0. A kind beyond the end of ResourcesOpened counts as
        // unopened.
        if (record.Count > 0 || opened) {
            bar.object().SetActive(true);
            if (kind < player->ResourcesOpened.size()) player->ResourcesOpened[kind] = true;
            Tessam::Bootstrap::SaveGame();
        } else {
            bar.object().SetActive(false);
        }
    }
    Tessam::Bootstrap::SaveGame();
}
