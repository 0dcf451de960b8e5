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

namespace {

// Makes `list` the objects of the live components in `from`, in order; a list that already
// is so is left as it stands (a steady frame changes nothing). The list keeps its room, so
// a refill allocates nothing either.
template <class Range, class Of>
void Fill(std::vector<engine::Ref<engine::Object>>& list, const Range& from, Of of) {
    std::size_t n = 0;
    bool same = true;
    for (const auto& item : from)
        if (const auto* c = of(item).get()) {
            same = same && n < list.size() && list[n].get() == &c->object();
            ++n;
        }
    if (same && n == list.size()) return;
    list.clear();
    for (const auto& item : from)
        if (auto* c = of(item).get()) list.emplace_back(&c->object());
}

}  // namespace

void SeeThroughSystem::OnUpdate() {
    engine::SeeThrough* view = seeThrough.get();
    if (!view || !game) return;
    Fill(
        view->targets, game->Workers, [](const auto& member) -> const auto& { return member; });
    Fill(
        view->occluders, game->Buildings,
        [](const auto& entry) -> const auto& { return entry.second; });
}
