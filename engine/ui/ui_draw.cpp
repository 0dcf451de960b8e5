#include "engine/ui/ui_draw.h"

#include "engine/ui/event_system.h"

namespace engine {

// The renderer's 2D entry (screen quads with colour, texture and uv, textures uploaded from
// RGBA pixels) and the text label come with the rendering facility. Until that facility is
// part of this build there is nothing to draw into: the mesh is still built every frame,
// so headless runs and tests see exactly what a window would show.
void DrawUi(World& /*world*/, const EventSystem& /*events*/) {}

}  // namespace engine
