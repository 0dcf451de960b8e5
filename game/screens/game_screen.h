#pragma once
// GameScreen: the screen shown while the game is played, and the holder of the widgets the
// game systems fill: the resource bars' panel, the capacity label and bar, the full
// indicator, the roster of hired workers, the main-house panel with its close button, the
// restart button and the two looks of an upgrade button.
//
// Its own behaviour: the main-house panel opens while the player stands in the main house
// and closes when the player walks out or presses the close button (which is signalled
// exactly like walking out). The restart button (NEXT) asks before the level is skipped:
// it opens the skip panel, whose KEEP PLAYING closes it again (its SKIP is the hiring
// system's restart). And a word on screen for a few seconds where a tap did less
// than it seemed to (an upgrade that hired nobody, a hire refused) or a fight was lost.
//
// Content: content/templates/ui/GameScreen.json.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/ref.h"
#include "game/framework/ui_screen.h"
#include "game/model/game_enums.h"

#include "engine/render/text.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

class WorkerIconComponent;

class GameScreen : public Tessam::UIScreen {
public:
    // Registers the main-house panel, answers OnBuildingCollide and makes the close button
    // dispatch OnBuildingCollide(false, MainHouse).
    void Subscribe() override;
    // Opens (status true) or closes the main-house panel; other buildings are ignored.
    void ToggleHousePanel(bool status, BuildingType type);
    // Whether a house's panel (the main house's or a worker house's) is open.
    bool HousePanelOpen() const;
    // Shows a message (a title and a line saying what to do) for MessageSeconds; a new one
    // replaces the one shown.
    void ShowMessage(const std::string& title, const std::string& detail);
    // The message's lines while it is shown; empty otherwise.
    std::string MessageShown() const;
    // Hides the message once its time is up.
    void Update() override;
    void OnDestroy() override;

    engine::Ref<engine::RectTransform> WorkerButtonHolder;       ///< roster icons' grid
    engine::Ref<engine::Object> HousePanel;                      ///< the main-house panel
    engine::Ref<engine::Button> CloseHouseButton;                ///< closes HousePanel
    engine::Ref<engine::Object> UpgradePanel;                    ///< a worker house's panel
    std::vector<engine::Ref<WorkerIconComponent>> WorkersIcons;  ///< live roster icons; code
    engine::Ref<engine::Object> InventoryFullImage;              ///< shown while the load is full
    engine::Ref<engine::Object> ResourcePanel;                   ///< parent of the resource bars
    std::map<BuildingType, engine::Ref<engine::Object>> BuildingPanels;  ///< filled in code
    engine::Ref<engine::Button> RestartButton;       ///< asks to go on to the next level
    engine::Ref<engine::Object> SkipPanel;           ///< "SKIP THIS LEVEL?"
    engine::Ref<engine::Button> SkipButton;          ///< in SkipPanel: skips the level
    engine::Ref<engine::Button> KeepPlayingButton;   ///< in SkipPanel: closes it
    engine::Ref<engine::Text> InvetoryCapacityText;  ///< "carried/capacity"
    engine::Ref<engine::Image> InvetoryCapacityBar;  ///< filled: carried share
    std::shared_ptr<engine::Sprite> EnableSprite;    ///< upgrade button that can be paid
    std::shared_ptr<engine::Sprite> DisableSprite;   ///< upgrade button that cannot be paid
    engine::Ref<engine::Object> MessagePanel;        ///< shown while a message is
    engine::Ref<engine::Text> MessageTitle;
    engine::Ref<engine::Text> MessageDetail;
    float MessageSeconds = 3.5f;  ///< [s] how long a message stays

    template <class B>
    static void Describe(B& t) {
        UIScreen::Describe(t);
        t.Field("WorkerButtonHolder", &GameScreen::WorkerButtonHolder);
        t.Field("HousePanel", &GameScreen::HousePanel);
        t.Field("CloseHouseButton", &GameScreen::CloseHouseButton);
        t.Field("UpgradePanel", &GameScreen::UpgradePanel);
        t.Field("InventoryFullImage", &GameScreen::InventoryFullImage);
        t.Field("ResourcePanel", &GameScreen::ResourcePanel);
        t.Field("RestartButton", &GameScreen::RestartButton);
        t.Field("SkipPanel", &GameScreen::SkipPanel);
        t.Field("SkipButton", &GameScreen::SkipButton);
        t.Field("KeepPlayingButton", &GameScreen::KeepPlayingButton);
        t.Field("InvetoryCapacityText", &GameScreen::InvetoryCapacityText);
        t.Field("InvetoryCapacityBar", &GameScreen::InvetoryCapacityBar);
        t.Field("EnableSprite", &GameScreen::EnableSprite);
        t.Field("DisableSprite", &GameScreen::DisableSprite);
        t.Field("MessagePanel", &GameScreen::MessagePanel);
        t.Field("MessageTitle", &GameScreen::MessageTitle);
        t.Field("MessageDetail", &GameScreen::MessageDetail);
        t.Field("MessageSeconds", &GameScreen::MessageSeconds);
    }

private:
    float messageUntil = 0.0f;  // [s] of the game clock
};
