/*
 * Moves the player through the tutorial stages and, each frame, aims the world arrow, the hand and
 * the edge arrow at the next thing to do. Signal handlers write player->tutorialStage directly;
 * OnUpdate later notices the difference from oldTutorialStage, drops the remembered target and
 * saves. The arrows are then reset and a chain of per-stage checks runs until one claims the
 * stage, falling back to the free-play rules. The checks pick targets through shared helpers,
 * which keep the world target in player->TutorialTarget and the last aimed object in pointedAt.
 * The edge arrow must come last, because it reads what the others have just set.
 */
#include "game/tutorial/tutorial_system.h"

#include <algorithm>
#include <stdexcept>

#include <glm/geometric.hpp>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/signals/signals.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "game/buildings/main_house_upgrade_system.h"
#include "game/characters/character_component.h"
#include "game/economy/culture_component.h"
#include "game/economy/node_component.h"
#include "game/framework/bootstrap.h"
#include "game/model/game_signals.h"
#include "game/support/my.h"

namespace {

using S = TutorialStage;

// One interval serves all the buttons together: after a search at frame 100 for one name, a search
// for another waits until frame 130.
constexpr std::uint64_t kButtonSearchInterval = 30;  // [frames] between searches by name
constexpr const char* kNewGroundTag = "NewGround";

}  // namespace

// --- Stage progression -----------------------------------------------------------------

void TutorialSystem::OnInit() {
    engine::Signals::Get<OnBuildingCollide>().Subscribe<&TutorialSystem::SetStageByBuildingCollide>(
        *this);
    engine::Signals::Get<OnHiringButtonClick>()
        .Subscribe<&TutorialSystem::SetStageByHiringButtonClicked>(*this);
    engine::Signals::Get<OnNewGroundCollide>().Subscribe<&TutorialSystem::SetStageByNodeOpening>(
        *this);
    engine::Signals::Get<ShipReady>().Subscribe<&TutorialSystem::SetStageToGoToShip>(*this);
    engine::Signals::Get<OnShipCollide>().Subscribe<&TutorialSystem::ShipCollided>(*this);
    engine::Signals::Get<MarketSell>().Subscribe<&TutorialSystem::SetStageAtMarketSale>(*this);
    CorrectSavedStage();
    // Does nothing while there is no level yet; GrownField calls it again later, so a late level
    // still gets its fields gathered.
    GatherFields();
}

// Changes only the stage itself. Saving is left to the first OnUpdate, where oldTutorialStage
// still holds SellWheatForFarmer, so a corrected stage other than that one counts as a change.
void TutorialSystem::CorrectSavedStage() {
    TutorialStage& stage = player->tutorialStage;
    if (stage == S::UpgradeFarmerHouse) stage = S::SellWheatForFarmer;
    if (stage == S::UpgradeCarrierHouse) stage = S::SellWheatForCarrier;
    if (stage == S::UpgradeMainHouse) stage = S::SellWheatForMain;
    // While the house is at level 0, whatever stage was saved is replaced, even Wait. This has to
    // come before the hire corrections below: HireWoodCutter with no house becomes
    // SellWheatForWoodCutter here and no longer matches there, so the player is not sent to hire
    // before the house exists.
    if (player->Level == 1 &&
        (HouseLevel(BuildingType::WoodcutterHouse) == 0 || stage == S::UpgradeWoodCutterHouse)) {
        stage = S::SellWheatForWoodCutter;
    }
    if (player->Level == 2 &&
        (HouseLevel(BuildingType::SoldierHouse) == 0 || stage == S::UpgradeSoldierHouse)) {
        stage = S::SellWheatForSoldiers;
    }
    if (stage == S::HireWoodCutter) stage = S::GoToMainHouseForWoodCutter;
    if (stage == S::HireSoldier) stage = S::GoToMainHouseForSoldier;
}

