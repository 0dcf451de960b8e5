/*
 * Turns the running game into JSON fields on a writer, and keeps a log of the run's levels and
 * tutorial stages. ObserveFrame compares the player record with the last log entries and appends
 * on a change; WriteReport later prints that log together with a snapshot of the records and the
 * scene taken at the moment of the call. The log is one function-level static, so it outlives
 * scene loads, and a report holds just what was observed before it. Both take the player record
 * last injected by the bootstrap and do nothing while there is none.
 */
#include "game/game_report.h"

#include <map>
#include <string>
#include <vector>

#include "engine/content/value.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_scene.h"
#include "engine/render/text.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/buildings/building_upgrade_system.h"
#include "game/characters/character_component.h"
#include "game/characters/enemy_component.h"
#include "game/characters/fsm_component.h"
#include "game/economy/node_component.h"
#include "game/framework/bootstrap.h"
#include "game/framework/ui_screen.h"
#include "game/model/game_data.h"
#include "game/model/player_data.h"
#include "game/screens/game_screen.h"
#include "game/tutorial/tutorial_system.h"

namespace game {
namespace {

// Writes a bare value, so inside an object the caller must write the key first.
void Vec(engine::Writer& w, const glm::vec3& v) {
    w.BeginArray();
    w.Float(v.x);
    w.Float(v.y);
    w.Float(v.z);
    w.EndArray();
}

// Climbs the parent transforms and puts each name in front: "Icon" under "Panel" under "Canvas"
// gives "Canvas/Panel/Icon". Siblings with equal names get equal paths, so a path alone does not
// identify an object.
std::string PathOf(const engine::Object& o) {
    std::string path = o.name();
    for (const engine::Transform* t = o.transform().parent(); t; t = t->parent())
        path = t->object().name() + "/" + path;
    return path;
}

// Where the tutorial's two arrows point: the world arrow's target and place, the button
// under the screen arrow; null for an arrow that is hidden (or a scene without a tutorial).
void WriteArrows(engine::Writer& w, const engine::World& world) {
    // Stays null when the scene has no tutorial; each arrow below tests it before use, so all
    // three keys are still written, with null as their value.
    TutorialSystem* tutorial = nullptr;
    for (TutorialSystem* t : world.FindObjectsOfType<TutorialSystem>()) {
        tutorial = t;
        break;
    }
    w.Key("arrows");
    w.BeginObject();
    w.Key("world");
    if (tutorial && tutorial->WorldArrowShown()) {
        w.BeginObject();
        w.Key("target");
        // A shown arrow can be without a target object; the target is then null while the position
        // is still given.
        if (engine::Object* target = tutorial->WorldArrowTarget()) {
            w.String(PathOf(*target));
        } else {
            w.Null();
        }
        w.Key("position");
        Vec(w, tutorial->tutorArrow->transform().position());
        w.EndObject();
    } else {
        w.Null();
    }
    // The arrow at the screen's edge while the world arrow's target is off the screen: where
    // it stands [px] and the way it points [deg, counterclockwise from the right].
    w.Key("edge");
    if (tutorial && tutorial->EdgeArrowShown()) {
        w.BeginObject();
        w.Key("position");
        const glm::vec2 at = tutorial->tutorEdgeArrow->position();
        w.BeginArray();
        w.Float(at.x);
        w.Float(at.y);
        w.EndArray();
        w.Key("degrees");
        // Without an image the angle is written as 0, which reads the same as an arrow pointing
        // right.
        w.Float(tutorial->tutorEdgeArrowImage ? tutorial->tutorEdgeArrowImage->rotation : 0.0f);
        w.EndObject();
    } else {
        w.Null();
    }
    w.Key("screen");
    if (engine::Object* button = tutorial ? tutorial->ScreenArrowButton() : nullptr) {
        w.BeginObject();
        w.Key("button");
        w.String(PathOf(*button));
        w.EndObject();
    } else {
        w.Null();
    }
    w.EndObject();
}

// One change of stage or level; the frame is the clock's count at the call of ObserveFrame that
// noticed it.
struct StageEntry {
    int level;
    TutorialStage stage;
    std::uint64_t frame;
};
// Times are in the world clock's seconds. A span is appended with end = -1 and gets its real end
// when the next level is noticed, so just the last span can be open.
struct LevelSpan {
    int level;
    double start;
    double end;  // negative while the level runs
};

// The run's course, as ObserveFrame saw it.
struct Course {
    std::vector<StageEntry> stages;
    std::vector<LevelSpan> levels;
};
// Built on the first call and kept until the process ends. ObserveFrame and WriteCourse must share
// this one object, hence the reference.
Course& RunCourse() {
    static Course course;
    return course;
}

void WriteCourse(engine::Writer& w) {
    const Course& course = RunCourse();
    w.Key("stages");
    w.BeginArray();
    for (const StageEntry& e : course.stages) {
        w.BeginObject();
        w.Key("level");
        w.Integer(e.level);
        w.Key("stage");
        w.String(engine::EnumName(e.stage));
        w.Key("frame");
        w.Integer(static_cast<std::int64_t>(e.frame));
        w.EndObject();
    }
    w.EndArray();
    w.Key("levels");
    w.BeginArray();
    for (const LevelSpan& span : course.levels) {
        w.BeginObject();
        w.Key("level");
        w.Integer(span.level);
        w.Key("start");
        w.Number(span.start);
        w.Key("end");
        // The test includes 0, so a level that ended at time 0 still counts as ended; the -1 of a
        // running level becomes null.
        if (span.end >= 0.0) {
            w.Number(span.end);
        } else {
            w.Null();
        }
        w.EndObject();
    }
    w.EndArray();
}

}  // namespace

void ObserveFrame(const engine::World& world) {
    auto player = Tessam::Bootstrap::LastItemToInject<Tessam::PlayerData>();
    if (!player) return;
    Course& course = RunCourse();
    const double now = world.clock().time;
    // Only the last span is compared, so going back to an earlier level opens a new span. If level
    // 0 began at 0.5 s and Level is 1 at 42 s, the old span becomes 0.5 to 42 and the new one
    // starts at 42: both use the same `now`, which leaves no gap.
    if (course.levels.empty() || course.levels.back().level != player->Level) {
        if (!course.levels.empty()) course.levels.back().end = now;
        course.levels.push_back({player->Level, now, -1.0});
    }
    // The level is compared too, so a new level that begins in the stage the last one ended in
    // still gets its own entry. A stage entered and left between two calls leaves no trace.
    if (course.stages.empty() || course.stages.back().stage != player->tutorialStage ||
        course.stages.back().level != player->Level)
        course.stages.push_back({player->Level, player->tutorialStage, world.clock().frameCount});
}

int CurrentLevel() {
    auto player = Tessam::Bootstrap::LastItemToInject<Tessam::PlayerData>();
    return player ? player->Level : -1;
}

void WriteReport(engine::Writer& w, const engine::World& world) {
    auto player = Tessam::Bootstrap::LastItemToInject<Tessam::PlayerData>();
    auto game = Tessam::Bootstrap::LastItemToInject<Tessam::GameData>();
    // Tested before the first key is written, so an early return leaves the caller's object
    // untouched.
    if (!player || !game) return;

    w.Key("level");
    w.Integer(player->Level);
    w.Key("tutorialStage");
    w.Integer(static_cast<int>(player->tutorialStage));
    w.Key("tutorialStageName");
    w.String(engine::EnumName(player->tutorialStage));
    WriteArrows(w, world);
    WriteCourse(w);
    w.Key("inventory");
    w.BeginArray();
    for (const ResourceData& r : player->ResourceInventory) {
        w.BeginObject();
        w.Key("type");
        w.String(engine::EnumName(r.Type));
        w.Key("count");
        w.Integer(r.Count);
        w.EndObject();
    }
    w.EndArray();

    w.Key("squad");
    w.BeginArray();
    for (const auto& member : game->Workers) {
        if (!member) continue;
        w.BeginObject();
        w.Key("type");
        w.String(engine::EnumName(member->Type));
        w.Key("state");
        // A member without a state machine gets an empty string, so the key is present for each
        // member listed.
        w.String(member->FSMComponent ? engine::EnumName(member->FSMComponent->GetState()) : "");
        w.Key("position");
        Vec(w, member->transform().position());
        w.EndObject();
    }
    w.EndArray();
    w.Key("enemies");
    // Counts the registry's entries as they stand, while the list below skips references whose
    // object is gone; the number can exceed the list's length.
    w.Integer(static_cast<std::int64_t>(game->Enemies.size()));
    // Each live enemy: its state, health, where it stands and guards, which face it shows.
    w.Key("enemyList");
    w.BeginArray();
    for (const auto& enemy : game->Enemies) {
        if (!enemy) continue;
        w.BeginObject();
        w.Key("state");
        w.String(enemy->FSMComponent ? engine::EnumName(enemy->FSMComponent->GetState()) : "");
        w.Key("health");
        w.Integer(enemy->Health);
        w.Key("position");
        Vec(w, enemy->transform().position());
        w.Key("spawn");
        Vec(w, enemy->SpawnPos);
        w.Key("mad");
        w.Bool(enemy->MadEmoji && enemy->MadEmoji->object().activeInHierarchy());
        w.Key("angry");
        w.Bool(enemy->AngryEmoji && enemy->AngryEmoji->object().activeInHierarchy());
        w.EndObject();
    }
    w.EndArray();

    w.Key("buildings");
    w.BeginObject();
    for (const auto& [type, building] : game->Buildings) {
        if (!building) continue;
        w.Key(engine::EnumName(type));
        Vec(w, building->transform().position());
    }
    w.EndObject();

    w.Key("nodes");
    w.BeginArray();
    for (const auto& node : game->Nodes) {
        if (!node) continue;
        w.BeginObject();
        w.Key("price");
        w.Integer(node->Price);
        w.Key("position");
        Vec(w, node->transform().position());
        w.EndObject();
    }
    w.EndArray();

    w.Key("ship");
    w.BeginObject();
    w.Key("active");
    // False both for a hidden ship and for a level without one; the position key below tells them
    // apart. The price comes from the player record, so it needs no ship.
    w.Bool(game->Ship && game->Ship->activeInHierarchy());
    w.Key("price");
    w.Integer(player->ShipPrice);
    if (game->Ship) {
        w.Key("position");
        Vec(w, game->Ship->transform().position());
    }
    w.EndObject();

    // The whole key is left out without a player object, and its "screen" part without a main
    // camera.
    if (game->Player) {
        w.Key("player");
        w.BeginObject();
        w.Key("position");
        Vec(w, game->Player->transform().position());
        w.Key("health");
        w.Integer(game->Player->Health);
        // Where the player is drawn: pixels from the screen's top left, as the pointer.
        if (const engine::Camera* camera = engine::Camera::main()) {
            const glm::vec3 p = camera->WorldToScreenPoint(game->Player->transform().position());
            w.Key("screen");
            w.BeginArray();
            w.Float(p.x);
            w.Float(p.y);
            w.EndArray();
        }
        w.EndObject();
    }

    // What the player can read: every active text label under a canvas.
    w.Key("labels");
    w.BeginObject();
    for (engine::Text* label : world.FindObjectsOfType<engine::Text>()) {
        // The RectTransform separates interface labels from those placed in the world, which are
        // listed under "worldLabels".
        if (!label->enabled() || !label->GetComponent<engine::RectTransform>()) continue;
        w.Key(PathOf(label->object()));
        w.String(label->text);
    }
    w.EndObject();

    // The labels in the world (prices over tiles and over the ship) the main camera sees:
    // each one's path, text, screen rectangle [min x, min y, max x, max y], whether it is
    // drawn (false under the interface's bars, which keep world labels out) and how much.
    const engine::Camera* camera = engine::Camera::main();
    const engine::RenderScene* scene = world.findFacility<engine::RenderScene>();
    static const std::vector<engine::Text*> kNoTexts;
    w.Key("worldLabels");
    w.BeginArray();
    // Without a render scene or a main camera the empty list is used, so the array is written
    // empty and the body, which dereferences both, never runs.
    for (const engine::Text* label : scene&& camera ? scene->texts() : kNoTexts) {
        glm::vec4 r;
        // The rectangle is read only after this call has returned true.
        if (!engine::WorldLabelScreenRect(*label, *camera, r)) continue;
        w.BeginObject();
        w.Key("path");
        w.String(PathOf(label->object()));
        w.Key("text");
        w.String(label->text);
        w.Key("screen");
        w.BeginArray();
        for (int i = 0; i < 4; ++i) w.Float(r[i]);
        w.EndArray();
        w.Key("shown");
        w.Bool(engine::WorldLabelShown(*label, *camera, *scene));
        w.Key("visibility");  // how much of it is drawn, 0..1: it fades nearing the bars
        w.Float(engine::WorldLabelDrawn(*label, *camera, *scene));
        w.EndObject();
    }
    w.EndArray();

    // The open screens, then the open building panels.
    w.Key("panels");
    w.BeginArray();
    for (Tessam::UIScreen* screen : world.FindObjectsOfType<Tessam::UIScreen>(true)) {
        // Names the object that carries the component, not the child object that opens and closes.
        if (screen->IsOpen()) w.String(screen->object().name());
    }
    for (GameScreen* screen : world.FindObjectsOfType<GameScreen>(true))
        for (const auto& [type, panel] : screen->BuildingPanels)
            if (panel && panel->activeInHierarchy()) w.String(panel->name());
    for (BuildingUpgradeSystem* system : world.FindObjectsOfType<BuildingUpgradeSystem>(true))
        if (system->Panel && system->Panel->activeInHierarchy()) w.String(system->Panel->name());
    w.EndArray();

    // What the player can press: every active, interactable button, by its path (a path
    // met again, as with the roster's icons, gets " #2", " #3", ...), with its rectangle in
    // screen pixels and its first label.
    w.Key("buttons");
    w.BeginObject();
    std::map<std::string, int> seen;
    for (engine::Button* button : world.FindObjectsOfType<engine::Button>()) {
        auto* rect = button->GetComponent<engine::RectTransform>();
        if (!button->enabled() || !button->interactable || !rect) continue;
        std::string path = PathOf(button->object());
        // The count starts at 0 for a new path, so the first button keeps the bare path and the
        // second gets " #2". Buttons skipped above take no number, so a suffix can shift when an
        // earlier twin is disabled.
        if (const int n = ++seen[path]; n > 1) path += " #" + std::to_string(n);
        w.Key(path);
        w.BeginObject();
        const engine::UiRect r = rect->ScreenRect();
        w.Key("rect");
        w.BeginArray();
        w.Float(r.min.x);
        w.Float(r.min.y);
        // Width and height here, unlike the corners given for world labels: min (100, 40) and max
        // (300, 90) are written as 100, 40, 200, 50.
        w.Float(r.max.x - r.min.x);
        w.Float(r.max.y - r.min.y);
        w.EndArray();
        w.Key("text");
        const auto* label = button->object().GetComponentInChildren<engine::Text>();
        // A button without a text in its children, such as a pure icon, gets an empty string.
        w.String(label ? label->text : std::string());
        w.EndObject();
    }
    w.EndObject();

    w.Key("houses");
    w.BeginObject();
    // Levels come from the player record, not from the buildings standing in the scene.
    for (const WorkerHouseUpgradeData& house : player->UpgradeData) {
        w.Key(engine::EnumName(house.Type));
        w.Integer(house.UpgradeLevel);
    }
    w.EndObject();
    w.Key("squadCapacity");
    w.Integer(player->SquadCapacity);
    w.Key("hiredWorkers");
    w.BeginArray();
    for (CharacterType type : player->HiredWorkers) w.String(engine::EnumName(type));
    w.EndArray();
}

}  // namespace game
