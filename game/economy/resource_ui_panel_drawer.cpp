/*
 * Builds the resource panel once, at initialisation, by copying each inventory record into a fresh
 * bar; the map of bars and the opened flags in the shared data are filled in the same pass.
 */
#include "game/economy/resource_ui_panel_drawer.h"

#include <stdexcept>
#include <string>

#include "engine/core/world.h"
#include "game/economy/resource_bar_component.h"
#include "game/model/game_enums.h"

void ResourceUIPanelDrawer::OnInit() {
    DrawResourcePanel();
}

void ResourceUIPanelDrawer::DrawResourcePanel() {
    // TypesCount doubles as the number of kinds. Flags are only appended up to it, so those
    // already held keep their values.
    const auto kinds = static_cast<std::size_t>(ResourceType::TypesCount);
    for (const ResourceData& record : player->ResourceInventory) {
        engine::Transform* parent =
            screen && screen->ResourcePanel ? &screen->ResourcePanel->transform() : nullptr;
        engine::Object& bar = engine::Instantiate(*resourceBarPrefab, parent);
        auto* component = bar.GetComponent<ResourceBarComponent>();
        if (!component)
            throw std::logic_error("the resource bar template has no ResourceBarComponent");
        component->InitResourceBar(record.Type, record.Count, record.Icon);
        // emplace leaves an existing entry untouched and reports false, which is how a repeated
        // kind is noticed.
        if (!game->resourceBars.emplace(record.Type, component).second)
            throw std::logic_error("two inventory records of one kind: " +
                                   std::to_string(static_cast<int>(record.Type)));
        while (player->ResourcesOpened.size() < kinds) player->ResourcesOpened.push_back(false);
    }
}