// Each move requires both the right building and the stage that leads to it, so walking into other
// houses changes nothing. For the worker houses the level is read on leaving, when a purchase made
// in the panel already counts: leaving the farmer house at level 1 gives OpenNewGround, leaving it
// still at level 0 goes back to SellWheatForFarmer.
void TutorialSystem::SetStageByBuildingCollide(bool status, BuildingType BT) {
    TutorialStage& stage = player->tutorialStage;
    const bool entered = status;
    switch (BT) {
        case BuildingType::FarmerHouse:
            if (entered && stage == S::SellWheatForFarmer) {
                stage = S::UpgradeFarmerHouse;
            } else if (!entered && stage == S::UpgradeFarmerHouse) {
                stage = HouseLevel(BT) > 0 ? S::OpenNewGround : S::SellWheatForFarmer;
            }
            break;
        case BuildingType::CarrierHouse:
            if (entered && stage == S::SellWheatForCarrier) {
                stage = S::UpgradeCarrierHouse;
            } else if (!entered && stage == S::UpgradeCarrierHouse) {
                stage = HouseLevel(BT) > 0 ? S::SellWheatForMain : S::SellWheatForCarrier;
            }
            break;
        case BuildingType::MainHouse:
            if (entered) {
                if (stage == S::SellWheatForMain) {
                    stage = S::UpgradeMainHouse;
                } else if (stage == S::GoToMainHouseForWoodCutter) {
                    stage = S::HireWoodCutter;
                } else if (stage == S::GoToMainHouseForSoldier) {
                    stage = S::HireSoldier;
                }
            } else {
                // Leaving the main house moves on from these three stages without looking at what
                // was bought or hired, unlike the worker houses.
                if (stage == S::UpgradeMainHouse) {
                    stage = S::Wait;
                } else if (stage == S::HireWoodCutter) {
                    stage = S::HarvestStone;
                } else if (stage == S::HireSoldier) {
                    stage = S::AttackEnemy;
                }
            }
            break;
        case BuildingType::WoodcutterHouse:
            if (entered && stage == S::SellWheatForWoodCutter) {
                stage = S::UpgradeWoodCutterHouse;
            } else if (!entered && stage == S::UpgradeWoodCutterHouse) {
                // Three outcomes: no house yet means earning again, a house with its worker
                // already hired skips the hire lesson, and a house without one sends the player to
                // the main house.
                if (HouseLevel(BT) == 0) {
                    stage = S::SellWheatForWoodCutter;
                } else if (Hired(CharacterType::Woodcutter)) {
                    stage = S::HarvestStone;
                } else {
                    stage = S::GoToMainHouseForWoodCutter;
                }
            }
            break;
        case BuildingType::SoldierHouse:
            if (entered && stage == S::SellWheatForSoldiers) {
                stage = S::UpgradeSoldierHouse;
            } else if (!entered && stage == S::UpgradeSoldierHouse) {
                if (HouseLevel(BT) == 0) {
                    stage = S::SellWheatForSoldiers;
                } else if (Hired(CharacterType::Soldier)) {
                    stage = S::AttackEnemy;
                } else {
                    stage = S::GoToMainHouseForSoldier;
                }
            }
            break;
        default:
            break;
    }
}

// Acts only while the stage still says to go to the main house. Once entering it has turned the
// stage into HireWoodCutter or HireSoldier, the hire itself changes nothing here and the stage
// moves on when the player leaves.
void TutorialSystem::SetStageByHiringButtonClicked(CharacterType CT, BuildingType /*BT*/,
                                                   bool /*status*/) {
    TutorialStage& stage = player->tutorialStage;
    if (CT == CharacterType::Woodcutter && stage == S::GoToMainHouseForWoodCutter) {
        stage = S::HarvestStone;
    } else if (CT == CharacterType::Soldier && stage == S::GoToMainHouseForSoldier) {
        stage = S::AttackEnemy;
    }
}

// Neither argument is read, so whichever tile sends the signal, the first one during OpenNewGround
// moves the lesson on.
void TutorialSystem::SetStageByNodeOpening(NodeComponent* /*NC*/, bool /*Bool*/) {
    if (player->tutorialStage == S::OpenNewGround) player->tutorialStage = S::SellWheatForCarrier;
}

// Has no condition on the current stage: the ship being ready interrupts whatever lesson is
// running.
void TutorialSystem::SetStageToGoToShip() {
    player->tutorialStage = S::GotoShip;
}

