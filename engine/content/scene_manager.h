#pragma once
// Scenes by index from the build list (content/scenes/build.json:
// {"scenes": ["scenes/Game", ...]}), or by path for test and showcase scenes.
//
// A scene file is {"objects": [object, ...]}: the root objects in order.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

class SceneManager {
public:
    // Replaces the scene at the end of the current frame; objects marked to survive stay.
    static void LoadScene(int buildIndex);
    static void LoadScene(std::string_view path);
    // Builds a scene into `world` now (start-up). Throws ContentError on bad content.
    // `beforeWaking`, when given, runs once the scene's objects are built and before they
    // enter the world (their creation calls): start-up work beside the building joins there.
    static void LoadSceneNow(World& world, std::string_view path,
                             const std::function<void()>& beforeWaking = {});

    static std::vector<std::string> BuildList();  // throws ContentError
    static const std::string& activeScenePath();
    static int activeSceneIndex();  // -1 when the scene is not in the build list
};

}  // namespace engine
