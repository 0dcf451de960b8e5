#include "game/economy/ground_opener_system.h"

#include <algorithm>

#include "engine/core/time.h"
#include "game/economy/node_component.h"

void GroundOpenerSystem::OnInit() {
    engine::Signals::Get<OnNewGroundCollide>().Subscribe<&GroundOpenerSystem::OpenGround>(*this);
    signal = &engine::Signals::Get<::SubstractResource>();
}

void GroundOpenerSystem::OnDestroy() {
    engine::Signals::Get<OnNewGroundCollide>().Unsubscribe<&GroundOpenerSystem::OpenGround>(*this);
}

void GroundOpenerSystem::OpenGround(NodeComponent* node, bool status) {
    engine::Routine routine = OpenGroundRoutine(node);
    isPlayerClose = status;
    if (status) enumerator = StartRoutine(std::move(routine));
}

void GroundOpenerSystem::StorePrice(const NodeComponent& node) {
    const auto& nodes = game->Nodes;
    auto at = std::find_if(nodes.begin(), nodes.end(),
                           [&](const engine::Ref<NodeComponent>& n) { return n.get() == &node; });
    if (at == nodes.end()) return;
    const auto index = static_cast<std::size_t>(at - nodes.begin());
    // A tile without a stored price yet keeps its authored one at the next start.
    if (player->NodeInt.size() <= index) player->NodeInt.resize(index + 1, -1);
    player->NodeInt[index] = node.Price;
}

engine::Routine GroundOpenerSystem::OpenGroundRoutine(NodeComponent* node) {
    engine::Ref<NodeComponent> tile = node;
    auto& inventory = player->ResourceInventory;
    auto coin = std::find_if(inventory.begin(), inventory.end(),
                             [](const ResourceData& r) { return r.Type == ResourceType::Coin; });
    const std::size_t coinIndex = static_cast<std::size_t>(coin - inventory.begin());
    auto coins = [&]() -> ResourceData* {
        return coinIndex < player->ResourceInventory.size() ? &player->ResourceInventory[coinIndex]
                                                            : nullptr;
    };
    while (tile && coins() && coins()->Count >= 1 && isPlayerClose) {
        --tile->Price;
        tile->ShowPrice();
        StorePrice(*tile);
        signal->Dispatch(coins()->Type);
        if (!isPlayerClose) break;
        if (tile && tile->Price <= 0) {
            engine::Signals::Get<SignalNodeGoldIn>().Dispatch();
            tile->OpenGround();
            co_return;
        }
        co_await engine::WaitSeconds{engine::Time::deltaTime()};
    }
    engine::Signals::Get<SignalNodeGoldIn>().Dispatch();
}