void TutorialSystem::ShipCollided(bool /*status*/) {
    player->tutorialStage = S::Wait;
}

// The count is not read; a sale signal during HarvestStone is enough to end that lesson.
void TutorialSystem::SetStageAtMarketSale(std::int32_t /*count*/) {
    if (player->tutorialStage == S::HarvestStone) player->tutorialStage = S::Wait;
}

// Compares only the stages seen at two successive updates. Going from A to B to C between them
// gives one save, at C; going from A to B and back to A gives none and keeps the target.
void TutorialSystem::CheckChangeTutorialStage() {
    if (player->tutorialStage == oldTutorialStage) return;
    player->TutorialTarget = nullptr;
    oldTutorialStage = player->tutorialStage;
    Tessam::Bootstrap::SaveGame();
}

// --- Guidance --------------------------------------------------------------------------

void TutorialSystem::OnUpdate() {
    // Must run before the guidance, or a stage's check would point at the target remembered for
    // the previous stage.
    CheckChangeTutorialStage();
    SetArrowsSizes();
    // The checks stop at the first that returns true, and a check returns true for its own stage
    // even when it could place no arrow. That keeps one stage's guidance from being overwritten by
    // another's, and when Attack switches to Wait the free-play rules start on the next frame,
    // after the old target is cleared.
    const bool handled = FieldAndGotoFarmerHouse() || UpgradeFarmer() || OpenNewGround() ||
                         FieldAndGotoCarrierHouse() || UpgradeCarrier() ||
                         FieldAndGotoMainHouse() || UpgradeMain() ||
                         FieldAndGotoWoodCutterHouse() || UpgradeWoodCutter() ||
                         GotoMainForWoodCutter() || HarvestStone() || HireWoodCutterInMain() ||
                         FieldAndGotoSoldierHouse() || UpgradeSoldierHouse() ||
                         GotoMainForSoldier() || HireSoldierInMain() || Attack() || GoToShip();
    if (!handled) NodesCountSmall();
    PlaceEdgeArrow();
}

// Starts each frame from a known state, so a check only has to show what it needs. The hand is
// hidden and screenButton cleared together, and PutScreenArrowOn sets both again; in Wait the
// free-play rules must show the world arrow themselves.
void TutorialSystem::SetArrowsSizes() {
    if (tutorUIArrow) My::SetVisibleByScale(tutorUIArrow->transform(), false);
    screenButton = nullptr;
    if (tutorArrow) {
        My::SetVisibleByScale(tutorArrow->transform(), player->tutorialStage != S::Wait);
    }
}

bool TutorialSystem::FieldAndGotoFarmerHouse() {
    return EarnThenGo(S::SellWheatForFarmer, BuildingType::FarmerHouse, EarnTest::WheatAndCoins,
                      BuildingType::FarmerHouse);
}
bool TutorialSystem::FieldAndGotoCarrierHouse() {
    return EarnThenGo(S::SellWheatForCarrier, BuildingType::CarrierHouse, EarnTest::WheatAndCoins,
                      BuildingType::CarrierHouse);
}
bool TutorialSystem::FieldAndGotoMainHouse() {
    if (player->tutorialStage != S::SellWheatForMain) return false;
    // A squad place already bought and still free (a game left in the main house after the
    // upgrade, before the hire): the hire costs nothing, so the way leads to the main house
    // at once, where the hand goes on to it; earning the next place first could take more
    // than a load.
    const auto hired = static_cast<std::int64_t>(player->HiredWorkers.size());
    const std::int64_t places = player->SquadCapacity;
    // The limit on hired workers is one below SquadCapacity, here as in the panel checks. With a
    // capacity of 3, one hired worker leaves a place free (1 < 2) and two do not.
    if (places > MainHouseUpgradeSystem::kNewGamePlaces && hired < places - 1) {
        PointAtBuilding(BuildingType::MainHouse);
        return true;
    }
    return EarnThenGo(S::SellWheatForMain, BuildingType::MainHouse, EarnTest::TotalMoney,
                      BuildingType::MainHouse);
}
bool TutorialSystem::FieldAndGotoWoodCutterHouse() {
    return EarnThenGo(S::SellWheatForWoodCutter, BuildingType::WoodcutterHouse,
                      EarnTest::TotalMoney, BuildingType::WoodcutterHouse);
}
bool TutorialSystem::GotoMainForWoodCutter() {
    return EarnThenGo(S::GoToMainHouseForWoodCutter, BuildingType::MainHouse, EarnTest::TotalMoney,
                      BuildingType::MainHouse);
}
bool TutorialSystem::FieldAndGotoSoldierHouse() {
    return EarnThenGo(S::SellWheatForSoldiers, BuildingType::SoldierHouse, EarnTest::TotalMoney,
                      BuildingType::SoldierHouse);
}
bool TutorialSystem::GotoMainForSoldier() {
    return EarnThenGo(S::GoToMainHouseForSoldier, BuildingType::MainHouse, EarnTest::TotalMoney,
                      BuildingType::MainHouse);
}

