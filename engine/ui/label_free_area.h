#pragma once
// LabelFreeArea: marks an element of the interface as an area no world label shows in
// (prices over tiles, the ship's price), such as the bars across the top of the play
// screen. While it is enabled on an active element, the event system hands the element's
// screen rectangle to the renderer at every Draw, and a world label whose rectangle overlaps
// it is not drawn there, so a far price near the top of the view never shows through the bar.
//
// Content: {"type": "LabelFreeArea"} on an element with a RectTransform.

#include "engine/core/component.h"

namespace engine {

class LabelFreeArea : public Component {
public:
    template <class B>
    static void Describe(B&) {}
};

}  // namespace engine
