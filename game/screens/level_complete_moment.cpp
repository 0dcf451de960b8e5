/*
 * Play finds the scene's moment and starts it through Begin. Update then moves the ship until the
 * end time, or a tap before it, leads to Finish, where the playing flag lets only the first of the
 * two run the stored callback.
 */
#include "game/screens/level_complete_moment.h"

#include <string>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/core/time.h"
#include "engine/core/world.h"

bool LevelCompleteMoment::Play(engine::World& world, std::int32_t nextLevel, engine::Object* ship,
                               std::function<void()> then) {
    auto* moment = world.FindObjectOfType<LevelCompleteMoment>();
    // A moment already playing also gives false, which keeps the first caller's callback from
    // being replaced.
    if (!moment || moment->Playing()) return false;
    moment->Begin(nextLevel, ship, std::move(then));
    return true;
}

void LevelCompleteMoment::Awake() {
    if (SkipButton) SkipButton->onClick.AddListener([this] { Finish(); });
}

void LevelCompleteMoment::Begin(std::int32_t nextLevel, engine::Object* sailing,
                                std::function<void()> done) {
    playing = true;
    endsAt = engine::Time::time() + Seconds;
    ship = sailing;
    then = std::move(done);
    if (Title) Title->text = "LEVEL COMPLETE!";
    if (Next) Next->text = "NEXT: LEVEL " + std::to_string(nextLevel + 1);
    if (Panel) Panel->SetActive(true);
}

void LevelCompleteMoment::Update() {
    if (!playing) return;
    // A zero direction cannot be normalised, so the ship then stays put; otherwise only SailSpeed
    // sets the pace, whatever the vector's length.
    if (ship && glm::length(SailDirection) > 0.0f) {
        engine::Transform& t = ship->transform();
        t.SetPosition(t.position() +
                      glm::normalize(SailDirection) * (SailSpeed * engine::Time::deltaTime()));
    }
    if (engine::Time::time() >= endsAt) Finish();
}

void LevelCompleteMoment::Finish() {
    if (!playing) return;
    playing = false;
    // Taken out and cleared before the call, so a callback that begins another moment does not
    // lose the new one's callback.
    auto done = std::move(then);
    then = nullptr;
    if (done) done();
}
