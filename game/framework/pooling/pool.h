#pragma once
// Pool: a pool described in content, an asset such as
//   {"type": "Pool", "capacity": 4, "poolTime": 0, "dontDestroy": false,
//    "prefab": {"template": "templates/Coin"}, "cachedComponents": ["Mover"]}
// `cachedComponents` names the component classes looked up on every copy.

#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "game/framework/pooling/pool_data.h"

namespace Tessam::Pooling {

class Pool : public engine::Asset, public IPoolData {
public:
    int Capacity() const override { return capacity; }
    float PoolTime() const override { return poolTime; }
    bool DontDestroy() const override { return dontDestroy; }
    engine::Object* Prefab() const override { return prefab.get(); }
    // std::out_of_range for a name that is not a registered type.
    std::vector<const engine::TypeInfo*> Components() const override;

    template <class B>
    static void Describe(B& type) {
        type.Field("capacity", &Pool::capacity);
        type.Field("poolTime", &Pool::poolTime);
        type.Field("dontDestroy", &Pool::dontDestroy);
        type.Field("prefab", &Pool::prefab);
        type.Field("cachedComponents", &Pool::cachedComponents);
    }

    int capacity = 0;
    float poolTime = 0.0f;  ///< [s]
    bool dontDestroy = false;
    engine::Ref<engine::Object> prefab;
    std::vector<std::string> cachedComponents;
};

}  // namespace Tessam::Pooling