// Picks field, market or house from the price P. With P = 25 and WheatAndCoins, 11 wheat and 24
// coins lead to the field (11 < 12, half rounded down); 12 wheat and 10 coins lead to the market;
// 25 coins lead to the house. With TotalMoney, the market comes as soon as coins and load together
// are worth P.
bool TutorialSystem::EarnThenGo(TutorialStage stage, BuildingType priced, EarnTest test,
                                BuildingType goal) {
    if (player->tutorialStage != stage) return false;
    const std::optional<std::int32_t> price = PriceOf(priced);
    if (!price) return true;  // not known yet: the arrow stays as it was
    const std::int32_t P = *price;
    const bool earnMore =
        test == EarnTest::WheatAndCoins ? Count(3) < P / 2 && Coins() < P : TotalMoney() < P;
    if (earnMore) {
        RememberedTargetByName("Wheat Field");
    } else if (Coins() < P) {
        PointAtBuilding(BuildingType::Market);
    } else {
        PointAtBuilding(goal);
    }
    return true;
}

bool TutorialSystem::OpenNewGround() {
    if (player->tutorialStage != S::OpenNewGround) return false;
    // With 8 wheat and 14 coins the way leads to the field, with 9 and 14 to the market, and with
    // 15 coins to a locked tile whatever the load.
    if (Count(3) <= 8 && Coins() <= 14) {
        RememberedTargetByName("Wheat Field");
    } else if (Coins() <= 14) {
        PointAtBuilding(BuildingType::Market);
        // Dropping the target makes the next step choose afresh: the tile nearest to where the
        // player then stands, or the field looked up by name again.
        player->TutorialTarget = nullptr;
    } else {
        RememberedNearestNewGround();
    }
    return true;
}

bool TutorialSystem::UpgradeFarmer() {
    return UpgradeOrExit(S::UpgradeFarmerHouse, std::nullopt);
}
bool TutorialSystem::UpgradeCarrier() {
    return UpgradeOrExit(S::UpgradeCarrierHouse, std::nullopt);
}
bool TutorialSystem::UpgradeWoodCutter() {
    return UpgradeOrExit(S::UpgradeWoodCutterHouse, BuildingType::WoodcutterHouse);
}
bool TutorialSystem::UpgradeSoldierHouse() {
    return UpgradeOrExit(S::UpgradeSoldierHouse, BuildingType::SoldierHouse);
}

// Without onlyAtLevelZero the hand stays on the upgrade button as long as the coins cover the
// cost. With it, a house already at level 1 sends the hand to the exit even when another level
// could be paid.
bool TutorialSystem::UpgradeOrExit(TutorialStage stage,
                                   std::optional<BuildingType> onlyAtLevelZero) {
    if (player->tutorialStage != stage) return false;
    const bool canPay = Coins() >= game->CurrentBuildingUpgradeCost;
    const bool firstLevel = !onlyAtLevelZero || HouseLevel(*onlyAtLevelZero) == 0;
    if (canPay && firstLevel) {
        PutScreenArrowOn(FarmerUpgradeButton, FarmerUpgradeButtonName);
    } else {
        PutScreenArrowOn(FarmerExitButton, FarmerExitButtonName);
    }
    return true;
}

