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
// Free play (Wait) is never left without a next step: where the last-few-tiles rule shows
// nothing, the arrow leads to what the coins are for next (the ship once it is shown, a
// half-paid one too, else the nearest locked tile), by way of a grown field and the market
// while the coins are short. A target off the screen gets a second arrow at the screen's
// edge, turned towards it. The hand stands below the button it points at, so the price on
// the button stays readable.
//
// Buttons that the scene does not set are found at run time by object name among the
// game's buttons (the names below); a button that does not exist, or is not on screen,
// leaves the screen arrow hidden. A house whose price is not known yet (no upgrade entry)
// leaves the world arrow as it was.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/framework/game_system.h"
#include "game/model/game_enums.h"

class CultureComponent;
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
    // In Wait with 1..NodesCountToShowArrow locked tiles: the world arrow on the nearest;
    // otherwise the next step of free play (NextStepInWait).
    void NodesCountSmall();
    // Free play's next step: the ship (once shown) or the nearest locked tile when the coins
    // pay it, the market when the load is full or pays it, else a grown field. Hidden when
    // nothing is left to pay.
    void NextStepInWait();
    // The edge arrow: shown at the screen's edge, turned towards the world arrow's target,
    // while that target is off the screen.
    void PlaceEdgeArrow();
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
    // Whether the edge arrow is shown (its target is the world arrow's).
    bool EdgeArrowShown() const;

    // --- Settings ------------------------------------------------------------------------
    std::int32_t NodesCountToShowArrow =
        4;  ///< in Wait, show the arrow at this many locked tiles or fewer
    engine::Ref<engine::Object> tutorArrow;           ///< the world arrow
    engine::Ref<engine::RectTransform> tutorUIArrow;  ///< the screen arrow
    engine::Ref<engine::RectTransform> tutorUIHand;   ///< its picture, placed below the button
    engine::Ref<engine::RectTransform> tutorEdgeArrow;  ///< at the edge, towards a target off it
    engine::Ref<engine::Image> tutorEdgeArrowImage;     ///< the edge arrow's picture, turned
    // [canvas units] kept clear at the screen's top (the bars) and other edges.
    float EdgeArrowTopInset = 360.0f;
    float EdgeArrowInset = 40.0f;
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
        type.Field("tutorUIHand", &TutorialSystem::tutorUIHand);
        type.Field("tutorEdgeArrow", &TutorialSystem::tutorEdgeArrow);
        type.Field("tutorEdgeArrowImage", &TutorialSystem::tutorEdgeArrowImage);
        type.Field("EdgeArrowTopInset", &TutorialSystem::EdgeArrowTopInset);
        type.Field("EdgeArrowInset", &TutorialSystem::EdgeArrowInset);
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
    // The nearest locked tile, held as the target; a held target that is no locked tile
    // (the field of an earlier step) is replaced.
    void RememberedNearestNewGround();
    // A crop field that can be harvested now, kept until it is harvested bare; null when
    // the level has none.
    engine::Object* GrownField();
    void GatherFields();  // the level's crop fields, once
    std::int32_t Carried() const;  // the load: every count but the coins
    // The tile the arrow holds, or the nearest locked one when it holds something else.
    engine::Object* HeldNewGround();
    engine::Object* NearestNewGround() const;
    void PointWorldArrowAt(engine::Object* target);
    void PointAtBuilding(BuildingType type);
    void HideWorldArrow();
    void PutScreenArrowOn(engine::Ref<engine::Object>& button, const std::string& name);

    TutorialStage oldTutorialStage = TutorialStage::SellWheatForFarmer;
    engine::Ref<engine::Object> pointedAt;     // what the world arrow was last turned to
    engine::Ref<engine::Object> screenButton;  // under the screen arrow, while shown
    // The level's crop fields (gathered once) and the one free play sends the player to.
    std::vector<engine::Ref<CultureComponent>> fields;
    engine::Ref<CultureComponent> field;
    bool fieldsGathered = false;
    bool edgeArrowShown = false;
    std::uint64_t lastButtonSearchFrame = 0;   // searches by name at most every few frames
    bool searchedOnce = false;
};
