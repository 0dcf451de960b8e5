#pragma once
// The game's part of the run report (--report): what a player could read off the screen
// and where everything stands, as one set of JSON fields.

namespace engine {
class Writer;
class World;
}  // namespace engine

namespace game {

// Writes the game's fields into the report object being written (keys and values).
void WriteReport(engine::Writer& w, const engine::World& world);

// Watches the run after every frame, for the report's `stages` (each tutorial stage as it
// is entered: level, stage, frame) and `levels` (each level's start and end in simulated
// seconds).
void ObserveFrame(const engine::World& world);

// The level counter of the running game (0 is the first level); -1 before a game runs.
int CurrentLevel();

}  // namespace game
