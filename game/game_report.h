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

}  // namespace game
