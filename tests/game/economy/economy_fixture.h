#pragma once
// A running world with the shared records, systems injected the way the framework does,
// and a journal of the game's signals and saves, for the economy's tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/signals/signals.h"
#include "game/framework/bootstrap.h"
#include "game/framework/injections_installer.h"
#include "game/framework/process_state.h"
#include "game/model/game_signals.h"
#include "game/register_types.h"

namespace economy_test {

constexpr double kFrame = 1.0 / 60.0;

class EconomyTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::RegisterTypes();
        Tessam::ResetProcessStateForTests();
        engine::Signals::Clear();
        engine::Log::Clear();
        engine::Log::SetEcho(false);
        world = std::make_unique<engine::World>();
        world->MakeCurrent();
        player->SetTypeInfo(&engine::TypeOf<Tessam::PlayerData>());
        Tessam::Bootstrap::OnSaveEvent().Subscribe(this, [this] { ++saves; });
    }
    void TearDown() override {
        world.reset();
        engine::Signals::Clear();
        Tessam::ResetProcessStateForTests();
        engine::Log::SetEcho(true);
    }

    // A system on an object of its own, with the shared records stored in its fields.
    template <class T>
    T& System(const std::string& name = "System") {
        T& system = world->CreateObject(name).AddComponent<T>();
        Tessam::InjectionsInstaller::Inject({&system}, {player, game, config});
        return system;
    }
    void Frames(int n, double seconds = kFrame) {
        for (int i = 0; i < n; ++i) world->Frame(seconds);
    }
    std::int32_t CountOf(ResourceType type) const {
        for (const ResourceData& r : player->ResourceInventory)
            if (r.Type == type) return r.Count;
        return -1000;
    }
    static ResourceData Record(ResourceType type, std::int32_t count, std::int32_t price = 0,
                               std::string name = {}) {
        ResourceData r;
        r.Type = type;
        r.Count = count;
        r.SellPrice = price;
        r.Name = std::move(name);
        return r;
    }

    std::unique_ptr<engine::World> world;
    std::shared_ptr<Tessam::PlayerData> player = std::make_shared<Tessam::PlayerData>();
    std::shared_ptr<Tessam::GameData> game = std::make_shared<Tessam::GameData>();
    std::shared_ptr<Tessam::GameConfig> config = std::make_shared<Tessam::GameConfig>();
    int saves = 0;
};

// Counts the dispatches of a signal and keeps their payloads.
template <class S, class... Args>
class Listener {
public:
    Listener() { engine::Signals::Get<S>().template Subscribe<&Listener::On>(*this); }
    ~Listener() { engine::Signals::Get<S>().template Unsubscribe<&Listener::On>(*this); }
    void On(Args... args) { calls.push_back({args...}); }
    std::size_t count() const { return calls.size(); }
    std::vector<std::tuple<Args...>> calls;
};

}  // namespace economy_test
