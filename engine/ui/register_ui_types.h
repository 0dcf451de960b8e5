#pragma once

namespace engine {

// Canvas, RectTransform, Image, Button, GridLayoutGroup, FloatingJoystick and their
// enumerations, by the names content uses.
void RegisterUiTypes();

}  // namespace engine
