/*
 * Writes the anchors, size and anchored position of a grid's children, which then resolve like
 * other rectangles. Enabling a grid registers it with the world's event system and lays it out at
 * once. Disabling unregisters it and leaves the children where they were last put.
 */
#include "engine/ui/grid_layout_group.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// With 3 columns, 100 by 100 cells, spacing 10, no padding and a centred pivot, index 4 is column
// 1, row 1 and gives (160, -160).
glm::vec2 GridLayoutGroup::CellPosition(int index, glm::vec2 childPivot) const {
    const int columns = constraintCount < 1 ? 1 : constraintCount;
    const int column = index % columns, row = index / columns;
    const float left = padding.x + static_cast<float>(column) * (cellSize.x + spacing.x);
    const float top = padding.z + static_cast<float>(row) * (cellSize.y + spacing.y);
    // Anchored to the parent's top left corner: x grows right, y grows up (so rows go down).
    return {left + cellSize.x * childPivot.x, -(top + cellSize.y * (1.0f - childPivot.y))};
}

void GridLayoutGroup::SetLayout() {
    const World* world = object().world();
    if (!world || cellsVersion_ != world->hierarchyVersion()) {
        // Children and their components stay as they are, and alive, while it stands.
        cells_.clear();
        for (Transform* child : transform().children())
            if (auto* rt = child->object().GetComponent<RectTransform>()) cells_.push_back(rt);
        cellsVersion_ = world ? world->hierarchyVersion() : ~std::uint64_t(0);
    }
    int index = 0;
    for (RectTransform* rt : cells_) {
        // Inactive children stay in the list but take no index, so the later ones close the gap.
        if (!rt->object().activeSelf()) continue;
        rt->anchorMin = rt->anchorMax = glm::vec2(0.0f, 1.0f);
        rt->sizeDelta = cellSize;
        rt->anchoredPosition = CellPosition(index++, rt->pivot);
    }
}

void GridLayoutGroup::OnEnable() {
    if (World* w = object().world()) w->facility<EventSystem>().Register(*this);
    SetLayout();
}

void GridLayoutGroup::OnDisable() {
    if (World* w = object().world())
        if (auto* events = w->findFacility<EventSystem>()) events->Unregister(*this);
}

}  // namespace engine
