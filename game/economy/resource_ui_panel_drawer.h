#pragma once
// ResourceUIPanelDrawer: makes one bar per inventory record under the game screen's
// resource panel, in inventory order, and registers each in GameData::resourceBars.
// Runs after ResourceSystem has built the inventory.

#include "engine/core/ref.h"
#include "game/framework/game_system_with_screen.h"
#include "game/screens/game_screen.h"

class ResourceUIPanelDrawer : public Tessam::GameSystemWithScreen<GameScreen>,
                              public Tessam::IIniting {
public:
    void OnInit() override;
    // Also grows PlayerData::ResourcesOpened to one flag per kind. Two records of one kind
    // are a std::logic_error.
    void DrawResourcePanel();

    engine::Ref<engine::Object> resourceBarPrefab;  ///< the template of one bar

    template <class B>
    static void Describe(B& t) {
        GameSystem::Describe(t);
        t.Field("resourceBarPrefab", &ResourceUIPanelDrawer::resourceBarPrefab);
    }
};