// Upgrading comes first, then filling a free place, then leaving. At a cost of 50, 60 coins put
// the hand on the upgrade; with 10 coins, a capacity of 3 and one hired worker it goes to the
// carrier's hire button, and with two hired to the exit.
bool TutorialSystem::UpgradeMain() {
    if (player->tutorialStage != S::UpgradeMainHouse) return false;
    const auto hired = static_cast<std::int64_t>(player->HiredWorkers.size());
    if (Coins() >= game->CurrentBuildingUpgradeCost) {
        PutScreenArrowOn(MainUpgradeButton, MainUpgradeButtonName);
    } else if (hired < static_cast<std::int64_t>(player->SquadCapacity) - 1) {
        PutScreenArrowOn(HireCarrierButton, HireCarrierButtonName);
    } else {
        PutScreenArrowOn(MainExitButton, MainExitButtonName);
    }
    return true;
}

bool TutorialSystem::HireWoodCutterInMain() {
    return HireInMain(S::HireWoodCutter, CharacterType::Woodcutter, HireWoodCutterButton,
                      HireWoodCutterButtonName);
}
bool TutorialSystem::HireSoldierInMain() {
    return HireInMain(S::HireSoldier, CharacterType::Soldier, HireSoldierButton,
                      HireSoldierButtonName);
}

// A full squad needs another place before the hire, so the hand goes to the upgrade button when
// hired equals places. Once the wanted kind is in the squad, or the squad exceeds its places, the
// hand points at the exit. The hire button is passed by reference so that one found by name stays
// in its member.
bool TutorialSystem::HireInMain(TutorialStage stage, CharacterType kind,
                                engine::Ref<engine::Object>& hire, const std::string& hireName) {
    if (player->tutorialStage != stage) return false;
    const auto hired = static_cast<std::int64_t>(player->HiredWorkers.size());
    // Signed 64-bit values keep the subtraction and comparison correct: a capacity of 0 gives -1
    // instead of wrapping round to a huge unsigned number.
    const auto places = static_cast<std::int64_t>(player->SquadCapacity) - 1;
    if (!Hired(kind) && hired == places) {
        PutScreenArrowOn(MainUpgradeButton, MainUpgradeButtonName);
    } else if (!Hired(kind) && hired < places) {
        PutScreenArrowOn(hire, hireName);
    } else {
        PutScreenArrowOn(MainExitButton, MainExitButtonName);
    }
    return true;
}

bool TutorialSystem::HarvestStone() {
    if (player->tutorialStage != S::HarvestStone) return false;
    // Two pieces or fewer lead to the stone, three or more to the market; the stage itself ends
    // through the sale signal.
    if (Count(1) <= 2) {
        RememberedTargetByName("StoneResource");
    } else {
        PointAtBuilding(BuildingType::Market);
    }
    return true;
}

bool TutorialSystem::Attack() {
    if (player->tutorialStage != S::AttackEnemy) return false;
    RememberedTargetByName("EnemySpawnZone (1)");
    engine::Object* zone = player->TutorialTarget.get();
    // Arrival is measured from the arrow, not from the player object, and includes any height
    // difference. If the zone is not found, the stage stays as it is.
    if (zone && tutorArrow &&
        glm::distance(tutorArrow->transform().position(), zone->transform().position()) <
            kAttackArrivalDistance) {
        player->tutorialStage = S::Wait;
    }
    return true;
}

bool TutorialSystem::GoToShip() {
    if (player->tutorialStage != S::GotoShip) return false;
    PointWorldArrowAt(game->Ship.get());
    return true;
}

// With the default limit of 4, one to four locked tiles lead straight to the nearest, whatever the
// coins; none or five go to NextStepInWait.
void TutorialSystem::NodesCountSmall() {
    if (player->tutorialStage != S::Wait) return;
    const std::int32_t n = NodesActive();
    if (n < 1 || n > NodesCountToShowArrow) {
        NextStepInWait();
        return;
    }
    if (tutorArrow) My::SetVisibleByScale(tutorArrow->transform(), true);
    RememberedNearestNewGround();
}

