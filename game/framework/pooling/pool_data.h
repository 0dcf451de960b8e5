#pragma once
// IPoolData: what a pool of copies of one object template needs to know; PoolingData: the
// same made in code.

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/type_info.h"

namespace Tessam::Pooling {

class IPoolData {
public:
    virtual ~IPoolData() = default;
    virtual int Capacity() const = 0;            ///< copies made up front; <= 0: the base capacity
    virtual float PoolTime() const = 0;          ///< [s] > 0: a copy taken out returns by itself
    virtual bool DontDestroy() const = 0;        ///< the pool and its copies survive scene loads
    virtual engine::Object* Prefab() const = 0;  ///< the template copied; null when gone
    // The component classes looked up on each copy.
    virtual std::vector<const engine::TypeInfo*> Components() const = 0;
};

}  // namespace Tessam::Pooling

namespace Tessam {

class PoolingData : public Pooling::IPoolData {
public:
    PoolingData(engine::Object& prefab, int capacity, bool dontDestroy, float poolTime)
        : capacity(capacity), poolTime(poolTime), dontDestroy(dontDestroy), prefab(prefab) {}

    int Capacity() const override { return capacity; }
    float PoolTime() const override { return poolTime; }
    bool DontDestroy() const override { return dontDestroy; }
    engine::Object* Prefab() const override { return prefab.get(); }
    std::vector<const engine::TypeInfo*> Components() const override { return components; }

private:
    int capacity;
    float poolTime;
    bool dontDestroy;
    engine::Ref<engine::Object> prefab;
    std::vector<const engine::TypeInfo*> components;
};

}  // namespace Tessam
