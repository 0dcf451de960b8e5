#pragma once
// Canvas: the root of a user interface. Everything with a RectTransform below it is laid
// out in canvas units and drawn over the 3D scene.
//
// Canvas units come from a portrait reference resolution scaled to the screen so that the
// heights match: on a 540 × 960 screen one canvas unit is half a pixel, and the canvas is
// 1920 units high on every screen while its width follows the screen's aspect. Canvas
// units have their origin at the bottom left with y up; screen pixels (PointerState,
// RectTransform::position) have theirs at the top left with y down.

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f};  ///< [canvas units] > 0; the height is matched
    int sortingOrder = 0;  ///< canvases with a higher order draw later (on top)

    // Screen pixels per canvas unit on the current screen.
    float scaleFactor() const;
    // The whole canvas, in canvas units: (0, 0) to (screen width / scale, reference height).
    UiRect rect() const;
    glm::ivec2 screenSize() const;

    glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const;
    glm::vec2 ScreenToCanvas(glm::vec2 screenPoint) const;

    void OnEnable() override;
    void OnDisable() override;

    template <class B>
    static void Describe(B& type) {
        type.Field("referenceResolution", &Canvas::referenceResolution);
        type.Field("sortingOrder", &Canvas::sortingOrder);
    }
};

}  // namespace engine
