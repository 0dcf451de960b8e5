#pragma once
// TutorialSystem: leads a new player through the first three levels.
//
// The stage (PlayerData::tutorialStage) moves on with the game's events: entering and
// leaving houses, hire requests, stepping onto locked ground, the ship, a sale of stone.
// At start a few stages that only make sense inside an open panel fall back to the stage
// before them, and the second and third levels start their lessons while the house they
// teach is still at level 0. Every frame a changed stage clears the remembered target and
// saves once, however many changes happened since the last frame.
//
// Then the frame's guidance: the world arrow (a 3D arrow by the player) turns to where the
// player should go, the screen arrow (a pointing hand) sits on the button to press in an
// open panel. What they point at depends on the stage and on what the player can afford.
//
// Buttons that the scene does not set are found at run time by object name among the
// game's buttons (the names below); a button that does not exist, or is not on screen,
// leaves the screen arrow hidden. A house whose price is not known yet (no upgrade entry)
// leaves the world arrow as it was.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "game/framework/game_system.h"
#include "game/model/game_enums.h"

class NodeComponent;

class TutorialSystem : public Tessam::GameSystem,
                       public Tessam::IIniting,
                       public Tessam::IUpdating {
public:
    static constexpr float kAttackArrivalDistance = 8.0f;  ///< [m] arrow to the spawn zone

    // --- Framework -------------------------------------------------------------------
    // Subscribes the stage handlers, then corrects the saved stage.
    void OnInit() override;
    // Change detection, then the guidance of the current stage.
    void OnUpdate() override;

    // --- Stage progression (signal handlers) -------------------------------------------
    void SetStageByBuildingCollide(bool status, BuildingType BT);
    void SetStageByHiringButtonClicked(CharacterType CT, BuildingType BT, bool status);
    void SetStageByNodeOpening(NodeComponent* NC, bool Bool);
    void SetStageToGoToShip();
    void ShipCollided(bool status);
    void SetStageAtMarketSale(std::int32_t count);
    // A stage that differs from the last frame's: target cleared, game saved.
    void CheckChangeTutorialStage();
    // The start-up corrections, each seeing the result of the previous one.
    void CorrectSavedStage();

    // --- Guidance ------------------------------------------------------------------------
    // Screen arrow hidden; world arrow shown except in Wait.
    void SetArrowsSizes();
    // One check per stage: true when the current stage is its own (it has placed the arrows).
    bool FieldAndGotoFarmerHouse();
    bool UpgradeFarmer();
    bool OpenNewGround();
    bool FieldAndGotoCarrierHouse();
    bool UpgradeCarrier();
    bool FieldAndGotoMainHouse();
    bool UpgradeMain();
    bool FieldAndGotoWoodCutterHouse();
    bool UpgradeWoodCutter();
    bool GotoMainForWoodCutter();
    bool HarvestStone();
    bool HireWoodCutterInMain();
    bool FieldAndGotoSoldierHouse();
    bool UpgradeSoldierHouse();
    bool GotoMainForSoldier();
    bool HireSoldierInMain();
    bool Attack();
    bool GoToShip();
    // In Wait with 1..NodesCountToShowArrow locked tiles: the world arrow on the nearest.
    void NodesCountSmall();
    // Tiles whose Price is above 0.
    std::int32_t NodesActive() const;
    // Sum of SellPrice x Count over the inventory, coins included.
    std::int32_t TotalMoney() const;

    // --- What the arrows show now (for the run report and tests) ---------------------------
    bool WorldArrowShown() const;
    // What the world arrow was last turned to while shown; null when hidden or never turned.
    engine::Object* WorldArrowTarget() const {
        return WorldArrowShown() ? pointedAt.get() : nullptr;
    }
    // The button under the screen arrow; null when it is hidden.
    engine::Object* ScreenArrowButton() const;

    // --- Settings ------------------------------------------------------------------------
    std::int32_t NodesCountToShowArrow =
        4;  ///< in Wait, show the arrow at this many locked tiles or fewer
    engine::Ref<engine::Object> tutorArrow;           ///< the world arrow
    engine::Ref<engine::RectTransform> tutorUIArrow;  ///< the screen arrow
    engine::Ref<engine::Object> FarmerUpgradeButton;  ///< the worker-house panel's upgrade button
    engine::Ref<engine::Object> FarmerExitButton;     ///< the worker-house panel's exit button
    engine::Ref<engine::Object> HireCarrierButton;
    engine::Ref<engine::Object> HireWoodCutterButton;
    engine::Ref<engine::Object> HireSoldierButton;
    engine::Ref<engine::Object> MainUpgradeButton;
    engine::Ref<engine::Object> MainExitButton;  ///< the main-house panel's close button
    // Object names the buttons above are found by when the scene leaves them unset.
    std::string FarmerUpgradeButtonName = "UpgradeWorkerHouseButton";
    std::string FarmerExitButtonName = "ExitButton";
    std::string HireCarrierButtonName = "HireCarrierButton";
    std::string HireWoodCutterButtonName = "HireWoodCutterButton";
    std::string HireSoldierButtonName = "HireSoldierButton";
    std::string MainUpgradeButtonName = "MainUpgradeButton";
    std::string MainExitButtonName = "MainExitButton";

    template <class B>
    static void Describe(B& type) {
        GameSystem::Describe(type);
        type.Field("NodesCountToShowArrow", &TutorialSystem::NodesCountToShowArrow);
        type.Field("tutorArrow", &TutorialSystem::tutorArrow);
        type.Field("tutorUIArrow", &TutorialSystem::tutorUIArrow);
        type.Field("FarmerUpgradeButton", &TutorialSystem::FarmerUpgradeButton);
        type.Field("FarmerExitButton", &TutorialSystem::FarmerExitButton);
        type.Field("HireCarrierButton", &TutorialSystem::HireCarrierButton);
        type.Field("HireWoodCutterButton", &TutorialSystem::HireWoodCutterButton);
        type.Field("HireSoldierButton", &TutorialSystem::HireSoldierButton);
        type.Field("MainUpgradeButton", &TutorialSystem::MainUpgradeButton);
        type.Field("MainExitButton", &TutorialSystem::MainExitButton);
        type.Field("FarmerUpgradeButtonName", &TutorialSystem::FarmerUpgradeButtonName);
        type.Field("FarmerExitButtonName", &TutorialSystem::FarmerExitButtonName);
        type.Field("HireCarrierButtonName", &TutorialSystem::HireCarrierButtonName);
        type.Field("HireWoodCutterButtonName", &TutorialSystem::HireWoodCutterButtonName);
        type.Field("HireSoldierButtonName", &TutorialSystem::HireSoldierButtonName);
        type.Field("MainUpgradeButtonName", &TutorialSystem::MainUpgradeButtonName);
        type.Field("MainExitButtonName", &TutorialSystem::MainExitButtonName);
    }

private:
    // The earn-then-go family: wheat field, market, or the house.
    enum class EarnTest { WheatAndCoins, TotalMoney };
    bool EarnThenGo(TutorialStage stage, BuildingType priced, EarnTest test, BuildingType goal);
    // The panel family's upgrade-or-exit rule for a worker house.
    bool UpgradeOrExit(TutorialStage stage, std::optional<BuildingType> onlyAtLevelZero);
    bool HireInMain(TutorialStage stage, CharacterType kind, engine::Ref<engine::Object>& hire,
                    const std::string& hireName);

    std::int32_t Count(std::size_t position) const;  // inventory count by position, 0 if absent
    std::int32_t Coins() const { return Count(0); }
    std::int32_t HouseLevel(BuildingType type) const;  // 0 without an upgrade entry
    std::optional<std::int32_t> PriceOf(BuildingType type) const;
    bool Hired(CharacterType kind) const;

    // Remembered target: found by name once per stage, then pointed at.
    void RememberedTargetByName(const char* name);
    void RememberedNearestNewGround();
    engine::Object* NearestNewGround() const;
    void PointWorldArrowAt(engine::Object* target);
    void PointAtBuilding(BuildingType type);
    void HideWorldArrow();
    void PutScreenArrowOn(engine::Ref<engine::Object>& button, const std::string& name);

    TutorialStage oldTutorialStage = TutorialStage::SellWheatForFarmer;
    engine::Ref<engine::Object> pointedAt;     // what the world arrow was last turned to
    engine::Ref<engine::Object> screenButton;  // under the screen arrow, while shown
    std::uint64_t lastButtonSearchFrame = 0;   // searches by name at most every few frames
    bool searchedOnce = false;
};