void TutorialSystem::NextStepInWait() {
    engine::Object* goal = nullptr;
    std::int32_t price = 0;
    // An unpaid ship that is active in the scene takes precedence over locked tiles.
    if (game->Ship && game->Ship->activeInHierarchy() && player->ShipPrice > 0) {
        goal = game->Ship.get();
        price = player->ShipPrice;
    } else if (NodesActive() > 0) {
        goal = HeldNewGround();
        if (const auto* node = goal ? goal->GetComponent<NodeComponent>() : nullptr)
            price = node->Price;
    }
    if (!goal) return;  // everything paid: the arrow stays hidden
    if (tutorArrow) My::SetVisibleByScale(tutorArrow->transform(), true);
    const std::int32_t carried = Carried();
    // The test for a load above 0 keeps an empty load from counting as full when the capacity is
    // 0, which would send the player to the market with nothing to sell.
    const bool full = carried > 0 && carried >= player->AllInventoryCapacity;
    // The order of these cases matters. For a price of 100 with 40 coins, assuming coins count at
    // a SellPrice of 1, a load worth 60 goes to the market, since selling it is enough. A load
    // worth 50 with room left goes to a grown field first, and to the market only when nothing is
    // grown.
    if (Coins() >= price) {
        PointWorldArrowAt(goal);
    } else if (full || (carried > 0 && TotalMoney() >= price)) {
        PointAtBuilding(BuildingType::Market);
    } else if (engine::Object* crop = GrownField()) {
        PointWorldArrowAt(crop);
    } else if (carried > 0) {
        PointAtBuilding(BuildingType::Market);
    } else {
        PointWorldArrowAt(goal);  // nothing grown yet: the coins held pay a part of it
    }
}

void TutorialSystem::PlaceEdgeArrow() {
    if (!tutorEdgeArrow) return;
    bool shown = false;
    const engine::Object* target = WorldArrowTarget();
    const engine::Camera* camera = target ? engine::Camera::main() : nullptr;
    if (camera) {
        const glm::vec2 size(camera->screenSize());
        const engine::Canvas* canvas = tutorEdgeArrow->canvas();
        const float scale = canvas ? canvas->scaleFactor() : 1.0f;
        const glm::vec2 own = tutorEdgeArrow->ScreenRect().size();
        // The arrow is placed by its centre and turned, so half its longer side is added to the
        // margin on both axes.
        const float side = EdgeArrowInset * scale + 0.5f * std::max(own.x, own.y);
        // Where the arrow may stand: inside the screen, below the bars at the top.
        const glm::vec2 low(side, std::max(side, EdgeArrowTopInset * scale));
        const glm::vec2 high(size.x - side, size.y - side);
        const glm::vec3 p = camera->WorldToScreenPoint(target->transform().position());
        const bool inside = p.z > 0.0f && p.x >= low.x && p.x <= high.x && p.y >= low.y &&
                            p.y <= high.y;
        const glm::vec2 centre = (low + high) * 0.5f, half = (high - low) * 0.5f;
        glm::vec2 d = glm::vec2(p) - centre;
        if (p.z <= 0.0f) d = -d;  // behind the camera the projection comes out mirrored
        // The size tests skip screens too small for the margins, and the length test skips a
        // target with no usable direction from the centre.
        if (!inside && half.x > 0.0f && half.y > 0.0f && glm::length(d) > 1e-3f) {
            // Scales d until it meets the nearer border of the allowed box. With centre (500,
            // 1140), half (420, 780) and a target at (1340, 1540), d is (840, 400), t is min(0.5,
            // 1.95) = 0.5 and the arrow stands at (920, 1340). An axis without offset gets 1e30,
            // so it never limits t and is never divided by. For a target behind the camera t may
            // exceed 1, which pushes the arrow out to the border.
            const float t = std::min(d.x != 0.0f ? half.x / std::abs(d.x) : 1e30f,
                                     d.y != 0.0f ? half.y / std::abs(d.y) : 1e30f);
            tutorEdgeArrow->SetPosition(centre + d * t);
            // Negating y turns the downward screen axis into the usual upward one; the offset
            // (840, 400) gives about -25 degrees.
            if (tutorEdgeArrowImage)
                tutorEdgeArrowImage->rotation = glm::degrees(std::atan2(-d.y, d.x));
            shown = true;
        }
    }
    My::SetVisibleByScale(tutorEdgeArrow->transform(), shown);
    edgeArrowShown = shown;
}

