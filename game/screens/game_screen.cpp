/*
 * Drives the main-house panel, the skip panel and the timed message from button listeners, one
 * signal and the frame update. Subscribe puts HousePanel into BuildingPanels, where
 * ToggleHousePanel looks it up when the signal comes. ShowMessage stores an end time, and Update
 * hides the panel once the game clock reaches it.
 */
#include "game/screens/game_screen.h"

#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "game/model/game_signals.h"

void GameScreen::Subscribe() {
    UIScreen::Subscribe();
    BuildingPanels[BuildingType::MainHouse] = HousePanel;
    engine::Signals::Get<OnBuildingCollide>().Subscribe<&GameScreen::ToggleHousePanel>(*this);
    if (CloseHouseButton) {
        CloseHouseButton->onClick.AddListener([] {
            // Goes through the signal instead of hiding the panel directly, so its other
            // subscribers hear of the closing as well.
            engine::Signals::Get<OnBuildingCollide>().Dispatch(false, BuildingType::MainHouse);
        });
    }
    if (SkipPanel && RestartButton)
        RestartButton->onClick.AddListener([this] { SkipPanel->SetActive(true); });
    if (SkipPanel && KeepPlayingButton)
        KeepPlayingButton->onClick.AddListener([this] { SkipPanel->SetActive(false); });
}

void GameScreen::OnDestroy() {
    engine::Signals::Get<OnBuildingCollide>().Unsubscribe<&GameScreen::ToggleHousePanel>(*this);
}

void GameScreen::ToggleHousePanel(bool status, BuildingType type) {
    if (type != BuildingType::MainHouse) return;
    auto panel = BuildingPanels.find(BuildingType::MainHouse);
    if (panel != BuildingPanels.end() && panel->second) panel->second->SetActive(status);
}

bool GameScreen::HousePanelOpen() const {
    if (UpgradePanel && UpgradePanel->activeInHierarchy()) return true;
    // Asked directly as well as through the map, so the answer also holds before Subscribe has
    // filled BuildingPanels.
    if (HousePanel && HousePanel->activeInHierarchy()) return true;
    for (const auto& [type, panel] : BuildingPanels)
        if (panel && panel->activeInHierarchy()) return true;
    return false;
}

void GameScreen::ShowMessage(const std::string& title, const std::string& detail) {
    if (MessageTitle) MessageTitle->text = title;
    if (MessageDetail) MessageDetail->text = detail;
    if (MessagePanel) MessagePanel->SetActive(true);
    // Shown at 10 s with the default 3.5 s, the message goes at the first Update from 13.5 s on.
    messageUntil = engine::Time::time() + MessageSeconds;
}

std::string GameScreen::MessageShown() const {
    if (!MessagePanel || !MessagePanel->activeInHierarchy()) return {};
    return (MessageTitle ? MessageTitle->text : std::string()) + '\n' +
           (MessageDetail ? MessageDetail->text : std::string());
}

void GameScreen::Update() {
    if (MessagePanel && MessagePanel->activeSelf() && engine::Time::time() >= messageUntil)
        MessagePanel->SetActive(false);
}
