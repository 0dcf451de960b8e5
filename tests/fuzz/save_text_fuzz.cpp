// Fuzz target: any text stored as the save record goes through the game's own load
// (PlayerSave: read, repair, keep the original aside).
//
// Whatever the text, loading must not crash or trip a sanitizer; the record loaded must be
// one the game can hold (known kinds, one record per kind, amounts within bounds); it must
// save a text that loads back to the same record without a warning; and the player's text
// must still be in the store, under "saveKey" or, whenever the record differs from it,
// under its ".unreadable" copy. Every price the game computes from the record (a squad
// place, each worker house, the ship) stays within 0 ... kMaxAmount.
//
// Built with HAMLET_FUZZ_GAME_FRAME (save_game_fuzz), each loaded save is also played: the
// game scene starts on it and runs its first frames, then the player sells at the market
// and taps every upgrade. Nothing may fail, every amount stays within its bounds, and no
// payment drives the coins below 0 or raises them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/content/json_utility.h"
#include "engine/core/log.h"
#include "engine/storage/preferences.h"
#include "game/model/game_enums.h"
#include "game/model/player_data.h"
#include "game/model/player_save.h"
#include "game/model/save_extension.h"
#include "game/model/save_repair.h"

#include "game/economy/ship_system.h"

#ifdef HAMLET_FUZZ_GAME_FRAME
#include "engine/content/resources.h"
#include "engine/content/scene_manager.h"
#include "engine/core/world.h"
#include "engine/signals/signals.h"
#include "game/buildings/building_upgrade_system.h"
#include "game/buildings/main_house_upgrade_system.h"
#include "game/framework/bootstrap.h"
#include "game/framework/player_data_installer.h"
#include "game/framework/process_state.h"
#include "game/model/game_data.h"
#include "game/model/game_signals.h"
#include "game/register_types.h"
#endif

namespace {

constexpr const char* kKey = "saveKey";

std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

void RemoveFolder() {
    engine::Preferences::Uninstall();
    std::error_code ignored;
    if (!Folder().empty()) std::filesystem::remove_all(Folder(), ignored);
}

void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    // RAM-backed when the machine has it: every write is a committed transaction.
    std::string base = std::filesystem::is_directory("/dev/shm")
                           ? "/dev/shm"
                           : std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/hamlet-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    Folder() = pattern;
    engine::Preferences::Install(engine::Preferences::Open(pattern));
    std::atexit(RemoveFolder);
    engine::Log::SetEcho(false);
#ifdef HAMLET_FUZZ_GAME_FRAME
    game::RegisterTypes();
    engine::Resources::SetContentRoot(HAMLET_CONTENT_DIR);
#else
    game::RegisterEnumNames();
#endif
}

void Check(bool condition) {
    if (!condition) std::abort();
}

bool Within(std::int32_t v, std::int32_t low = 0) {
    return v >= low && v <= Tessam::kMaxAmount;
}

bool Holdable(const Tessam::PlayerData& d) {
    const auto within = [](std::int32_t v, std::int32_t low = 0) { return Within(v, low); };
    bool seen[static_cast<int>(ResourceType::TypesCount)] = {};
    for (const ResourceData& r : d.ResourceInventory) {
        const auto kind = static_cast<std::int32_t>(r.Type);
        if (kind < 0 || kind >= static_cast<std::int32_t>(ResourceType::TypesCount)) return false;
        if (seen[kind] || !within(r.Count)) return false;
        seen[kind] = true;
    }
    for (std::int32_t price : d.NodeInt)
        if (!within(price, -1)) return false;
    for (CharacterType worker : d.HiredWorkers)
        if (worker == CharacterType::Player || worker == CharacterType::Enemy ||
            static_cast<std::int32_t>(worker) < 0 || static_cast<std::int32_t>(worker) > 5)
            return false;
    const auto stage = static_cast<std::int32_t>(d.tutorialStage);
    return within(d.Level) && within(d.ShipPrice) && within(d.SquadCapacity) &&
           within(d.CurrentResourceCount) && within(d.AllInventoryCapacity) && stage >= 0 &&
           stage <= static_cast<std::int32_t>(TutorialStage::AttackEnemy) &&
           d.ResourcesOpened.size() <= static_cast<std::size_t>(ResourceType::TypesCount) &&
           d.NodeInt.size() <= Tessam::kMaxTiles && d.HiredWorkers.size() <= Tessam::kMaxHired;
}

