#pragma once
// A floating joystick over the lower 60 % of the screen, as the game scene has it, built in
// code for tests and benchmarks that drive characters with scripted touches.

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/floating_joystick.h"
#include "engine/ui/rect_transform.h"

namespace test {

inline engine::FloatingJoystick& MakeJoystickRig(engine::World& world) {
    engine::Object& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::RectTransform>();
    engine::Object& area = world.CreateObject("Joystick", &canvas.transform());
    auto& areaRect = area.AddComponent<engine::RectTransform>();
    areaRect.anchorMin = {0, 0};
    areaRect.anchorMax = {1, 0.6f};
    areaRect.sizeDelta = {0, 0};
    engine::Object& ring = world.CreateObject("Background", &area.transform());
    auto& ringRect = ring.AddComponent<engine::RectTransform>();
    ringRect.sizeDelta = {200, 200};
    engine::Object& knob = world.CreateObject("Handle", &ring.transform());
    auto& knobRect = knob.AddComponent<engine::RectTransform>();
    knobRect.sizeDelta = {80, 80};
    auto& stick = area.AddComponent<engine::FloatingJoystick>();
    stick.background = ringRect;
    stick.handle = knobRect;
    return stick;
}

}  // namespace test
