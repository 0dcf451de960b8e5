#pragma once
// Graphic and Image: what the user interface draws and what the pointer can hit.

#include <memory>

#include "engine/core/asset.h"
#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {

// Anything drawn in a canvas with a colour; the event system hits the ones marked as
// raycast targets.
class Graphic : public Component {
public:
    Color color;                ///< multiplies the sprite; `color.a` is the alpha fades change
    bool raycastTarget = true;  ///< hit by the pointer (and blocks what lies under it)

    template <class B>
    static void Describe(B& type) {
        type.Field("color", &Graphic::color);
        type.Field("raycastTarget", &Graphic::raycastTarget);
    }
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A sprite (or a plain colour without one) stretched over its RectTransform. A filled image
// shows the part `fillAmount` of it: from the left (horizontal), from the bottom
// (vertical), or clockwise from the top (radial). A simple image can be turned about its
// element's pivot (an arrow pointing any way); the element's rectangle, which the pointer
// hits, stays as it is.
class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;      ///< null draws a plain rectangle of `color`
    ImageType type = ImageType::Simple;  ///< content: "imageType"
    FillMethod fillMethod = FillMethod::Horizontal;
    bool fillClockwise = true;  ///< radial fill only
    float rotation = 0.0f;  ///< [deg] counterclockwise on the screen about the pivot; simple only

    float fillAmount() const;          ///< 0..1
    void SetFillAmount(float amount);  // clamped to 0..1; NaN counts as 0

    template <class B>
    static void Describe(B& type) {
        Graphic::Describe(type);
        type.Field("sprite", &Image::sprite);
        type.Field("imageType", &Image::type);  // "type" names the component
        type.Field("fillMethod", &Image::fillMethod);
        type.Field("fillClockwise", &Image::fillClockwise);
        type.Field("rotation", &Image::rotation);
        type.Field("fillAmount", &Image::fillAmount_);
    }

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
