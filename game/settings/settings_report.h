#pragma once
// The run report's fields for the settings, the pause and the game's sounds (--report):
//   "settings" {soundEffects, music, vibration, batterySaver},
//   "pause" {paused, pausePanel, settingsPanel, pauses, saves},
//   "sounds" {cue: times asked for},
//   "menuButtons" {object path: {rect [x, y, w, h] in screen pixels, text}} of the gear
//   button and the panels' buttons that can be pressed now.

namespace engine {
class Writer;
class World;
}  // namespace engine

namespace game {

void WriteSettingsReport(engine::Writer& w, const engine::World& world);

}  // namespace game
