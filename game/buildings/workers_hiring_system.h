#pragma once
// WorkersHiringSystem: hire requests, the roster of hired workers and the restart button.
//
// A hire request is the signal OnHiringButtonClick(kind, house, add). It comes from the
// main-house panel's hire buttons and from every worker-house upgrade (add true: the hire
// joins PlayerData::HiredWorkers) and, at start, from the replay of the saved roster (add
// false). It is granted while the squad (GameData::Workers, the player included) is below
// PlayerData::SquadCapacity, fewer workers of the kind are alive than its house's level, and
// the level has that house. A granted hire places the worker next to its house, adds it to
// the squad and puts its icon in the roster; clicking an icon dismisses a worker of that
// kind (and removes it from HiredWorkers). A worker that dies leaves the squad and the
// roster but stays in HiredWorkers, so it comes back at the next start (a worker of its kind
// hired meanwhile takes its entry instead of adding one); the player, when it
// dies, is brought back at the main house with full health.
//
// Every hire request, removal and building entry or exit refreshes the hire buttons'
// "hired/limit" texts and dispatches SignalUpdateGroupCapacity (the main house's squad
// text). The buttons of a closed panel are refreshed too, so the texts are right the moment
// the panel opens; a hire button whose house the level lacks is hidden at start.
//
// A hire hands out a worker and an icon made ahead (ReadyWorkers): one of each kind whose
// house the level has, and one icon, made at start after the saved squad is placed and
// again two frames after a hire took them, so the hire's own frame copies no template.
// With nothing kept (two hires in a row) a hire makes its worker and icon as they come.

#include <map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/buildings/hire_button_component.h"
#include "game/buildings/ready_workers.h"
#include "game/buildings/worker_icon_component.h"
#include "game/characters/character_component.h"
#include "game/framework/game_system_with_screen.h"
#include "game/model/building_component.h"
#include "game/screens/game_screen.h"

class WorkersHiringSystem : public Tessam::GameSystemWithScreen<GameScreen>,
                            public Tessam::IIniting {
public:
    // Builds the template table, wires the restart button, hides the hire buttons of houses
    // the level lacks, answers OnHiringButtonClick, OnCharacterDead and OnBuildingCollide,
    // then replays the saved roster.
    void OnInit() override;
    void OnDestroy() override;

    // One hire request (handler of OnHiringButtonClick).
    void CreateWorker(CharacterType characterType, BuildingType buildingType, bool add);
    // True while the level of `buildingType` allows another living worker of `type`.
    bool CheckWorkerHiringLimit(CharacterType type, BuildingType buildingType) const;
    // Dispatches SignalUpdateGroupCapacity and writes "hired/limit" into every hire button;
    // both arguments are ignored (handler of OnBuildingCollide).
    void SetHireButtonsTexts(bool status = false, BuildingType bC = BuildingType::Market);
    void CreateWorkerIcon(CharacterType characterType);
    // The holder's height: at least 532, else (cell + spacing) times the rows of three.
    void WorkerButtonHolderResize();
    // Click of a roster icon: dismisses the first squad member of that kind and saves.
    void DeleteWorkerByType(CharacterType type);
    // A dead or dismissed character (handler of OnCharacterDead).
    void DeleteWorker(CharacterComponent* component);
    // Click of the restart button (NEXT): the next level, with its own ship price.
    void Restart();

    // The house that trains each kind of worker; Market for any other kind.
    static BuildingType HouseOf(CharacterType type);

    std::vector<engine::Ref<WorkerComponent>> workers;  ///< templates, one per kind
    std::map<CharacterType, engine::Ref<WorkerComponent>> workersStorage;  ///< built in OnInit
    engine::Ref<WorkerIconComponent> workerIcon;  ///< template of a roster icon

    template <class B>
    static void Describe(B& type) {
        GameSystemWithScreen::Describe(type);
        type.Field("workers", &WorkersHiringSystem::workers);
        type.Field("workerIcon", &WorkersHiringSystem::workerIcon);
    }

    // What is kept ready for the next hire (tests look at it).
    const ReadyWorkers& ready() const { return ready_; }

private:
    // The hire buttons of the main-house panel, found once at start.
    const std::vector<engine::Ref<HireButtonComponent>>& HireButtons();
    // Where a hire of this house places its worker: beside its spawn point, at random.
    glm::vec3 HirePosition(const BuildingComponent& house) const;
    // A worker of each kind the level houses and one icon, ready for the next hire; room in
    // the lists a hire appends to.
    void KeepReady();
    engine::Routine KeepReadyLater();
    void WireIcon(WorkerIconComponent& icon);
    ReadyWorkers ready_;
    std::vector<engine::Ref<HireButtonComponent>> hireButtons;
    bool hireButtonsFound = false;
    bool subscribed = false;
    bool dismissing = false;  // a worker sent away through his icon, not fallen
    // A hire request that was refused: a word on screen saying why and where to go.
    void SayWhyNobodyCame(CharacterType kind, BuildingType house);
};
