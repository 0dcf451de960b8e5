#pragma once
// FoundByType: what the bot found in the world by type, kept until the hierarchy changes.
//
// A search by type walks every object of the world and asks each component what it is.
// What the bot reads every frame (the player, the bars, the fields, the tiles, the houses)
// comes and goes only when the hierarchy does, so each type's components, active or not,
// are kept and searched for again only once the world's hierarchy version has moved on
// (World::hierarchyVersion: an object or a component added, given another parent or
// destroyed). Which of them stand on active objects is read again from that list when
// anything was activated or deactivated since (World::structureVersion). Between two such
// changes a list is exactly what World::FindObjectsOfType gives, and its pointers are
// alive: a destroy moves both versions on first.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/world.h"

namespace game {

class FoundByType {
public:
    explicit FoundByType(const engine::World& world) : world_(world) {}
    const engine::World& world() const { return world_; }

    // The components of type T on active objects, in hierarchy order, as
    // world.FindObjectsOfType<T>() gives them now. Valid until the next call for T.
    template <class T>
    const std::vector<T*>& All();
    // The first of them, or null.
    template <class T>
    T* First() {
        const std::vector<T*>& all = All<T>();
        return all.empty() ? nullptr : all.front();
    }
    // The first component of type T on `object` (object.GetComponent<T>()), kept until the
    // hierarchy changes: while it stands no component comes or goes.
    template <class T>
    T* On(const engine::Object& object);
    // The walks over the whole world made so far (a list kept answers without one).
    std::uint64_t searches() const { return searches_; }

private:
    struct Kept {
        virtual ~Kept() = default;
        bool filled = false;
        std::uint64_t hierarchy = 0;  // World::hierarchyVersion when `every` was found
        std::uint64_t structure = 0;  // World::structureVersion when `active` was read
    };
    template <class T>
    struct KeptOf : Kept {
        std::vector<T*> every;   // on any object, active or not
        std::vector<T*> active;  // of those, on active objects
        // What On<T> answered, as of `onHierarchy`.
        std::vector<std::pair<const engine::Object*, T*>> on;
        std::uint64_t onHierarchy = 0;
    };
    template <class T>
    KeptOf<T>& KeptFor();

    // Each type asked for has a number, the same in every FoundByType: where its list is
    // kept. (Found by number, not by comparing type names: the bot asks every frame.)
    static std::size_t NewSlot() {
        static std::atomic<std::size_t> next{0};
        return next++;
    }
    template <class T>
    static std::size_t SlotOf() {
        static const std::size_t slot = NewSlot();
        return slot;
    }

    const engine::World& world_;
    std::vector<std::unique_ptr<Kept>> kept_;  // by slot; null for a type not asked for here
    std::uint64_t searches_ = 0;
};

template <class T>
FoundByType::KeptOf<T>& FoundByType::KeptFor() {
    const std::size_t slot = SlotOf<T>();
    if (slot >= kept_.size()) kept_.resize(slot + 1);
    if (!kept_[slot]) kept_[slot] = std::make_unique<KeptOf<T>>();
    return static_cast<KeptOf<T>&>(*kept_[slot]);
}

template <class T>
T* FoundByType::On(const engine::Object& object) {
    KeptOf<T>& kept = KeptFor<T>();
    if (kept.onHierarchy != world_.hierarchyVersion()) {
        kept.on.clear();
        kept.onHierarchy = world_.hierarchyVersion();
    }
    for (const auto& [o, component] : kept.on)
        if (o == &object) return component;
    T* component = object.GetComponent<T>();
    kept.on.emplace_back(&object, component);
    return component;
}

template <class T>
const std::vector<T*>& FoundByType::All() {
    KeptOf<T>* list = &KeptFor<T>();
    const bool searched = list->filled && list->hierarchy == world_.hierarchyVersion();
    if (searched && list->structure == world_.structureVersion()) return list->active;
    if (!searched) {
        list->every = world_.FindObjectsOfType<T>(true);
        list->hierarchy = world_.hierarchyVersion();
        list->filled = true;
        ++searches_;
    }
    // The walk over active objects leaves out every inactive one and all below it: the same
    // components, in the same order, as those of `every` whose object is active.
    list->active.clear();
    for (T* c : list->every)
        if (c->object().activeInHierarchy()) list->active.push_back(c);
    list->structure = world_.structureVersion();
    return list->active;
}

}  // namespace game
