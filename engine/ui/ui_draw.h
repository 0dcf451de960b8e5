#pragma once
// The one place where the user interface meets the renderer: images from the frame's
// UiMesh and the text labels under canvases, drawn over the scene.

namespace engine {

class EventSystem;
class World;

// Draws the interface that `events` built for this frame; does nothing without a renderer
// (headless runs).
void DrawUi(World& world, const EventSystem& events);

}  // namespace engine
