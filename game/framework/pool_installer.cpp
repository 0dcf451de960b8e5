/*
 * Loads the Pool assets under one content folder and hands them to PoolingSystem, unless pooling
 * is off.
 */
#include "game/framework/pool_installer.h"

#include "engine/content/resources.h"
#include "game/framework/pooling/pool.h"
#include "game/framework/pooling/pooling_system.h"

namespace Tessam {

void PoolInstaller::Start() {
    if (!usePooling) return;
    auto pools = engine::Resources::LoadAll<Pooling::Pool>(loadingPath);
    // Converts each pointer to the interface type that Init takes.
    std::vector<std::shared_ptr<Pooling::IPoolData>> datas(pools.begin(), pools.end());
    Pooling::PoolingSystem::Init(datas, baseCapacity);
}

}  // namespace Tessam
