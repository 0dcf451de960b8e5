#pragma once
// PoolInstaller: fills the object pools from the Pool assets under `loadingPath` when
// pooling is switched on (callback order 10).

#include <string>

#include "engine/core/world.h"

namespace Tessam {

class PoolInstaller : public engine::Component {
public:
    bool usePooling = false;
    int baseCapacity = 0;                 ///< >= 1 replaces the pools' default capacity (16)
    std::string loadingPath = "Pooling";  ///< content folder of the Pool assets

    void Start() override;

    template <class B>
    static void Describe(B& type) {
        type.Field("usePooling", &PoolInstaller::usePooling);
        type.Field("baseCapacity", &PoolInstaller::baseCapacity);
        type.Field("loadingPath", &PoolInstaller::loadingPath);
        type.CallbackOrder(10);
    }
};

}  // namespace Tessam
