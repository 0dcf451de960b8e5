// Fuzz target: any text as one content file of the kind HAMLET_FUZZ_CONTENT names
// ("templates", "scenes" or "clips"), read both ways the game reads content: checked
// (--check-content, every error collected) and loaded for play (the first error thrown;
// a scene is also started and run for a frame, headless).
//
// Whatever the text, this must end in a ContentError or a loaded file, never a crash, a
// sanitizer report or another exception. The file sits in a content folder of its own,
// in front of the game's content, so that it may name the game's templates and assets.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/resources.h"
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/signals/signals.h"
#include "engine/storage/preferences.h"
#include "game/framework/process_state.h"
#include "game/register_types.h"

#ifndef HAMLET_FUZZ_CONTENT
#error "HAMLET_FUZZ_CONTENT names the kind of content file: templates, scenes or clips"
#endif

namespace {

const std::string kKind = HAMLET_FUZZ_CONTENT;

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
    std::string base = std::filesystem::is_directory("/dev/shm")
                           ? "/dev/shm"
                           : std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/hamlet-content-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    Folder() = pattern;
    std::filesystem::create_directories(Folder() / "content" / kKind);
    engine::Log::SetEcho(false);
    game::RegisterTypes();
    engine::Preferences::Install(engine::Preferences::Open((Folder() / "data").string()));
    // After the store's own exit-time cleanup is registered, so that this runs first.
    std::atexit(RemoveFolder);
    engine::Resources::SetContentRoot((Folder() / "content").string());
    engine::Resources::AddContentRoot(HAMLET_CONTENT_DIR);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetUpOnce();
    {
        std::ofstream out(Folder() / "content" / kKind / "Fuzz.json",
                          std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::Log::Clear();
    engine::Resources::ClearCache();
    (void)engine::Resources::CheckAll();

    const std::string path = kKind + "/Fuzz";
    engine::Resources::ClearCache();
    try {
        if (kKind == "templates") {
            engine::Resources::LoadTemplate(path);
        } else if (kKind == "clips") {
            engine::Resources::LoadAsset(path);
        } else {
            engine::World world;
            engine::SceneManager::LoadSceneNow(world, path);
            world.Frame(1.0 / 60.0);
        }
        // Each text starts from a fresh process state, as a new run would.
        Tessam::ResetProcessStateForTests();
        engine::Signals::Clear();
    } catch (const engine::ContentError&) {
        // A clear error naming the file: what bad content must give.
        Tessam::ResetProcessStateForTests();
        engine::Signals::Clear();
    }
    engine::Preferences::Current().DeleteAll();
    return 0;
}