// The prices the game computes from the record: a squad place, each worker house (at the
// game's start costs), the ship of its level. Configs is not saved: it is emptied again.
void CheckPrices(Tessam::PlayerData& d) {
    Check(Within(d.UpgradeCost(BuildingType::MainHouse)));
    Check(Within(ShipSystem::PriceOfLevel(d.Level), 250));
    const std::int32_t startCosts[] = {10, 20, 30, 40};
    const BuildingType houses[] = {BuildingType::FarmerHouse, BuildingType::CarrierHouse,
                                   BuildingType::WoodcutterHouse, BuildingType::SoldierHouse};
    for (int i = 0; i < 4; ++i) {
        BuildingConfig config;
        config.buildingType = houses[i];
        config.StartCost = startCosts[i];
        d.Configs[houses[i]] = config;
    }
    for (const WorkerHouseUpgradeData& entry : d.UpgradeData)
        if (d.Configs.count(entry.Type)) Check(Within(d.UpgradeCost(entry.Type)));
    d.Configs.clear();
}

#ifdef HAMLET_FUZZ_GAME_FRAME
std::int32_t Coins(const Tessam::PlayerData& d) {
    for (const ResourceData& r : d.ResourceInventory)
        if (r.Type == ResourceType::Coin) return r.Count;
    return 0;
}

// The game started on the save in the store: its first frames, a sale, every upgrade.
void Play() {
    {
        engine::World world;
        engine::SceneManager::LoadSceneNow(world, engine::SceneManager::BuildList().front());
        for (int frame = 0; frame < 3; ++frame) world.Frame(1.0 / 60.0);
        Check(world.failure().empty());
        const auto installers = world.FindObjectsOfType<Tessam::PlayerDataInstaller>();
        Check(!installers.empty() && installers.front()->data);
        Tessam::PlayerData& player = *installers.front()->data;
        const auto game = Tessam::Bootstrap::LastItemToInject<Tessam::GameData>();
        Check(game != nullptr);
        Check(Holdable(player) && Within(player.ShipPrice, 1));
        Check(Within(game->CurrentBuildingUpgradeCost));

        const auto market = game->Buildings.find(BuildingType::Market);
        const std::int32_t before = Coins(player);
        if (market != game->Buildings.end() && market->second)
            engine::Signals::Get<OnMarketEnter>().Dispatch(market->second.get());
        Check(Holdable(player) && Coins(player) >= before);

        // Every upgrade the panels offer, tapped: a payment never raises the coins.
        auto* houses = world.FindObjectsOfType<BuildingUpgradeSystem>().front();
        auto* mainHouse = world.FindObjectsOfType<MainHouseUpgradeSystem>().front();
        for (const BuildingConfig& config : houses->Configs) {
            engine::Signals::Get<OnBuildingCollide>().Dispatch(true, config.buildingType);
            const std::int32_t coins = Coins(player);
            Check(Within(game->CurrentBuildingUpgradeCost));
            houses->Upgrade();
            Check(Holdable(player) && Coins(player) <= coins);
            engine::Signals::Get<OnBuildingCollide>().Dispatch(false, config.buildingType);
        }
        engine::Signals::Get<OnBuildingCollide>().Dispatch(true, BuildingType::MainHouse);
        const std::int32_t coins = Coins(player);
        Check(Within(game->CurrentBuildingUpgradeCost));
        mainHouse->Upgrade();
        Check(Holdable(player) && Coins(player) <= coins);
        world.Frame(1.0 / 60.0);
        Check(world.failure().empty() && Holdable(player));
    }
    // Each text starts from a fresh process state, as a new run would.
    Tessam::ResetProcessStateForTests();
    engine::Signals::Clear();
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetUpOnce();
    engine::Preferences& store = engine::Preferences::Current();
    store.DeleteAll();
    engine::Log::Clear();
    const std::string text(reinterpret_cast<const char*>(data), size);
    store.SetString(kKey, text);

    Tessam::PlayerData record;
    Tessam::PlayerSave(kKey).Load(record);
    Check(Holdable(record));
    CheckPrices(record);

    // The player's text is never lost: it is still there, and kept aside when changed; one
    // far beyond any save is moved aside whole.
    if (text.size() > static_cast<std::size_t>(Tessam::SaveExtension::kMaxTextBytes)) {
        Check(!store.HasKey(kKey));
        Check(store.GetString(Tessam::SaveExtension::UnreadableKey(kKey)) == text);
        return 0;
    }
    Check(store.GetString(kKey) == text);
    const bool keptAside = store.HasKey(Tessam::SaveExtension::UnreadableKey(kKey));
    Check(keptAside == (engine::Log::Count(engine::LogLevel::Warning) > 0));
    if (keptAside) Check(store.GetString(Tessam::SaveExtension::UnreadableKey(kKey)) == text);

    // What was loaded saves and loads back exactly, with nothing to mend.
    Tessam::PlayerSave(kKey).Save(record, 0.0);
    const std::string saved = store.GetString(kKey);
    engine::Log::Clear();
    Tessam::PlayerData again;
    Tessam::PlayerSave(kKey).Load(again);
    Check(engine::Log::Count(engine::LogLevel::Warning) == 0);
    Check(engine::JsonUtility::ToJson(again) == saved);
#ifdef HAMLET_FUZZ_GAME_FRAME
    Play();
#endif
    return 0;
}
