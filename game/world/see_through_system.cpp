#include "game/world/see_through_system.h"

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "game/characters/character_component.h"
#include "game/model/building_component.h"
#include "game/model/game_data.h"

void SeeThroughSystem::OnInit() {
    if (seeThrough) return;
    if (engine::Camera* camera = engine::Camera::main())
        seeThrough = engine::Ref<engine::SeeThrough>(camera->GetComponent<engine::SeeThrough>());
}

void SeeThroughSystem::OnUpdate() {
    engine::SeeThrough* view = seeThrough.get();
    if (!view || !game) return;
    // The lists keep their room, so a steady frame refills them without allocating.
    view->targets.clear();
    for (const engine::Ref<CharacterComponent>& member : game->Workers)
        if (member) view->targets.emplace_back(&member->object());
    view->occluders.clear();
    for (const auto& [type, building] : game->Buildings)
        if (building) view->occluders.emplace_back(&building->object());
}
