#pragma once
// PoolingSystem: the process-wide pools of ready-made copies of object templates, each
// keyed by its template's name.
//
// A copy is idle (in its pool's queue, inactive, under the pool's group object) or out
// (active, without a parent). Copies carry exactly their template's name, which is how a
// returned object finds its pool. A pool never shrinks: taking from an empty pool makes
// one more copy. Pools that survive scene loads live for the process; the others until
// the next Clear().

#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "game/framework/class_name.h"
#include "game/framework/pooling/pool_data.h"
#include "game/framework/process_state.h"

namespace Tessam::Pooling {

class PoolingSystem {
public:
    // One copy: the object and its components of the pool's component classes.
    struct ObjectData {
        engine::Ref<engine::Object> object;
        std::unordered_map<std::type_index, engine::Ref<engine::Component>> components;
    };

    // Sets the base capacity when `capacity` >= 1, then registers every description.
    static void Init(const std::vector<std::shared_ptr<IPoolData>>& datas, int capacity);
    // Registers and fills a pool unless one of the template's name exists.
    static void InitPool(std::shared_ptr<IPoolData> data);
    static void InitPool(engine::Object& prefab, int count, bool dontDestroy, float poolBackTime);
    // Fills a registered pool: its capacity (or the base capacity) of idle copies.
    static void CreatePool(const IPoolData& data);
    // One more idle copy.
    static void ExtendPool(const engine::Object& prefab);

    // Takes a copy out (std::out_of_range for a template without a pool).
    static engine::Object& GetObject(const engine::Object& prefab);
    // The copy's record stays valid until the copy is returned.
    static const ObjectData& GetData(const engine::Object& prefab);
    // Takes a copy out and hands out its components of the classes asked for, which must
    // be among the pool's component classes (std::out_of_range otherwise).
    template <class... T>
    static void GetComponent(const engine::Object& prefab, T*&... components);

    // Returns a copy that is out; std::out_of_range (and nothing changed) for anything else.
    static void Pool(engine::Object& object);
    // Pool(object) `time` seconds later; returns at once. Not cancelled by an earlier
    // return: when it comes due for an idle copy it fails like any wrong return (logged).
    static void Pool(engine::Object& object, float time);
    static void PoolEverything(const engine::Object& prefab);
    // One more copy when the pool has no idle one.
    static void CheckQueue(const engine::Object& prefab);
    static void PoolEnqueue(ObjectData data);
    // For a scene change: surviving pools get every copy back; the others are forgotten
    // (their copies go with the scene).
    static void Clear();

    // --- Inspection --------------------------------------------------------------------
    static int BaseCapacity();
    static bool HasPool(std::string_view name);
    static std::size_t IdleCount(std::string_view name);
    static std::size_t BusyCount(std::string_view name);
    static engine::Object* Group(std::string_view name);

private:
    friend void Tessam::ResetProcessStateForTests();
    static bool PoolHasComponent(const engine::Object& prefab, std::type_index type);
    static void ResetProcessState();
};

template <class... T>
void PoolingSystem::GetComponent(const engine::Object& prefab, T*&... components) {
    // Checked before a copy is taken, so a wrong class takes nothing out.
    auto check = [&prefab](std::type_index type) {
        if (!PoolHasComponent(prefab, type))
            throw std::out_of_range("PoolingSystem::GetComponent: " + ClassName(type) +
                                    " is not among the components of pool \"" + prefab.name() +
                                    "\"");
    };
    (check(typeid(T)), ...);
    const ObjectData& data = GetData(prefab);
    auto pick = [&data](auto*& out) {
        using C = std::remove_pointer_t<std::remove_reference_t<decltype(out)>>;
        auto it = data.components.find(typeid(C));
        out = it == data.components.end() ? nullptr : dynamic_cast<C*>(it->second.get());
    };
    (pick(components), ...);
}

}  // namespace Tessam::Pooling
