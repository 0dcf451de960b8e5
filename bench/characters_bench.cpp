// The squad's per-frame path: the player and ten workers built from their templates on a
// baked ground, their machines ticked by WorkerFSMSystem and the foreman's leash, with the
// animation, navigation and contacts of a whole frame. Standing, and walking with the
// joystick held over to one side; crowds of 25 to 200 walking behind the player; and with
// five enemies from their template, either standing at their posts far off or pressing in on
// the squad (running at it, fighting where they get through).

#include <benchmark/benchmark.h>

#include "support/joystick_rig.h"

#include <memory>

#include "engine/content/resources.h"
#include "engine/core/allocation_counter.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/signals/signals.h"
#include "engine/ui/canvas.h"
#include "engine/ui/floating_joystick.h"
#include "engine/ui/rect_transform.h"
#include "game/characters/character_component.h"
#include "game/characters/enemy_component.h"
#include "game/characters/fsm_component.h"
#include "game/characters/fsm_systems.h"
#include "game/characters/state_changer_system.h"
#include "game/framework/process_state.h"
#include "game/register_types.h"

namespace {

// The finger: down once, then held `offset` pixels to the side of where it went down.
class HeldFinger : public engine::InputSource {
public:
    bool holding = false;
    void Poll(std::uint64_t, engine::PointerState& s) override {
        if (!holding) return;
        if (!s.held) {
            s.down = s.held = true;
            s.position = s.pressPosition = {270, 700};
            return;
        }
        s.position = {270 + 40, 700 - 30};
    }
};

template <class TSystem>
class Ticked : public TSystem {
public:
    void Inject(std::shared_ptr<GameData> g, std::shared_ptr<PlayerData> p) {
        this->game = std::move(g);
        this->player = std::move(p);
    }
    void Update() override { this->OnUpdate(); }
};

struct Squad {
    engine::World world;
    HeldFinger finger;
    std::shared_ptr<GameData> game = std::make_shared<GameData>();
    std::shared_ptr<PlayerData> player = std::make_shared<PlayerData>();

    // The player and `workers` workers: ten in a ring around the player, more in rows behind.
    // `enemyDistance` > 0: five enemies that far from the player, ticked by EnemyFSMSystem.
    explicit Squad(int workers = 10, float enemyDistance = 0.0f) {
        game::RegisterTypes();
        Tessam::ResetProcessStateForTests();
        engine::Signals::Clear();
        engine::Log::SetEcho(false);
        engine::Resources::SetContentRoot(HAMLET_DEFAULT_CONTENT_DIR);
        world.MakeCurrent();
        world.SetInputSource(&finger);
        engine::Object& ground = world.CreateObject("Ground");
        ground.transform().SetPosition({0, -0.1f, 0});
        ground.AddComponent<engine::NavMeshSourceTag>().size = {200, 0.2f, 200};
        ground.AddComponent<engine::NavMeshSurface>().Bake();
        MakeJoystick();

        const char* kinds[] = {"Farmer", "Carrier", "Woodcutter", "Soldier", "Farmer"};
        Add("templates/characters/Player", {0, 0, 0});
        for (int i = 0; i < workers; ++i) {
            const float angle = 0.628f * static_cast<float>(i);
            const glm::vec3 ring(std::cos(angle) * 1.0f, 0, std::sin(angle) * 1.0f);
            const int row = (i - 10) / 20, column = (i - 10) % 20;
            const glm::vec3 behind(-9.5f + static_cast<float>(column), 0,
                                   -2.0f - static_cast<float>(row));
            Add(std::string("templates/characters/") + kinds[i % 5], i < 10 ? ring : behind);
        }
        if (enemyDistance > 0.0f) {
            for (int i = 0; i < 5; ++i) {
                const float angle = 1.2566f * static_cast<float>(i);
                const glm::vec3 at{std::cos(angle) * enemyDistance, 0,
                                   std::sin(angle) * enemyDistance};
                engine::Object& o =
                    world.Instantiate(engine::Resources::LoadTemplate("templates/characters/Enemy"),
                                      at, glm::quat(1, 0, 0, 0));
                auto* e = o.GetComponent<EnemyComponent>();
                game->Enemies.push_back(e);
                e->InitCharacter(player);
                e->FSMComponent->Init(game);
                e->SpawnPos = at;
            }
        }
        engine::Object& systems = world.CreateObject("Systems");
        systems.AddComponent<Ticked<EnemyFSMSystem>>().Inject(game, player);
        auto& ticks = systems.AddComponent<Ticked<WorkerFSMSystem>>();
        ticks.Inject(game, player);
        auto& foreman = systems.AddComponent<Ticked<StateChangerSystem>>();
        foreman.Inject(game, player);
        foreman.chaseRadius = 100.0f;  // the squad stays as it is placed
        foreman.OnInit();
        for (int i = 0; i < 120; ++i) world.Frame(1.0 / 60.0);
    }
    ~Squad() {
        engine::Signals::Clear();
        Tessam::ResetProcessStateForTests();
    }

