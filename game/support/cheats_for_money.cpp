/*
 * Wires three buttons to shortcuts that change the player record or the stored preferences
 * directly. Adding money announces itself through UpdateInventory; the other two end the current
 * run by quitting or restarting.
 */
#include "game/support/cheats_for_money.h"

#include <algorithm>

#include "engine/signals/signals.h"
#include "engine/storage/preferences.h"
#include "game/framework/bootstrap.h"
#include "game/model/game_signals.h"
#include "game/support/debug_panel.h"

namespace {

constexpr std::int32_t kMaxCount = 1'000'000'000;  // the most any count may hold

}  // namespace

void CheatsForMoney::OnInit() {
    if (Panel) Panel->SetActive(game::DebugPanelEnabled());
    if (CheatsButton) CheatsButton->onClick.AddListener([this] { AddMoney(); });
    if (ResetButton) ResetButton->onClick.AddListener([this] { ResetGame(); });
    if (NextLevelButton) NextLevelButton->onClick.AddListener([this] { NextLevel(); });
}

void CheatsForMoney::AddMoney() {
    if (player->ResourceInventory.empty()) return;
    std::int32_t& coins = player->ResourceInventory[0].Count;
    // Limiting before adding avoids overflow: 999,999,950 becomes 999,999,900 and then exactly the
    // maximum.
    coins = std::min(coins, kMaxCount - 100) + 100;
    engine::Signals::Get<UpdateInventory>().Dispatch();
}

void CheatsForMoney::ResetGame() {
    // No save may write the old progress back before the quit takes effect.
    Tessam::Bootstrap::OnSaveEvent().Clear();
    engine::Preferences::Current().DeleteAll();
    engine::Application::Quit();
}

void CheatsForMoney::NextLevel() {
    // The level is raised before the save so that the restarted scene can find it there.
    player->Level += 1;
    Tessam::Bootstrap::SaveGame();
    engine::Signals::Clear();
    Tessam::Bootstrap::GameRestart(0);
}
