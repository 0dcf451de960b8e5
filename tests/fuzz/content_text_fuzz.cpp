// Fuzz target: any text as a content file — an object template, an asset (a clip, a state,
// a setting) or a scene — goes through the loader that the game's content goes through.
//
// The first character says which ('T' template, 'A' asset, 'S' scene; any other byte picks
// by its value), the rest is the file. Whatever the text, loading it ends either with the
// loaded content or with a ContentError (the file, the object path, the field); anything
// else — a crash, a sanitizer report, another exception — is a finding. References to other
// content resolve against the game's own content folder.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/resources.h"
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/value.h"
#include "engine/core/world.h"
#include "game/register_types.h"

namespace {

std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

void RemoveFolder() {
    std::error_code ignored;
    if (!Folder().empty()) std::filesystem::remove_all(Folder(), ignored);
}

void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    const std::string gameContent = engine::Resources::ContentRoot();
    std::string base = std::filesystem::is_directory("/dev/shm")
                           ? "/dev/shm"
                           : std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/hamlet-content-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    Folder() = pattern;
    std::filesystem::create_directories(Folder() / "fuzz");
    std::atexit(RemoveFolder);
    engine::Log::SetEcho(false);
    game::RegisterTypes();
    engine::Resources::SetContentRoot(pattern);
    engine::Resources::AddContentRoot(gameContent);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetUpOnce();
    if (size == 0) return 0;
    const char kind = static_cast<char>(data[0]);
    {
        std::ofstream file(Folder() / "fuzz" / "Input.json", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    engine::Resources::ClearCache();
    engine::Log::Clear();
    const int pick = kind == 'T' ? 0 : kind == 'A' ? 1 : kind == 'S' ? 2 : data[0] % 3;
    try {
        switch (pick) {
        case 0:
            engine::Resources::LoadTemplate("fuzz/Input");
            break;
        case 1:
            engine::Resources::LoadAsset("fuzz/Input");
            break;
        default: {
            engine::World world;
            engine::SceneManager::LoadSceneNow(world, "fuzz/Input");
            break;
        }
        }
    } catch (const engine::ContentError& e) {
        // A clear error naming the file: what bad content should give.
        if (std::getenv("HAMLET_FUZZ_VERBOSE")) std::fprintf(stderr, "%s\n", e.what());
    }
    return 0;
}