    void Add(const std::string& path, glm::vec3 at) {
        engine::Object& o =
            world.Instantiate(engine::Resources::LoadTemplate(path), at, glm::quat(1, 0, 0, 0));
        auto* c = o.GetComponent<CharacterComponent>();
        c->InitCharacter(player);
        c->FSMComponent->Init(game);
        if (c->Type == CharacterType::Player) game->Player = static_cast<PlayerComponent*>(c);
        game->Workers.push_back(c);
    }

    void MakeJoystick() { game->Joystick = &test::MakeJoystickRig(world); }
};

void Run(benchmark::State& st, bool walking, int workers = 10, float enemyDistance = 0.0f) {
    Squad squad(workers, enemyDistance);
    if (walking) {
        squad.finger.holding = true;
        for (int i = 0; i < 30; ++i) squad.world.Frame(1.0 / 60.0);
    }
    const std::uint64_t before = engine::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : st) {
        squad.world.Frame(1.0 / 60.0);
        ++frames;
    }
    st.counters["allocs/frame"] =
        static_cast<double>(engine::AllocationCount() - before) / static_cast<double>(frames);
    const glm::vec3 p = squad.game->Player->transform().position();
    st.counters["player_z"] = p.z;
    // Pairs of the squad standing visibly inside one another at the end (closer than 90 %
    // of their radii together): the crowd's walking, as a number.
    int overlapping = 0;
    const auto& squadMembers = squad.game->Workers;
    for (std::size_t i = 0; i < squadMembers.size(); ++i)
        for (std::size_t j = i + 1; j < squadMembers.size(); ++j) {
            const CharacterComponent* a = squadMembers[i].get();
            const CharacterComponent* b = squadMembers[j].get();
            if (!a || !b || !a->Agent || !b->Agent) continue;
            const glm::vec3 d = a->transform().position() - b->transform().position();
            const float reach = 0.9f * (a->Agent->radius + b->Agent->radius);
            overlapping += d.x * d.x + d.z * d.z < reach * reach;
        }
    st.counters["overlapping"] = overlapping;
    int running = 0, fighting = 0;
    for (const auto& e : squad.game->Enemies) {
        if (!e) continue;
        running += e->FSMComponent->GetState() == StateType::RunToSquad;
        fighting += e->FSMComponent->GetState() == StateType::EnemyAttack;
    }
    if (enemyDistance > 0.0f) {
        st.counters["enemies_running"] = running;
        st.counters["enemies_fighting"] = fighting;
    }
}

void BM_SquadStanding(benchmark::State& st) {
    Run(st, false);
}
void BM_SquadWalking(benchmark::State& st) {
    Run(st, true);
}

// A crowd of range(0) agents (the player and its workers) walking with the joystick held.
void BM_CrowdWalking(benchmark::State& st) {
    Run(st, true, static_cast<int>(st.range(0)) - 1);
}

}  // namespace

void BM_SquadAndFiveEnemiesAtTheirPosts(benchmark::State& st) {
    Run(st, false, 10, 30.0f);
}
void BM_FiveEnemiesAtTheSquad(benchmark::State& st) {
    Run(st, false, 10, 3.0f);
}

BENCHMARK(BM_CrowdWalking)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1000);
BENCHMARK(BM_SquadStanding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SquadWalking)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_SquadAndFiveEnemiesAtTheirPosts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FiveEnemiesAtTheSquad)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK_MAIN();
