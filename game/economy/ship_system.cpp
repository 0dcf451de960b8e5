#include "game/economy/ship_system.h"

#include <algorithm>
#include <string>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/text.h"
#include "game/framework/bootstrap.h"
#include "game/model/amount.h"
#include "game/model/game_signals.h"
#include "game/screens/level_complete_moment.h"

namespace {

// Returns a pointer into the inventory itself, or null without a coin record; it is looked up
// again after each payment because signal handlers run in between.
ResourceData* CoinRecord(Tessam::PlayerData& player) {
    for (ResourceData& r : player.ResourceInventory)
        if (r.Type == ResourceType::Coin) return &r;
    return nullptr;
}

}  // namespace

std::int32_t ShipSystem::PriceOfLevel(std::int32_t level) {
    return Tessam::BoundedAmount(level, 250, 250);
}

void ShipSystem::OnInit() {
    if (player->ShipPrice <= 0) player->ShipPrice = PriceOfLevel(player->Level);
    ShowPrice();
    engine::Signals::Get<OnShipCollide>().Subscribe<&ShipSystem::OpenShip>(*this);
    subscribed = true;
}

void ShipSystem::OnDestroy() {
    if (subscribed) engine::Signals::Get<OnShipCollide>().Unsubscribe<&ShipSystem::OpenShip>(*this);
}

void ShipSystem::OnUpdate() {
    // Some tile still has a price. Not a sum of the prices: a sum of large ones would
    // wrap round to 0 or below and show the ship over locked tiles.
    const auto& prices = player->NodeInt;
    if (shipReady ||
        std::any_of(prices.begin(), prices.end(), [](std::int32_t p) { return p > 0; }))
        return;
    shipReady = true;
    if (game->Ship) game->Ship->SetActive(true);
    engine::Signals::Get<ShipReady>().Dispatch();
}

void ShipSystem::ShowPrice() {
    if (game->ShipText) game->ShipText->text = std::to_string(player->ShipPrice);
}

void ShipSystem::OpenShip(bool status) {
    engine::Routine routine = OpenGroundRoutine();
    isPlayerClose = status;
    // Leaving starts nothing: the lowered flag ends the running routine at its next check.
    if (status) enumerator = StartRoutine(std::move(routine));
}

void ShipSystem::PayOneCoin() {
    player->ShipPrice -= 1;
    engine::Signals::Get<SubstractResource>().Dispatch(ResourceType::Coin);
}

engine::Routine ShipSystem::OpenGroundRoutine() {
    while (true) {
        const ResourceData* coins = CoinRecord(*player);
        // A level that has ended takes no more coins, whoever arrives before the reload.
        if (!coins || coins->Count < 1 || !isPlayerClose || game->GameOver) {
            Tessam::Bootstrap::SaveGame();
            co_return;
        }
        PayOneCoin();
        // Each test on the counts as they are after the coin before.
        for (std::int32_t threshold : {10, 25, 100}) {
            coins = CoinRecord(*player);
            if (coins && coins->Count > threshold && player->ShipPrice > 0) PayOneCoin();
        }
        ShowPrice();
        if (player->ShipPrice <= 0) paidUp = EndLevel();
        // A step that began inside a physics step (a squad member's arrival) could end its
        // wait in the same frame: at most one step a frame.
        const std::uint64_t frame = engine::Time::frameCount();
        co_await engine::WaitSeconds{0.015f};
        if (engine::Time::frameCount() == frame) co_await engine::NextFrame{};
        if (!isPlayerClose && !paidUp) co_return;
        if (player->ShipPrice <= 0) {
            GameOver();
            co_return;
        }
    }
}

bool ShipSystem::EndLevel() {
    if (game->GameOver) return false;
    game->GameOver = true;  // also keeps the tiles from writing their prices back
    player->Level = Tessam::SaturatingAdd(player->Level, 1);
    player->NodeInt.clear();
    Tessam::Bootstrap::SaveGame();
    return true;
}

void ShipSystem::GameOver() {
    if (!EndLevel() && !paidUp) return;
    paidUp = false;
    engine::Signals::Clear();
    // The level's end is saved; a short moment marks it before the next level loads.
    const auto next = [] { Tessam::Bootstrap::GameRestart(0); };
    if (!LevelCompleteMoment::Play(engine::World::Current(), player->Level, game->Ship.get(), next))
        next();
}
