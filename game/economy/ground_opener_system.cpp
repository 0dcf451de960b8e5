/*
 * Takes coins from the player for a locked tile, one per pass of a routine. OpenGround keeps the
 * touching list, ChooseTile picks the tile to pay from it, and OpenGroundRoutine does the paying.
 * Changing paying is how a payment is moved or stopped: the old routine is not cancelled but sees
 * the change when it wakes and ends. OnInit has to run before a payment, as it fetches the signal
 * each coin is sent through.
 */
#include "game/economy/ground_opener_system.h"

#include <algorithm>

#include "engine/core/time.h"
#include "game/characters/character_component.h"
#include "game/economy/node_component.h"

void GroundOpenerSystem::OnInit() {
    touching.clear();
    touching.reserve(8);
    paying = nullptr;
    engine::Signals::Get<OnNewGroundCollide>().Subscribe<&GroundOpenerSystem::OpenGround>(*this);
    signal = &engine::Signals::Get<::SubstractResource>();
}

void GroundOpenerSystem::OnDestroy() {
    engine::Signals::Get<OnNewGroundCollide>().Unsubscribe<&GroundOpenerSystem::OpenGround>(*this);
}

void GroundOpenerSystem::OpenGround(NodeComponent* node, bool status) {
    const auto at =
        std::find_if(touching.begin(), touching.end(),
                     [node](const engine::Ref<NodeComponent>& n) { return n.get() == node; });
    // A tile is listed once however often it is reported, and leaving one that is not listed
    // changes nothing.
    if (status && at == touching.end()) touching.push_back(node);
    if (!status && at != touching.end()) touching.erase(at);
    ChooseTile();
}

void GroundOpenerSystem::ChooseTile() {
    std::erase_if(touching,
                  [](const engine::Ref<NodeComponent>& n) { return !n || !n->IsLocked(); });
    isPlayerClose = !touching.empty();
    NodeComponent* nearest = nullptr;
    if (isPlayerClose) {
        nearest = touching.back().get();  // without a player to measure from, the latest
        if (game && game->Player) {
            const glm::vec3 here = game->Player->transform().position();
            float best = 0.0f;
            for (const engine::Ref<NodeComponent>& n : touching) {
                const glm::vec3 d = n->transform().position() - here;
                const float flat = d.x * d.x + d.z * d.z;
                // The first tile seeds best and later ones must beat it, so a tie keeps the
                // earlier. Height is ignored: an offset of (3, 5, 4) counts as 25.
                if (n.get() == touching.front().get() || flat < best) {
                    best = flat;
                    nearest = n.get();
                }
            }
        }
    }
    // Without this return, another touch report would start a second routine on the tile already
    // being paid.
    if (nearest == paying.get()) return;
    paying = nearest;
    if (nearest) enumerator = StartRoutine(OpenGroundRoutine(nearest));
}

void GroundOpenerSystem::StorePrice(const NodeComponent& node) {
    const auto& nodes = game->Nodes;
    auto at = std::find_if(nodes.begin(), nodes.end(),
                           [&](const engine::Ref<NodeComponent>& n) { return n.get() == &node; });
    // Nodes and NodeInt share their index: for the tile at 4 and an empty NodeInt, five entries
    // are made, the first four stay -1 and slot 4 takes the price.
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
    // An index is kept, not the iterator, since the inventory may reallocate while the routine
    // sleeps. With no coin record it equals the size, so coins() is null and the loop is not
    // entered.
    const std::size_t coinIndex = static_cast<std::size_t>(coin - inventory.begin());
    auto coins = [&]() -> ResourceData* {
        return coinIndex < player->ResourceInventory.size() ? &player->ResourceInventory[coinIndex]
                                                            : nullptr;
    };
    while (tile && coins() && coins()->Count >= 1 && isPlayerClose && paying.get() == tile.get()) {
        --tile->Price;
        tile->ShowPrice();
        StorePrice(*tile);
        // Nothing in this routine lowers the coin count; the loop relies on the signal's handlers
        // for that.
        signal->Dispatch(coins()->Type);
        // Those handlers may also have changed the touched tiles, so both conditions are tested
        // again before the tile can open.
        if (!isPlayerClose || paying.get() != tile.get()) break;
        if (tile && tile->Price <= 0) {
            engine::Signals::Get<SignalNodeGoldIn>().Dispatch();
            tile->OpenGround();
            // Its trigger is off now: a neighbour the player also touches takes over.
            ChooseTile();
            co_return;
        }
        co_await engine::WaitSeconds{engine::Time::deltaTime()};
    }
    engine::Signals::Get<SignalNodeGoldIn>().Dispatch();
}