std::int32_t TutorialSystem::NodesActive() const {
    std::int32_t n = 0;
    for (const auto& node : game->Nodes) {
        if (node && node->Price > 0) ++n;
    }
    return n;
}

std::int32_t TutorialSystem::TotalMoney() const {
    std::int64_t sum = 0;
    for (const ResourceData& r : player->ResourceInventory) {
        // Widened before multiplying, because 60000 pieces at 50000 make 3,000,000,000, more than
        // 32 bits hold; the result is then clamped instead of wrapping.
        sum += static_cast<std::int64_t>(r.SellPrice) * r.Count;
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

// The arrow's scale is the sole record of its visibility, so hiding it by other means would leave
// this and WorldArrowTarget out of step.
bool TutorialSystem::WorldArrowShown() const {
    return tutorArrow && tutorArrow->transform().localScale().x > 0.0f;
}

engine::Object* TutorialSystem::ScreenArrowButton() const {
    return screenButton.get();
}

// Tests the reference as well, because PlaceEdgeArrow returns early without one and leaves the
// flag at its last value.
bool TutorialSystem::EdgeArrowShown() const {
    return edgeArrowShown && tutorEdgeArrow;
}

// --- Helpers ---------------------------------------------------------------------------

std::int32_t TutorialSystem::Count(std::size_t position) const {
    const auto& inventory = player->ResourceInventory;
    return position < inventory.size() ? inventory[position].Count : 0;
}

// A missing entry and an entry at level 0 look the same to callers, which treat both as a house
// not yet bought.
std::int32_t TutorialSystem::HouseLevel(BuildingType type) const {
    for (const WorkerHouseUpgradeData& entry : player->UpgradeData) {
        if (entry.Type == type) return entry.UpgradeLevel;
    }
    return 0;
}

std::optional<std::int32_t> TutorialSystem::PriceOf(BuildingType type) const {
    // Asked every frame: a worker house without its config or upgrade entry is looked for
    // first rather than caught.
    if (type != BuildingType::MainHouse) {
        if (player->Configs.find(type) == player->Configs.end()) return std::nullopt;
        const auto& entries = player->UpgradeData;
        if (std::none_of(entries.begin(), entries.end(),
                         [type](const WorkerHouseUpgradeData& e) { return e.Type == type; })) {
            return std::nullopt;
        }
    }
    return player->UpgradeCost(type);
}

bool TutorialSystem::Hired(CharacterType kind) const {
    const auto& hired = player->HiredWorkers;
    return std::find(hired.begin(), hired.end(), kind) != hired.end();
}

// A held target is used without comparing its name, so this depends on the target being cleared
// when the stage changes. While nothing is found, the search repeats on each call.
void TutorialSystem::RememberedTargetByName(const char* name) {
    if (!player->TutorialTarget && game->Level) {
        if (engine::Transform* found = My::FindChildByName(game->Level->transform(), name)) {
            player->TutorialTarget = &found->object();
        }
    }
    if (player->TutorialTarget) PointWorldArrowAt(player->TutorialTarget.get());
}

// Keeps a tile for as long as it carries the tag, even if another becomes nearer, so the arrow
// does not swing between two tiles as the player walks.
engine::Object* TutorialSystem::HeldNewGround() {
    engine::Object* held = player->TutorialTarget.get();
    if (!held || held->tag() != kNewGroundTag) player->TutorialTarget = NearestNewGround();
    return player->TutorialTarget.get();
}

void TutorialSystem::RememberedNearestNewGround() {
    if (engine::Object* tile = HeldNewGround()) {
        PointWorldArrowAt(tile);
    } else {
        HideWorldArrow();  // no locked tile left to point at
    }
}

void TutorialSystem::GatherFields() {
    if (fieldsGathered || !game->Level) return;
    fieldsGathered = true;  // the level's fields stay for the scene
    for (CultureComponent* crop : game->Level->GetComponentsInChildren<CultureComponent>())
        fields.emplace_back(crop);
}

engine::Object* TutorialSystem::GrownField() {
    GatherFields();  // a level placed after the start
    const auto grown = [](CultureComponent* crop) { return crop && crop->CanInteract(); };
    // The chosen field is kept while it can still be harvested, even if the player comes nearer to
    // another; only then is a new one looked for.
    if (grown(field.get())) return &field->object();
    field = nullptr;
    if (!game->Player) return nullptr;
    const glm::vec3 at = game->Player->transform().position();
    float best = 0.0f;
    for (const engine::Ref<CultureComponent>& crop : fields) {
        if (!grown(crop.get())) continue;
        const float d = glm::distance(crop->transform().position(), at);
        // An empty field marks the first candidate, so the initial best of 0 is never compared.
        // Distances of 12, 7 and 9 select 12, then 7, and keep 7.
        if (!field || d < best) {
            field = crop;
            best = d;
        }
    }
    return field ? &field->object() : nullptr;
}

std::int32_t TutorialSystem::Carried() const {
    std::int64_t sum = 0;
    for (const ResourceData& r : player->ResourceInventory)
        if (r.Type != ResourceType::Coin) sum += r.Count;
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
}

engine::Object* TutorialSystem::NearestNewGround() const {
    if (!game->Level || !game->Player) return nullptr;
    std::vector<engine::Transform*> tiles =
        My::FindChildrenByTag(game->Level->transform(), kNewGroundTag);
    // Closest's result is dereferenced below, so an empty list has to leave here.
    if (tiles.empty()) return nullptr;
    return &My::Closest(tiles, game->Player->transform())->object();
}

// A null target changes nothing: the arrow keeps its direction and pointedAt its object.
void TutorialSystem::PointWorldArrowAt(engine::Object* target) {
    if (!target || !tutorArrow) return;
    engine::Transform& arrow = tutorArrow->transform();
    glm::vec3 at = target->transform().position();
    at.y = arrow.position().y;  // turned about the vertical only, world up kept up
    // A target straight above or below the arrow leaves no horizontal direction to turn to, so the
    // turn is skipped, though the target is still recorded.
    if (glm::distance(at, arrow.position()) > 1e-4f) arrow.LookAt(at);
    pointedAt = target;
}

void TutorialSystem::PointAtBuilding(BuildingType type) {
    auto it = game->Buildings.find(type);
    if (it != game->Buildings.end() && it->second) PointWorldArrowAt(&it->second->object());
}

void TutorialSystem::HideWorldArrow() {
    if (tutorArrow) My::SetVisibleByScale(tutorArrow->transform(), false);
}

// A button found by name is stored through the reference into the caller's member, so later frames
// use it without searching. A button that is stored but inactive leaves the hand hidden, as
// SetArrowsSizes left it.
void TutorialSystem::PutScreenArrowOn(engine::Ref<engine::Object>& button,
                                      const std::string& name) {
    if (!button && !name.empty()) {
        const std::uint64_t frame = engine::Time::frameCount();
        // searchedOnce lets the very first search through at once; going by the frame count alone,
        // with the last search at 0, frames 0 to 29 would have to wait.
        if (!searchedOnce || frame >= lastButtonSearchFrame + kButtonSearchInterval) {
            searchedOnce = true;
            lastButtonSearchFrame = frame;
            engine::World* world = object().world();
            if (world) {
                for (engine::Button* b : world->FindObjectsOfType<engine::Button>(true)) {
                    if (b->object().name() == name) {
                        button = &b->object();
                        break;
                    }
                }
            }
        }
    }
    if (!button || !button->activeInHierarchy() || !tutorUIArrow) return;
    auto* rect = button->GetComponent<engine::RectTransform>();
    if (!rect) return;
    My::SetVisibleByScale(tutorUIArrow->transform(), true);
    tutorUIArrow->SetPosition(rect->position());
    // The hand below the button, pointing up at the middle of its lower edge.
    if (tutorUIHand) {
        const engine::UiRect r = rect->ScreenRect();
        // With y growing downwards, max.y is the lower edge: a button spanning x 100 to 300 and y
        // 500 to 560 puts the hand at (200, 560).
        tutorUIHand->SetPosition({r.center().x, r.max.y});
    }
    screenButton = button;
}
