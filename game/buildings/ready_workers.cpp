/*
 * Builds hire-ready copies of templates and holds them until a hire takes them. Keeping and taking
 * form a cycle: a taken copy leaves the store, and a later keep call fills the gap. References to
 * destroyed copies turn null, so lookups skip them.
 */
#include "game/buildings/ready_workers.h"

#include <algorithm>

#include "engine/core/world.h"
#include "game/characters/fsm_component.h"

WorkerComponent& ReadyWorkers::Make(const WorkerComponent& prototype, const glm::vec3& at,
                                    const glm::quat& rotation,
                                    const std::shared_ptr<Tessam::PlayerData>& player,
                                    const std::shared_ptr<GameData>& game) {
    engine::Object& copy = engine::World::Current().Instantiate(prototype.object(), at, rotation);
    auto* worker = copy.GetComponent<WorkerComponent>();
    // The player record is linked before the state machine is set up, and both are done before the
    // copy is handed back, so callers get a worker that needs no further setup.
    worker->InitCharacter(player);
    if (worker->FSMComponent) worker->FSMComponent->Init(game);
    return *worker;
}

void ReadyWorkers::KeepWorker(const WorkerComponent& prototype, const glm::vec3& at,
                              const std::shared_ptr<Tessam::PlayerData>& player,
                              const std::shared_ptr<GameData>& game) {
    // A template authored inactive makes inactive copies; those are made at the hire.
    if (HasWorker(prototype.Type) || !prototype.object().activeSelf()) return;
    engine::World& world = engine::World::Current();
    // Made on first use, and again if the earlier group has been destroyed and its reference is
    // null.
    if (!group_) group_ = world.CreateObject("[READY] workers");
    WorkerComponent& worker =
        Make(prototype, at, prototype.transform().rotation(), player, game);
    worker.object().SetActive(false);
    worker.transform().SetParent(&group_->transform());
    // Dead entries (copies that went with a scene) make room for the new one.
    std::erase_if(workers_, [](const auto& kept) { return !kept; });
    workers_.emplace_back(worker);
}

bool ReadyWorkers::HasWorker(CharacterType kind) const {
    return std::any_of(workers_.begin(), workers_.end(),
                       [kind](const auto& kept) { return kept && kept->Type == kind; });
}

WorkerComponent* ReadyWorkers::TakeWorker(CharacterType kind, const glm::vec3& at,
                                          const glm::quat& rotation) {
    auto kept = std::find_if(workers_.begin(), workers_.end(),
                             [kind](const auto& w) { return w && w->Type == kind; });
    if (kept == workers_.end()) return nullptr;
    WorkerComponent* worker = kept->get();
    // Removed from the store before it is handed out, so the same worker cannot be taken twice.
    workers_.erase(kept);
    engine::Transform& transform = worker->transform();
    transform.SetParent(nullptr, false);
    // Placed after leaving the group, so the position and rotation are those of a root object.
    transform.SetPosition(at);
    transform.SetRotation(rotation);
    // Activated last, so the worker first appears at the hire position and not where it was
    // waiting.
    worker->object().SetActive(true);
    return worker;
}

WorkerIconComponent& ReadyWorkers::MakeIcon(const WorkerIconComponent& prototype,
                                            engine::Transform& holder) {
    engine::Object& copy = engine::World::Current().Instantiate(prototype.object(), &holder);
    return *copy.GetComponent<WorkerIconComponent>();
}

// The icon is already a child of the holder and needs no new parent. Clearing the reference lets
// KeepIcon make the next one.
WorkerIconComponent* ReadyWorkers::TakeIcon() {
    WorkerIconComponent* icon = icon_.get();
    icon_ = nullptr;
    if (icon) icon->object().SetActive(true);
    return icon;
}
