#pragma once
// HealthBarView: draws a character's health bar in the world. The engine's UI images are
// drawn only inside a screen canvas, so the bar over a character's head is two quads (a
// dark back and a coloured fill, turned to the camera by a Billboard on their parent);
// the fill quad carries the engine::Image whose fillAmount the character sets, and this
// component, beside it, stretches the quad to that fill from the bar's left end.

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
}

class HealthBarView : public engine::Component {
public:
    void Awake() override;
    void LateUpdate() override;

    float width = 0.8f;               ///< [m] > 0, length of the full bar
    engine::Ref<engine::Image> fill;  ///< the image on this object, taken when it wakes

    template <class B>
    static void Describe(B& type) {
        type.Field("width", &HealthBarView::width);
    }
};
