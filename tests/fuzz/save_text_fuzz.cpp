// Fuzz target: any text stored as the save record goes through the game's own load
// (PlayerSave: read, repair, keep the original aside).
//
// Whatever the text, loading must not crash or trip a sanitizer; the record loaded must be
// one the game can hold (known kinds, one record per kind, amounts within bounds); it must
// save a text that loads back to the same record without a warning; and the player's text
// must still be in the store, under "saveKey" or, whenever the record differs from it,
// under its ".unreadable" copy.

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
    game::RegisterEnumNames();
}

void Check(bool condition) {
    if (!condition) std::abort();
}

bool Holdable(const Tessam::PlayerData& d) {
    const auto within = [](std::int32_t v, std::int32_t low = 0) {
        return v >= low && v <= Tessam::kMaxAmount;
    };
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
    return 0;
}
