/*
 * Turns anchors, pivot, size and scale into rectangles by climbing from an element to its canvas,
 * then placing each level inside the one above on the way back. Size, hit tests and screen
 * conversions all start from Resolve and pay for that climb. Only the links upward are kept, tied
 * to the hierarchy version.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"

namespace engine {

RectTransform::Layout RectTransform::OfCanvas(const Canvas& canvas) {
    Layout out;
    out.rect = canvas.rect();
    out.canvas = &canvas;
    return out;
}

const RectTransform::Links& RectTransform::links() const {
    const World* world = object().world();
    if (world && links_.version == world->hierarchyVersion()) return links_;
    // Components and parents stay as they are, and alive, while the version stands.
    links_ = {};
    if (world) links_.version = world->hierarchyVersion();
    if ((links_.own = object().GetComponent<Canvas>())) return links_;
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        // The rectangle is asked for first, so a canvas that also holds one is reached through
        // upRect, and its own links then give the canvas layout.
        if ((links_.upRect = t->object().GetComponent<RectTransform>())) break;
        if ((links_.upCanvas = t->object().GetComponent<Canvas>())) break;
    }
    return links_;
}

RectTransform::Layout RectTransform::Resolve() const {
    const Links& l = links();
    if (l.own) return OfCanvas(*l.own);
    if (l.upRect) return PlaceIn(l.upRect->Resolve());
    if (l.upCanvas) return PlaceIn(OfCanvas(*l.upCanvas));
    return Layout{};  // outside any canvas: a zero rectangle
}

RectTransform::Layout RectTransform::ResolveIn(const Layout& parent) const {
    if (const Canvas* own = links().own) return OfCanvas(*own);
    return PlaceIn(parent);
}

// On one axis, a parent from 0 to 200, anchors 0 and 1, sizeDelta -20, anchoredPosition 0 and a
// centred pivot give size 180 and a rectangle from 10 to 190.
RectTransform::Layout RectTransform::PlaceIn(const Layout& parent) const {
    const UiRect& p = parent.rect;
    const glm::vec2 a0 = p.min + anchorMin * p.size();
    const glm::vec2 a1 = p.min + anchorMax * p.size();
    const glm::vec2 size = (a1 - a0) + sizeDelta;
    Layout out;
    out.canvas = parent.canvas;
    out.parentFrame = parent.frame;
    out.reference = a0 + (a1 - a0) * pivot;
    const glm::vec2 pivotAt = out.reference + anchoredPosition;
    out.rect.min = pivotAt - size * pivot;
    out.rect.max = out.rect.min + size;
    const glm::vec2 scale(transform().localScale());
    // The offset holds the pivot still: at 50 with scale 2 it is -50, and 50 * 2 - 50 is 50 again.
    const UiMap aboutPivot{scale, pivotAt - pivotAt * scale};
    out.frame = parent.frame.Then(aboutPivot);
    return out;
}

Canvas* RectTransform::canvas() const {
    return const_cast<Canvas*>(Resolve().canvas);
}

RectTransform* RectTransform::parentRect() const {
    return links().upRect;
}

glm::vec2 RectTransform::size() const {
    return Resolve().rect.size();
}

UiRect RectTransform::CanvasRect() const {
    return Resolve().CanvasRect();
}

UiRect RectTransform::ScreenRect() const {
    const Layout l = Resolve();
    if (!l.canvas) return {};
    const UiRect c = l.CanvasRect();
    // Screen y runs down, so the canvas minimum has the larger y; the corners swap y to keep min
    // at the top left.
    const glm::vec2 a = l.canvas->CanvasToScreen(c.min), b = l.canvas->CanvasToScreen(c.max);
    return {glm::vec2(a.x, b.y), glm::vec2(b.x, a.y)};
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
    return ScreenRect().Contains(screenPoint);
}

glm::vec2 RectTransform::position() const {
    const Layout l = Resolve();
    if (!l.canvas) return glm::vec2(0.0f);
    return l.canvas->CanvasToScreen(l.parentFrame.Apply(l.reference + anchoredPosition));
}

// The inverse of position(). Without a canvas it returns the current value, so SetPosition moves
// nothing.
glm::vec2 RectTransform::AnchoredPositionFor(glm::vec2 screenPoint) const {
    const Layout l = Resolve();
    if (!l.canvas) return anchoredPosition;
    return l.parentFrame.Invert(l.canvas->ScreenToCanvas(screenPoint)) - l.reference;
}

void RectTransform::SetPosition(glm::vec2 screenPoint) {
    anchoredPosition = AnchoredPositionFor(screenPoint);
}

glm::vec2 RectTransform::ScreenToLocalPoint(glm::vec2 screenPoint) const {
    const Layout l = Resolve();
    if (!l.canvas) return glm::vec2(0.0f);
    // Inverting the element's own frame also undoes its scale, so the result is in the same units
    // as size().
    return l.frame.Invert(l.canvas->ScreenToCanvas(screenPoint)) - (l.reference + anchoredPosition);
}

}  // namespace engine
