/*
 * Turns the player's saved level number into a placed level and fills the shared game state from
 * it. OnInit picks and loads the template, has RefuseUnplayableContent check it, instantiates it,
 * then collects spawn points, buildings and tiles, and ends in SetShip. Tile prices live twice, on
 * the tiles and in the player's NodeInt, matched by position in game->Nodes: OnInit hands saved
 * prices to the tiles, and SaveNodes copies them back when the gold signal fires.
 */
#include "game/world/level_loading_system.h"

#include "engine/content/resources.h"
#include "engine/content/scene_manager.h"
#include "engine/render/text.h"
#include "game/buildings/building_upgrade_system.h"
#include "game/economy/node_component.h"
#include "game/economy/resource_system.h"
#include "game/framework/bootstrap.h"
#include "game/framework/player_data_installer.h"
#include "game/model/building_component.h"
#include "game/model/game_signals.h"
#include "game/support/my.h"
#include "game/world/level_check.h"

// With 5 templates, level 0 gives 1, level 7 gives 7 % 5 + 1 = 3, and level -1 leaves remainder
// -1, raised to 4, so template 5. A maxLevels of 0 has to be refused first because the modulo
// would divide by zero.
std::int32_t LevelLoadingSystem::TemplateNumber(std::int32_t level, std::int32_t maxLevels) {
    if (maxLevels <= 0) throw std::logic_error("LevelLoadingSystem: maxLevels must be positive");
    std::int32_t r = level % maxLevels;
    if (r < 0) r += maxLevels;  // a damaged save with a negative level still shows a level
    return r + 1;
}

std::string LevelLoadingSystem::FormatPath(const std::string& path, std::int32_t number) {
    std::string out;
    const std::string digits = std::to_string(number);
    for (std::size_t i = 0; i < path.size();) {
        // compare takes at most the characters left, so the end of the path is not overrun.
        // "Level{0}" with 3 becomes "Level3"; inserted digits are not scanned again.
        if (path.compare(i, 3, "{0}") == 0) {
            out += digits;
            i += 3;
        } else {
            out += path[i++];
        }
    }
    return out;
}

void LevelLoadingSystem::OnInit() {
    engine::Signals::Get<SignalNodeGoldIn>().Subscribe<&LevelLoadingSystem::SaveNodes>(*this);
    subscribed = true;

    const std::int32_t number = TemplateNumber(player->Level, maxLevels);
    engine::World& world = object().world() ? *object().world() : engine::World::Current();
    engine::Object* found = nullptr;
    try {
        found = &engine::Resources::LoadTemplate(FormatPath(levelPath, number));
    } catch (const engine::ContentError& e) {
        // A game without its level cannot be played: the run ends with the error.
        world.Fail(std::string("the level cannot be loaded: ") + e.what());
        throw;
    }
    engine::Object& prototype = *found;
    // Must come before Instantiate: it throws on any fault it finds, so a refused template is not
    // placed in the world.
    RefuseUnplayableContent(prototype, engine::Resources::FilePath(FormatPath(levelPath, number)));
    engine::Object& level = world.Instantiate(prototype, glm::vec3(2.0f, 1.0f, 16.0f),
                                              glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    game->Level = &level;

    game->SpawnPoints.clear();
    for (engine::Object* o : world.FindObjectsWithTag(spawnerTag)) game->SpawnPoints.push_back(o);

    for (BuildingComponent* b : level.GetComponentsInChildren<BuildingComponent>()) {
        if (!game->Buildings.emplace(b->Type(), b).second)
            throw std::logic_error("LevelLoadingSystem: the level has two buildings of kind " +
                                   engine::EnumName(b->Type()));
    }

    game->Nodes.clear();
    for (NodeComponent* n : level.GetComponentsInChildren<NodeComponent>())
        game->Nodes.push_back(n);

    auto& saved = player->NodeInt;
    // Saved prices carry no tile id, only their position, so equal counts are the one test for a
    // match. A save of 12 prices for 10 tiles is dropped whole and refilled from the tiles' own
    // prices; an empty save is refilled without the note.
    if (saved.size() == game->Nodes.size()) {
        for (std::size_t i = 0; i < game->Nodes.size(); ++i) game->Nodes[i]->PreStart(saved[i]);
    } else {
        if (!saved.empty())
            Tessam::PlayerDataInstaller::NoteChangedOnLoad(
                "NodeInt holds " + std::to_string(saved.size()) + " tile prices for a level of " +
                std::to_string(game->Nodes.size()) + " tiles, rebuilt from the level");
        saved.clear();
        for (auto& node : game->Nodes) {
            saved.push_back(node->Price);
            node->PreStart(node->Price);
        }
    }
    SetShip();
}

void LevelLoadingSystem::RefuseUnplayableContent(engine::Object& level, const std::string& file) {
    engine::World& world = object().world() ? *object().world() : engine::World::Current();
    const bool gameLevels = engine::SceneManager::activeSceneIndex() >= 0;
    const std::string scene = engine::Resources::FilePath(engine::SceneManager::activeScenePath());
    // With load false the loader's level files are only looked for; the one about to be placed is
    // checked in full next, from the template already loaded.
    std::vector<std::string> errors = level_check::CheckLevels(*this, scene, gameLevels, false);
    for (const std::string& e : level_check::CheckLevel(level, file, gameLevels))
        errors.push_back(e);
    const auto upgrades = world.FindObjectsOfType<BuildingUpgradeSystem>();
    const auto resources = world.FindObjectsOfType<ResourceSystem>();
    for (const std::string& e :
         level_check::CheckPrices(upgrades.empty() ? nullptr : upgrades.front(),
                                  resources.empty() ? nullptr : resources.front(), scene))
        errors.push_back(e);
    if (errors.empty()) return;
    std::string message;
    // The world gets every line joined by newlines, while the exception below carries just the
    // first.
    for (const std::string& e : errors) message += (message.empty() ? "" : "\n") + e;
    // The same lines as --check-content; the run ends with them.
    world.Fail(message);
    throw engine::ContentError(errors.front());
}

void LevelLoadingSystem::SetShip() {
    engine::Object* level = game->Level.get();
    engine::Transform* ship = level ? My::FindChildByName(level->transform(), "Ship") : nullptr;
    if (!ship) throw std::out_of_range("LevelLoadingSystem: the level has no child named \"Ship\"");
    game->Ship = &ship->object();
    ship->object().SetActive(false);
    // The ship is inactive now; its label is still found for the ship system to fill.
    game->ShipText = ship->object().GetComponentInChildren<engine::Text>(true);
}

void LevelLoadingSystem::SaveNodes() {
    if (game->GameOver) return;
    auto& saved = player->NodeInt;
    saved.resize(game->Nodes.size());
    // A tile that is gone is skipped, so its earlier saved price stays.
    for (std::size_t i = 0; i < game->Nodes.size(); ++i)
        if (game->Nodes[i]) saved[i] = game->Nodes[i]->Price;
    Tessam::Bootstrap::SaveGame();
}

void LevelLoadingSystem::OnDestroy() {
    // The flag is still false if OnInit never ran, and then there is no subscription to remove.
    if (subscribed)
        engine::Signals::Get<SignalNodeGoldIn>().Unsubscribe<&LevelLoadingSystem::SaveNodes>(*this);
}
