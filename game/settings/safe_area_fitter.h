#pragma once
// SafeAreaFitter: stretches its RectTransform over the screen's safe area (the part clear
// of a notch and rounded corners, engine::EventSystem::safeArea), so the HUD and the
// buttons laid out inside it stay where a finger and an eye can reach them. Its parent is
// a rectangle over the whole screen (a canvas, or a stretched child of one).

#include "engine/core/component.h"
#include "engine/ui/ui_rect.h"

class SafeAreaFitter : public engine::Component {
public:
    void Start() override { Fit(); }
    void LateUpdate() override { Fit(); }
    // Sets the anchors from the safe area now.
    void Fit();

    template <class B>
    static void Describe(B&) {}

private:
    engine::UiRect fitted_{{-1.0f, -1.0f}, {-1.0f, -1.0f}};
    glm::ivec2 screen_{0, 0};
};
