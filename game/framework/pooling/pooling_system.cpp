/*
 * Keeps ready-made copies of templates in process-wide maps keyed by the template's name.
 * Registering a description creates a group object and a queue of idle copies; GetData moves a
 * record from the queue to the busy map, and Pool moves it back through PoolEnqueue. A pool's
 * description, queue and group entry must exist before a copy is made, since ExtendPool and
 * PoolEnqueue look them up and throw otherwise. Clear forgets the pools that do not survive scene
 * loads.
 */
#include "game/framework/pooling/pooling_system.h"

#include "engine/core/world.h"

namespace Tessam::Pooling {
namespace {

using ObjectData = PoolingSystem::ObjectData;

// The four maps share one key, the template's name, and std::less<> lets them be searched by
// string_view without building a string. Inside busyDictionary the second key is the copy's
// instance id.
struct PoolState {
    int baseCapacity = 16;
    std::map<std::string, std::shared_ptr<IPoolData>, std::less<>> dataDictionary;
    std::map<std::string, engine::Ref<engine::Object>, std::less<>> objectGroupDictinary;
    std::map<std::string, std::deque<ObjectData>, std::less<>> poolDictionary;
    std::map<std::string, std::unordered_map<int, ObjectData>, std::less<>> busyDictionary;
};

// Built on first use and never freed, so the state is not destroyed at program exit.
PoolState& S() {
    static PoolState& state = *new PoolState();
    return state;
}

template <class Map>
auto& Require(Map& map, std::string_view name, const char* what) {
    auto it = map.find(name);
    if (it == map.end())
        throw std::out_of_range(std::string("PoolingSystem: ") + what + " \"" + std::string(name) +
                                "\"");
    return it->second;
}

IPoolData& DataOf(std::string_view name) {
    return *Require(S().dataDictionary, name, "no pool is registered for");
}

engine::Object& PrefabOf(const IPoolData& data) {
    engine::Object* prefab = data.Prefab();
    if (!prefab) throw std::logic_error("PoolingSystem: a pool description has no template");
    return *prefab;
}

}  // namespace

// The base capacity is set first because filling a pool reads it; a `capacity` of 0 keeps the
// current value, 16 at the start.
void PoolingSystem::Init(const std::vector<std::shared_ptr<IPoolData>>& datas, int capacity) {
    if (capacity >= 1) S().baseCapacity = capacity;
    for (const auto& data : datas) InitPool(data);
}

void PoolingSystem::InitPool(std::shared_ptr<IPoolData> data) {
    const std::string key = PrefabOf(*data).name();
    if (S().dataDictionary.contains(key)) return;
    // Taken before the move empties `data`; the description itself lives on in the dictionary,
    // where ExtendPool looks it up during CreatePool.
    IPoolData& registered = *data;
    S().dataDictionary.emplace(key, std::move(data));
    CreatePool(registered);
}

void PoolingSystem::InitPool(engine::Object& prefab, int count, bool dontDestroy,
                             float poolBackTime) {
    if (S().dataDictionary.contains(prefab.name())) return;
    InitPool(std::make_shared<PoolingData>(prefab, count, dontDestroy, poolBackTime));
}

void PoolingSystem::CreatePool(const IPoolData& data) {
    engine::Object& prefab = PrefabOf(data);
    const std::string key = prefab.name();
    auto& s = S();
    if (s.poolDictionary.contains(key)) return;
    // A capacity of 4 gives 4 copies; 0 with the base still at 16 gives 16.
    const int count = data.Capacity() > 0 ? data.Capacity() : s.baseCapacity;
    s.poolDictionary.emplace(key, std::deque<ObjectData>());
    engine::Object& group = engine::World::Current().CreateObject("[POOL] " + key + " group");
    s.objectGroupDictinary[key] = engine::Ref<engine::Object>(group);
    if (data.DontDestroy()) engine::DontDestroyOnLoad(group);
    for (int i = 0; i < count; ++i) ExtendPool(prefab);
}

void PoolingSystem::ExtendPool(const engine::Object& prefab) {
    const IPoolData& data = DataOf(prefab.name());
    engine::Object& copy = engine::Instantiate(prefab);
    if (data.DontDestroy()) engine::DontDestroyOnLoad(copy);
    // PoolEnqueue and Pool find the pool by the copy's name, so this must come before enqueueing.
    copy.SetName(prefab.name());
    ObjectData record;
    record.object = copy;
    // Only the exact class matches, not a derived one, and the first such component wins. A class
    // without a match still gets an entry, holding an empty reference.
    for (const engine::TypeInfo* type : data.Components()) {
        engine::Component* found = nullptr;
        for (const auto& c : copy.components())
            if (c->GetTypeInfo() == type) {
                found = c.get();
                break;
            }
        record.components[type->type] = engine::Ref<engine::Component>(found);
    }
    PoolEnqueue(std::move(record));
}

engine::Object& PoolingSystem::GetObject(const engine::Object& prefab) {
    return *GetData(prefab).object;
}

const ObjectData& PoolingSystem::GetData(const engine::Object& prefab) {
    const std::string& key = prefab.name();
    const IPoolData& data = DataOf(key);
    auto& queue = Require(S().poolDictionary, key, "no pool is registered for");
    // Idle copies destroyed with a scene are dropped, never handed out.
    while (!queue.empty() && !queue.front().object) queue.pop_front();
    // Adds a copy if the queue is now empty, so front() below has an element.
    CheckQueue(prefab);
    ObjectData record = std::move(queue.front());
    queue.pop_front();
    auto& busy = S().busyDictionary[key];
    engine::Object& copy = *record.object;
    if (data.PoolTime() > 0.0f) Pool(copy, data.PoolTime());
    // The returned reference points into the map's own node, which stays put while other copies
    // come and go, until this entry is erased.
    auto [it, added] = busy.insert_or_assign(copy.GetInstanceID(), std::move(record));
    copy.transform().SetParent(nullptr);
    copy.SetActive(true);
    return it->second;
}

void PoolingSystem::Pool(engine::Object& object) {
    auto& s = S();
    auto pool = s.busyDictionary.find(object.name());
    if (pool == s.busyDictionary.end() || !pool->second.contains(object.GetInstanceID()))
        throw std::out_of_range("PoolingSystem::Pool: \"" + object.name() +
                                "\" is not a copy taken out of a pool");
    auto it = pool->second.find(object.GetInstanceID());
    ObjectData record = std::move(it->second);
    pool->second.erase(it);
    PoolEnqueue(std::move(record));
}

void PoolingSystem::Pool(engine::Object& object, float time) {
    // A Ref rather than a plain reference, so a copy destroyed before the time is up is skipped.
    engine::Ref<engine::Object> copy(object);
    engine::Delay(time, [copy] {
        if (copy) Pool(*copy);
    });
}

void PoolingSystem::PoolEverything(const engine::Object& prefab) {
    auto& s = S();
    auto pool = s.busyDictionary.find(prefab.name());
    if (pool == s.busyDictionary.end() || pool->second.empty()) return;
    // Collected first because Pool erases from the very map being walked.
    std::vector<engine::Ref<engine::Object>> out;
    for (auto& [id, record] : pool->second) out.push_back(record.object);
    for (auto& copy : out)
        if (copy) Pool(*copy);
}

void PoolingSystem::CheckQueue(const engine::Object& prefab) {
    auto& queue = Require(S().poolDictionary, prefab.name(), "no pool is registered for");
    if (queue.empty()) ExtendPool(prefab);
}

void PoolingSystem::PoolEnqueue(ObjectData data) {
    engine::Object& copy = *data.object;
    const std::string& key = copy.name();
    // Both lookups come before the copy is touched. The group object itself may be gone, and then
    // the copy keeps its current parent.
    engine::Object* group = Require(S().objectGroupDictinary, key, "no group for pool").get();
    auto& queue = Require(S().poolDictionary, key, "no pool is registered for");
    if (group) copy.transform().SetParent(&group->transform());
    queue.push_back(std::move(data));
    copy.SetActive(false);
}

void PoolingSystem::Clear() {
    auto& s = S();
    // The loop erases from the registry, so it walks a copy, whose shared pointers also keep each
    // description alive for its turn.
    std::vector<std::pair<std::string, std::shared_ptr<IPoolData>>> pools(s.dataDictionary.begin(),
                                                                          s.dataDictionary.end());
    for (auto& [key, data] : pools) {
        if (data->DontDestroy()) {
            if (engine::Object* prefab = data->Prefab()) PoolEverything(*prefab);
        } else {
            s.poolDictionary.erase(key);
            s.dataDictionary.erase(key);
            s.objectGroupDictinary.erase(key);
        }
    }
    // Comes last because PoolEverything needs the busy records of the surviving pools.
    s.busyDictionary.clear();
}

int PoolingSystem::BaseCapacity() {
    return S().baseCapacity;
}

bool PoolingSystem::HasPool(std::string_view name) {
    return S().dataDictionary.contains(name);
}

// Uses find rather than [], so asking about an unknown name adds no entry.
std::size_t PoolingSystem::IdleCount(std::string_view name) {
    auto it = S().poolDictionary.find(name);
    return it == S().poolDictionary.end() ? 0 : it->second.size();
}

std::size_t PoolingSystem::BusyCount(std::string_view name) {
    auto it = S().busyDictionary.find(name);
    return it == S().busyDictionary.end() ? 0 : it->second.size();
}

engine::Object* PoolingSystem::Group(std::string_view name) {
    auto it = S().objectGroupDictinary.find(name);
    return it == S().objectGroupDictinary.end() ? nullptr : it->second.get();
}

// Throws std::out_of_range, through DataOf, when the template has no pool.
bool PoolingSystem::PoolHasComponent(const engine::Object& prefab, std::type_index type) {
    for (const engine::TypeInfo* t : DataOf(prefab.name()).Components())
        if (t->type == type) return true;
    return false;
}

void PoolingSystem::ResetProcessState() {
    S() = PoolState();
}

}  // namespace Tessam::Pooling
