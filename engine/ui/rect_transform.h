#pragma once
// RectTransform: the rectangle of a user-interface element, laid out against its parent's
// rectangle (or the whole canvas when the parent is the canvas).
//
// The anchors are fractions of the parent's rectangle (0, 0 bottom left; 1, 1 top right).
// With both anchors at one point the element has a fixed size (`sizeDelta`) and sits with
// its pivot at `anchoredPosition` from that point; with the anchors apart it stretches with
// the parent and `sizeDelta` is what it adds to the anchors' span. The object's local scale
// (x, y) scales the element and its children about its pivot.
//
// Everything is computed on demand from the parent chain, so a change to any field is seen
// at once; nothing needs a rebuild. Which of the objects above hold a RectTransform or a
// canvas is looked up again only when the world's hierarchy changed.

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};         ///< fraction of the parent's rectangle, 0..1
    glm::vec2 anchorMax{0.5f};         ///< fraction of the parent's rectangle, 0..1
    glm::vec2 pivot{0.5f};             ///< fraction of its own rectangle
    glm::vec2 anchoredPosition{0.0f};  ///< [canvas units] pivot from the anchors' point, y up
    glm::vec2 sizeDelta{100.0f};       ///< [canvas units] size beyond the anchors' span

    // The canvas this element belongs to; null outside any canvas.
    Canvas* canvas() const;
    // The nearest RectTransform above; null at the canvas.
    RectTransform* parentRect() const;

    // Own size in its own (unscaled) units.
    glm::vec2 size() const;
    // The rectangle in canvas units (y up) and in screen pixels (top left origin, y down).
    UiRect CanvasRect() const;
    UiRect ScreenRect() const;
    bool ContainsScreenPoint(glm::vec2 screenPoint) const;

    // The pivot in screen pixels. Setting it moves `anchoredPosition` so that the pivot
    // lands there: an icon can be placed at a point projected from the world.
    glm::vec2 position() const;
    void SetPosition(glm::vec2 screenPoint);
    // A screen point in this element's own units, relative to its pivot (y up).
    glm::vec2 ScreenToLocalPoint(glm::vec2 screenPoint) const;
    // The anchored position that puts the pivot at a screen point.
    glm::vec2 AnchoredPositionFor(glm::vec2 screenPoint) const;

    template <class B>
    static void Describe(B& type) {
        type.Field("anchorMin", &RectTransform::anchorMin);
        type.Field("anchorMax", &RectTransform::anchorMax);
        type.Field("pivot", &RectTransform::pivot);
        type.Field("anchoredPosition", &RectTransform::anchoredPosition);
        type.Field("sizeDelta", &RectTransform::sizeDelta);
    }

    // Where an element sits, resolved from its parent chain. A walk over a hierarchy
    // resolves each child from its parent's layout instead of climbing again.
    struct Layout {
        UiRect rect;                // own rectangle, in the parent's frame
        UiMap parentFrame;          // the parent's frame → canvas units
        UiMap frame;                // own frame (its children's) → canvas units
        glm::vec2 reference{0.0f};  // the anchors' point, in the parent's frame
        const Canvas* canvas = nullptr;

        UiRect CanvasRect() const { return frame.Apply(rect); }
    };
    Layout Resolve() const;
    // Laid out in `parent`, or the canvas's own layout when the object is a canvas.
    Layout ResolveIn(const Layout& parent) const;
    // The same for an object known to be no canvas (the event system's elements): no search
    // of its components, which a layout of every element every frame would pay for.
    Layout PlaceIn(const Layout& parent) const;
    // The layout that children of a canvas without a RectTransform of its own are laid
    // out in.
    static Layout OfCanvas(const Canvas& canvas);

private:
    // What the layout is resolved against, as of the world's hierarchy version: its own
    // canvas, else the nearest RectTransform or canvas above.
    struct Links {
        std::uint64_t version = ~std::uint64_t(0);
        const Canvas* own = nullptr;
        RectTransform* upRect = nullptr;
        const Canvas* upCanvas = nullptr;
    };
    const Links& links() const;
    mutable Links links_;
};

}  // namespace engine
