#pragma once
// Test-only systems, screens and installers for the framework tests, and the fixture that
// gives every case a fresh process-wide state and the framework's test content folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/content/resources.h"
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/framework/bootstrap.h"
#include "game/framework/game_system.h"
#include "game/framework/game_system_with_screen.h"
#include "game/framework/process_state.h"
#include "game/framework/ui_screen.h"
#include "game/register_types.h"
#include "support/recorder.h"

namespace probe {

inline test::Journal& J() {
    return test::TheJournal();
}

// A record type of its own, offered through additionalInjections.
class TestNote : public engine::Asset {
public:
    std::string text;
    template <class B>
    static void Describe(B& type) {
        type.Field("text", &TestNote::text);
    }
};

// Writes every call it gets into the journal as "label:OnInit" and so on.
template <int N>
class Probe : public Tessam::GameSystem,
              public Tessam::IIniting,
              public Tessam::IUpdating,
              public Tessam::IFixedUpdating,
              public Tessam::IDisposing {
public:
    std::string label = "probe";
    bool throwOnUpdate = false;

    void OnInit() override { J().Add(label + ":OnInit"); }
    void OnUpdate() override {
        J().Add(label + ":OnUpdate");
        if (throwOnUpdate) throw std::runtime_error(label + " failed");
    }
    void OnFixedUpdate() override { J().Add(label + ":OnFixedUpdate"); }
    void OnDispose() override { J().Add(label + ":OnDispose"); }

    PlayerData* Player() const { return player.get(); }
    GameData* Game() const { return game.get(); }
    GameConfig* Config() const { return config.get(); }

    template <class B>
    static void Describe(B& type) {
        GameSystem::Describe(type);
        type.Field("label", &Probe::label);
        type.Field("throwOnUpdate", &Probe::throwOnUpdate);
    }
};

// Only OnInit: the capability lists keep the other kinds apart.
class InitOnlyProbe : public Tessam::GameSystem, public Tessam::IIniting {
public:
    std::string label = "init";
    void OnInit() override { J().Add(label + ":OnInit"); }
    template <class B>
    static void Describe(B& type) {
        GameSystem::Describe(type);
        type.Field("label", &InitOnlyProbe::label);
    }
};

// No capability at all, with more fields of the injected kinds.
class BareProbe : public Tessam::GameSystem {
public:
    std::shared_ptr<PlayerData> secondPlayer;
    std::shared_ptr<TestNote> note;
    std::shared_ptr<engine::Record> anyRecord;  // every item fits: the last one stays
    // No item is a sprite: the authored value stays.
    std::shared_ptr<engine::Sprite> picture = std::make_shared<engine::Sprite>();

    PlayerData* Player() const { return player.get(); }
    GameData* Game() const { return game.get(); }
    GameConfig* Config() const { return config.get(); }

    template <class B>
    static void Describe(B& type) {
        GameSystem::Describe(type);
        type.Field("secondPlayer", &BareProbe::secondPlayer);
        type.Field("note", &BareProbe::note);
        type.Field("anyRecord", &BareProbe::anyRecord);
        type.Field("picture", &BareProbe::picture);
    }
};

class TestGameScreen : public Tessam::UIScreen {
public:
    void Subscribe() override { J().Add(object().name() + ":Subscribe"); }
};

class ScreenProbe : public Tessam::GameSystemWithScreen<TestGameScreen> {
public:
    TestGameScreen* Screen() const { return screen.get(); }
};

// Stands in for the player-data installer: a fresh PlayerData per load, and saves noted.
class TestPlayerDataInstaller : public engine::Component {
public:
    std::shared_ptr<PlayerData> data;
    void Awake() override { J().Add("installer:Awake"); }
    void Start() override {
        data = std::make_shared<PlayerData>();
        Tessam::Bootstrap::ItemsToInject().push_back(data);
        Tessam::Bootstrap::OnSaveEvent().Subscribe(this, [] { J().Add("save"); });
    }
    template <class B>
    static void Describe(B& type) {
        type.CallbackOrder(10);
    }
};

class PoolTag : public engine::Component {};

// Asks for a state change from its Update (order 0, before the bootstrap's tick) once armed.
class StateRequester : public engine::Component {
public:
    bool armed = false;
    Tessam::EGamestate target = Tessam::EGamestate::Game;
    void Update() override {
        if (!armed) return;
        armed = false;
        Tessam::Bootstrap::ChangeGameState(target);
    }
};

inline void RegisterProbeTypes() {
    game::RegisterTypes();
    test::RegisterTestTypes();
    using engine::Types;
    Types::Register<GameConfig>("GameConfig");
    Types::Register<TestNote>("TestNote");
    Types::Register<Probe<1>>("ProbeA");
    Types::Register<Probe<2>>("ProbeB");
    Types::Register<Probe<3>>("ProbeC");
    Types::Register<Probe<4>>("ProbeD");
    Types::Register<Probe<5>>("ProbeE");
    Types::Register<Probe<6>>("ProbeF");
    Types::Register<Probe<7>>("ProbeG");
    Types::Register<Probe<8>>("ProbeH");
    Types::Register<InitOnlyProbe>("InitOnlyProbe");
    Types::Register<BareProbe>("BareProbe");
    Types::Register<TestGameScreen>("TestGameScreen");
    Types::Register<ScreenProbe>("ScreenProbe");
    Types::Register<TestPlayerDataInstaller>("TestPlayerDataInstaller");
    Types::Register<PoolTag>("PoolTag");
    Types::Register<StateRequester>("StateRequester");
}

inline std::string TestContent() {
    return (std::filesystem::path(__FILE__).parent_path() / "content").string();
}

constexpr double kFrame = 1.0 / 60.0;

// A fresh process-wide state, a quiet log and the test content folder for every case.
class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProbeTypes();
        Tessam::ResetProcessStateForTests();
        J().Clear();
        engine::Log::Clear();
        engine::Log::SetEcho(false);
        engine::Resources::SetContentRoot(TestContent());
        world->MakeCurrent();
    }
    // A new world and a fresh process-wide state, for each case of a table.
    void FreshCase() {
        Tessam::ResetProcessStateForTests();
        world.reset();
        world = std::make_unique<engine::World>();
        J().Clear();
        engine::Log::Clear();
    }
    void TearDown() override {
        Tessam::ResetProcessStateForTests();
        engine::Log::SetEcho(true);
        engine::Resources::SetContentRoot(HAMLET_DEFAULT_CONTENT_DIR);
    }

    void Load(const std::string& scene) { engine::SceneManager::LoadSceneNow(*world, scene); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(kFrame);
    }
    engine::Object& Find(const std::string& path) {
        for (engine::Object* root : world->roots()) {
            if (root->name() == path) return *root;
            auto slash = path.find('/');
            if (slash != std::string::npos && root->name() == path.substr(0, slash))
                if (engine::Transform* t = root->transform().Find(path.substr(slash + 1)))
                    return t->object();
        }
        throw std::out_of_range("no object " + path);
    }
    template <class T>
    T& Get(const std::string& path) {
        T* c = Find(path).GetComponent<T>();
        if (!c) throw std::out_of_range(path + " has no such component");
        return *c;
    }
    std::size_t Errors() const { return engine::Log::Count(engine::LogLevel::Error); }

    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
};

}  // namespace probe
