#pragma once
// LevelLoadingSystem: places the level of the player's current level number, registers its
// buildings, ground tiles and enemy spawn points, restores the tiles' saved prices and hides
// the ship. It also writes the tiles' prices back whenever a payment into a tile stops.

#include <cstdint>
#include <string>

#include "game/framework/game_system.h"

class LevelLoadingSystem : public Tessam::GameSystem, public Tessam::IIniting {
public:
    std::string spawnerTag = "EnemySpawner";              ///< the tag of each enemy spawn point
    std::int32_t maxLevels = 5;                           ///< how many level templates exist, > 0
    std::string levelPath = "templates/levels/Level{0}";  ///< {0}: the level number, 1..maxLevels

    void OnInit() override;
    void SetShip();
    // Handler of SignalNodeGoldIn.
    void SaveNodes();

    // The template number shown for a saved level index: levels past the last start again.
    static std::int32_t TemplateNumber(std::int32_t level, std::int32_t maxLevels);
    // `path` with every "{0}" replaced by the number.
    static std::string FormatPath(const std::string& path, std::int32_t number);

    void OnDestroy() override;

    template <class B>
    static void Describe(B& type) {
        GameSystem::Describe(type);
        type.Field("spawnerTag", &LevelLoadingSystem::spawnerTag);
        type.Field("maxLevels", &LevelLoadingSystem::maxLevels);
        type.Field("levelPath", &LevelLoadingSystem::levelPath);
    }

private:
    // Ends the run (World::Fail, and a ContentError out of OnInit) when the content cannot
    // be played: a level file missing, the level being placed broken, a negative price.
    void RefuseUnplayableContent(engine::Object& level, const std::string& file);

    bool subscribed = false;
};
