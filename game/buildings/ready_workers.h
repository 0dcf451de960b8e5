#pragma once
// ReadyWorkers: workers and roster icons made ahead and kept hidden, so that a hire hands
// one out instead of copying its templates in the middle of the game. A worker's copy is
// some thirty objects and their components, its animator's bindings, its state machine and
// its colliders' shapes: 180 heap blocks in the hire's frame, a stall a player can see.
//
// A kept worker is a copy of its kind's template that has been set up the way a hire sets
// one up (its parts linked to the player record, its state machine made) and then hidden
// before its first frame, so it has never started, moved or played: handed out, it is a
// new worker. It waits, inactive, under a group object of its own; taking it puts it back
// among the scene's roots, last, where a new copy would go. A kept icon waits inactive as
// the last child of the roster's holder (the grid and the holder's height leave it out),
// its click already wired.
//
// What is kept belongs to the scene and goes with it. A worker handed out is the game's
// like any other: dismissed or fallen, it is destroyed, never kept again.

#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "game/buildings/worker_icon_component.h"
#include "game/characters/character_component.h"
#include "game/model/game_data.h"
#include "game/model/player_data.h"

class ReadyWorkers {
public:
    // A new worker from `prototype` at `at`, set up for the player and the game: active
    // and in play, as a hire places it.
    static WorkerComponent& Make(const WorkerComponent& prototype, const glm::vec3& at,
                                 const glm::quat& rotation,
                                 const std::shared_ptr<Tessam::PlayerData>& player,
                                 const std::shared_ptr<GameData>& game);

    // Keeps a hidden worker of the prototype's kind, made at `at` (beside its house), unless
    // one is kept already or the prototype is inactive (its copies are made at the hire).
    void KeepWorker(const WorkerComponent& prototype, const glm::vec3& at,
                    const std::shared_ptr<Tessam::PlayerData>& player,
                    const std::shared_ptr<GameData>& game);
    // The kept worker of `kind`, shown at `at` (null when none is kept).
    WorkerComponent* TakeWorker(CharacterType kind, const glm::vec3& at,
                                const glm::quat& rotation);
    bool HasWorker(CharacterType kind) const;

    // Keeps one hidden icon at the end of `holder` unless one is kept already or the
    // prototype is inactive; `wire` is called once with it (the click that dismisses a
    // worker of the icon's kind).
    template <class Wire>
    void KeepIcon(const WorkerIconComponent& prototype, engine::Transform& holder, Wire&& wire) {
        if (HasIcon() || !prototype.object().activeSelf()) return;
        WorkerIconComponent& icon = MakeIcon(prototype, holder);
        wire(icon);
        icon.object().SetActive(false);
        icon_ = icon;
    }
    // The kept icon, shown (null when none is kept).
    WorkerIconComponent* TakeIcon();
    bool HasIcon() const { return static_cast<bool>(icon_); }

    // A new icon from `prototype` under `holder`, active.
    static WorkerIconComponent& MakeIcon(const WorkerIconComponent& prototype,
                                         engine::Transform& holder);

private:
    engine::Ref<engine::Object> group_;  // where kept workers wait
    std::vector<engine::Ref<WorkerComponent>> workers_;
    engine::Ref<WorkerIconComponent> icon_;
};
