/*
 * Loads scenes by build index or by path. LoadScene only queues a request with the current world;
 * LoadSceneNow builds the objects in a store of its own, resolves their references, notes the
 * active scene and hands the objects over. The world comes last, so a build that throws leaves it
 * and the active scene unchanged.
 */
#include "engine/content/scene_manager.h"

#include <algorithm>

#include "engine/content/read_context.h"
#include "engine/content/resources.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {
namespace {
std::string activePath;
int activeIndex = -1;
}  // namespace

std::vector<std::string> SceneManager::BuildList() {
    const std::string file = Resources::FilePath("scenes/build");
    const auto doc = Resources::ReadDocument(file);
    auto scenes = doc->Root().Find("scenes");
    if (!scenes || !scenes->IsArray())
        throw ContentError(file + ": expected {\"scenes\": [paths]}");
    std::vector<std::string> out;
    for (std::size_t i = 0; i < scenes->Size(); ++i) {
        Value s = scenes->At(i);
        if (!s.IsString())
            throw ContentError(file + ": scene " + std::to_string(i) + " is not a path");
        out.push_back(s.AsString());
    }
    return out;
}

void SceneManager::LoadScene(int buildIndex) {
    auto list = BuildList();
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= list.size())
        throw std::out_of_range("SceneManager::LoadScene: no scene at build index " +
                                std::to_string(buildIndex));
    LoadScene(list[static_cast<std::size_t>(buildIndex)]);
}

void SceneManager::LoadScene(std::string_view path) {
    // The request runs later, when the caller's view may no longer be valid, so it holds its own
    // copy.
    std::string p(path);
    World::Current().RequestSceneLoad([p](World& world) { LoadSceneNow(world, p); });
}

void SceneManager::LoadSceneNow(World& world, std::string_view path,
                                const std::function<void()>& beforeWaking) {
    const std::string file = Resources::FilePath(path);
    const auto doc = Resources::ReadDocument(file);
    ReadContext ctx(file);
    auto objects = doc->Root().Find("objects");
    if (!objects || !objects->IsArray()) ctx.Fail("a scene is {\"objects\": [object, ...]}");
    // Roots are built under a holder so that references between them resolve by path.
    ObjectStore store;
    Object& holder = store.Create("");
    for (std::size_t i = 0; i < objects->Size(); ++i)
        Resources::BuildObject(objects->At(i), store, &holder, ctx, "");
    ctx.SetReferenceRoot(&holder);
    ctx.ResolveReferences();
    std::vector<Object*> roots;
    // Iterates over a copy because SetParent takes each child out of the holder's list.
    for (Transform* t : std::vector<Transform*>(holder.transform().children())) {
        t->SetParent(nullptr, false);
        roots.push_back(&t->object());
    }
    activePath = std::string(path);
    // Stays -1 when the path is not listed or the list cannot be read. Both values are set before
    // the objects enter the world, so their creation calls see the new scene.
    activeIndex = -1;
    try {
        auto list = BuildList();
        auto it = std::find(list.begin(), list.end(), activePath);
        if (it != list.end()) activeIndex = static_cast<int>(it - list.begin());
    } catch (const ContentError&) {
        // A content folder without a build list still runs scenes by path.
    }
    if (beforeWaking) beforeWaking();
    world.AddScene(store, roots);
}

const std::string& SceneManager::activeScenePath() {
    return activePath;
}
int SceneManager::activeSceneIndex() {
    return activeIndex;
}

}  // namespace engine
