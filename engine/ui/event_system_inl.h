/*
 * Walks the interface depth first, so a parent is visited before its children and siblings in
 * child order, canvas by canvas in the order of canvases_. Each layout is handed down the
 * recursion, so no element climbs its parent chain again. One visitor object is passed by
 * reference throughout and can keep state.
 */
#pragma once
// Template members of EventSystem.

#include "engine/core/object.h"
#include "engine/ui/canvas.h"

namespace engine {

template <class Visit>
void EventSystem::Walk(Visit&& visit) const {
    for (const Canvas* canvas : canvases_) {
        if (!canvas || !canvas->isActiveAndEnabled()) continue;
        const RectTransform::Layout root = RectTransform::OfCanvas(*canvas);
        Object& o = canvas->object();
        visit(o, root, *canvas);
        for (Transform* child : o.transform().children())
            WalkObject(child->object(), root, *canvas, visit);
    }
}

template <class Visit>
void EventSystem::WalkObject(Object& object, const RectTransform::Layout& parent,
                             const Canvas& canvas, Visit& visit) const {
    // Checking activeSelf is enough, because an inactive parent ends the descent before its
    // children are reached.
    if (!object.activeSelf() || object.destroyPending()) return;
    if (object.GetComponent<Canvas>()) return;  // a nested canvas is walked on its own
    const RectTransform* rt = object.GetComponent<RectTransform>();
    const RectTransform::Layout layout = rt ? rt->ResolveIn(parent) : parent;
    visit(object, layout, canvas);
    for (Transform* child : object.transform().children())
        WalkObject(child->object(), layout, canvas, visit);
}

}  // namespace engine
