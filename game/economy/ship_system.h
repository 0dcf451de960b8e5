#pragma once
// ShipSystem: the ship that ends a level. It stays hidden until every ground tile of the
// level is paid for (the saved tile prices sum to 0), then it is shown and ShipReady is
// sent. While a squad member stands at the ship, coins flow into it: one a step and up to
// three more while many coins are held (more than 10, 25, 100). When the price is paid the
// level is complete: the level number goes up, the tile prices are cleared, the game is
// saved and, after the scene's short level-complete moment (LevelCompleteMoment), the
// scene is reloaded, which places the next level.
//
// The price of a level is Level x 250 + 250; a positive saved price (a payment in
// progress) is kept. Before each coin leaves, the price is lowered, so the save that the
// coin's removal makes holds both: a game killed mid-payment loses no coins. The step that
// pays the last coin also ends the level in the record (the next level, no tile prices),
// so that one save holds the paid ship and the level it leads to; the scene reloads after
// the step's wait, whether or not the squad stays.

#include <cstdint>

#include "engine/core/routine.h"
#include "game/framework/game_system.h"

class ShipSystem : public Tessam::GameSystem, public Tessam::IIniting, public Tessam::IUpdating {
public:
    // Sets the level's price unless one is saved, shows it and answers OnShipCollide.
    void OnInit() override;
    // Shows the ship once every tile is open.
    void OnUpdate() override;
    void OnDestroy() override;

    // Handler of OnShipCollide: a squad member arrived (status true) or left.
    void OpenShip(bool status);
    // One step of payment now, then one every 0.015 s (at most one a frame) while a squad
    // member stays.
    engine::Routine OpenGroundRoutine();
    // Completes the level (once per scene).
    void GameOver();

    // The price of the ship of a level (0 is the first).
    static std::int32_t PriceOfLevel(std::int32_t level);

    bool shipReady = false;  ///< the ship has been shown in this scene

    bool IsPlayerClose() const { return isPlayerClose; }

    template <class B>
    static void Describe(B& type) {
        GameSystem::Describe(type);
        type.Field("shipReady", &ShipSystem::shipReady);
    }

private:
    void ShowPrice();
    // Lowers the price by one, then takes one coin.
    void PayOneCoin();
    // The level's end in the record, once per scene: false when it has ended already.
    bool EndLevel();

    engine::RoutineHandle enumerator;
    bool isPlayerClose = false;
    bool subscribed = false;
    bool paidUp = false;  // the last coin's step ended the level; the reload is to come
};
