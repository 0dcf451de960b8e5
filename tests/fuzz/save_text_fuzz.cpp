// Fuzz target: any text stored as the save record goes through SaveExtension::Override.
//
// Whatever the text, reading it must not crash or trip a sanitizer, the record read must
// write a text that reads back to the same record without a warning, and a text that
// could not be read must still be in the store under "saveKey" or its ".unreadable" copy.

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
#include "game/model/save_extension.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetUpOnce();
    engine::Preferences& store = engine::Preferences::Current();
    store.DeleteAll();
    engine::Log::Clear();
    const std::string text(reinterpret_cast<const char*>(data), size);
    store.SetString(kKey, text);

    Tessam::PlayerData record;
    Tessam::SaveExtension::Override(kKey, record);

    // The player's text is never lost: it is still there, or kept aside.
    Check(store.GetString(kKey) == text);
    const bool keptAside = store.HasKey(Tessam::SaveExtension::UnreadableKey(kKey));
    Check(keptAside == (engine::Log::Count(engine::LogLevel::Warning) > 0));

    // What was read saves and reads back exactly.
    Tessam::SaveExtension::Save(record, kKey);
    const std::string saved = store.GetString(kKey);
    engine::Log::Clear();
    Tessam::PlayerData again;
    Tessam::SaveExtension::Override(kKey, again);
    Check(engine::Log::Count(engine::LogLevel::Warning) == 0);
    Check(engine::JsonUtility::ToJson(again) == saved);
    return 0;
}
