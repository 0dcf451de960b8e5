#pragma once
// GridLayoutGroup: places the active children of its RectTransform in rows of a fixed
// number of columns, left to right and top to bottom, starting at the top left corner
// inside the padding. Each child gets the cell's size and is anchored to the top left.
// The event system lays grids out every frame before hit tests and drawing; which children
// hold a RectTransform is looked up again only when the world's hierarchy changed.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"

namespace engine {

class RectTransform;

class GridLayoutGroup : public Component {
public:
    glm::vec2 cellSize{100.0f};  ///< [canvas units] > 0
    glm::vec2 spacing{0.0f};     ///< [canvas units] between cells
    int constraintCount = 1;     ///< columns; values below 1 count as 1
    glm::vec4 padding{0.0f};     ///< [canvas units] left, right, top, bottom

    // Places the children now.
    void SetLayout();
    // The anchored position (pivot at the cell's top left corner plus pivot) of cell `index`.
    glm::vec2 CellPosition(int index, glm::vec2 childPivot) const;

    void OnEnable() override;
    void OnDisable() override;

    template <class B>
    static void Describe(B& type) {
        type.Field("cellSize", &GridLayoutGroup::cellSize);
        type.Field("spacing", &GridLayoutGroup::spacing);
        type.Field("constraintCount", &GridLayoutGroup::constraintCount);
        type.Field("padding", &GridLayoutGroup::padding);
    }

private:
    std::vector<RectTransform*> cells_;  // the children's, in order, active or not
    std::uint64_t cellsVersion_ = ~std::uint64_t(0);
};

}  // namespace engine
