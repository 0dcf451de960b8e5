// The cost of one harvested unit entering the inventory: the capacity check, the count,
// and the refresh of the capacity label, bar, full sign and the five bars (the save itself
// is measured by save_record_bench). Also counts the allocations of one unit.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/allocation_counter.h"
#include "engine/core/world.h"
#include "engine/render/text.h"
#include "engine/signals/signals.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/characters/character_component.h"
#include "game/characters/tool_component.h"
#include "game/economy/inventory_loading_system.h"
#include "game/economy/resource_bar_component.h"
#include "game/economy/resource_system.h"
#include "game/economy/resource_ui_panel_drawer.h"
#include "game/framework/injections_installer.h"
#include "game/framework/process_state.h"
#include "game/framework/ui_manager.h"
#include "game/model/game_signals.h"
#include "game/register_types.h"
#include "game/screens/game_screen.h"

namespace {

// One harvested unit is measured as a single dispatch of AddResourceSignal, with the resource,
// panel and loading systems wired to a hand-built game screen. The objects come first, then the
// shared data is injected, then one frame runs and each system's OnInit is called; only after that
// does the timed loop start. Signals and process state outlive a world, so both are reset before
// and after the measurement.
void BM_HarvestedUnit(benchmark::State& state) {
    game::RegisterTypes();
    Tessam::ResetProcessStateForTests();
    engine::Signals::Clear();
    // Held by pointer so that the world can be destroyed at a chosen point, before the global
    // resets at the end.
    auto world = std::make_unique<engine::World>();
    world->MakeCurrent();
    auto player = std::make_shared<Tessam::PlayerData>();
    auto data = std::make_shared<Tessam::GameData>();

    engine::Object& canvas = world->CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::RectTransform>();
    engine::Object& screenObject = world->CreateObject("GameScreen", &canvas.transform());
    engine::Object& panel = world->CreateObject("Panel", &screenObject.transform());
    auto& screen = screenObject.AddComponent<GameScreen>();
    screen.type = Tessam::EGamestate::Game;
    screen.ResourcePanel = world->CreateObject("Resources", &panel.transform());
    screen.InventoryFullImage = world->CreateObject("Full", &panel.transform());
    screen.InvetoryCapacityText =
        world->CreateObject("Label", &panel.transform()).AddComponent<engine::Text>();
    screen.InvetoryCapacityBar =
        world->CreateObject("Bar", &panel.transform()).AddComponent<engine::Image>();
    world->CreateObject("UI").AddComponent<Tessam::UIManager>();
    // The bar to be copied is assembled here instead of being loaded: a root with the component,
    // and two named children for the text and the icon.
    engine::Object& bar = world->CreateObject("BarTemplate");
    bar.AddComponent<ResourceBarComponent>();
    world->CreateObject("Count", &bar.transform()).AddComponent<engine::Text>();
    world->CreateObject("IconImage", &bar.transform()).AddComponent<engine::Image>();
    auto& hero = world->CreateObject("Player").AddComponent<PlayerComponent>();
    // About 1.07 billion units (1,073,741,824), so the inventory does not fill during the loop and
    // later iterations do the same work as the first.
    hero.InventoryCapacity = 1 << 30;
    data->Workers.push_back(hero);

    auto& resources = world->CreateObject("R").AddComponent<ResourceSystem>();
    auto& drawer = world->CreateObject("D").AddComponent<ResourceUIPanelDrawer>();
    auto& loader = world->CreateObject("L").AddComponent<InventoryLoadingSystem>();
    Tessam::InjectionsInstaller::Inject({&resources, &drawer, &loader}, {player, data});
    // One entry for each of the five resource types, with everything but the type left at its
    // default. The loop dispatches only Wheat, but the list has all five.
    for (ResourceType t : {ResourceType::Coin, ResourceType::Stone, ResourceType::Wood,
                           ResourceType::Wheat, ResourceType::Tomato}) {
        ResourceData r;
        r.Type = t;
        resources.loadingInventory.push_back(r);
    }
    // The prefab has to be in place before the drawer's OnInit below.
    drawer.resourceBarPrefab = bar;
    world->Frame(1.0 / 60.0);
    resources.OnInit();
    drawer.OnInit();
    loader.OnInit();

    // The signal is looked up once, outside the loop, so the figure is for the dispatch and what
    // its listeners do, not for finding the signal.
    auto& add = engine::Signals::Get<AddResourceSignal>();
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = engine::AllocationCount();
        add.Dispatch(ResourceType::Wheat);
        allocations += engine::AllocationCount() - before;
    }
    // The total is already divided by the iterations, so the counter is a plain value: 500
    // allocations over 1000 units would show as 0.5.
    state.counters["allocs/unit"] = benchmark::Counter(static_cast<double>(allocations) /
                                                       static_cast<double>(state.iterations()));
    // The world goes first, so its components are destroyed while the signals and process state
    // they were set up with still exist; only then are those cleared.
    world.reset();
    engine::Signals::Clear();
    Tessam::ResetProcessStateForTests();
}
BENCHMARK(BM_HarvestedUnit);

}  // namespace

BENCHMARK_MAIN();
