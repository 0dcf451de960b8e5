/*
 * Registers the interface's component types and the names of the image enums under the strings
 * that content uses. A new component type in this group needs its own line here, with a Describe
 * that binds its fields.
 */
#include "engine/ui/register_ui_types.h"

#include "engine/core/object.h"
#include "engine/core/type_builder.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/floating_joystick.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label_free_area.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void RegisterUiTypes() {
    // Canvas stands for the whole group: once it is registered, a repeated call returns here and
    // registers nothing twice.
    if (Types::Find("Canvas")) return;
    EnumNames<ImageType>::Set({{ImageType::Simple, "Simple"}, {ImageType::Filled, "Filled"}});
    EnumNames<FillMethod>::Set({{FillMethod::Horizontal, "Horizontal"},
                                {FillMethod::Vertical, "Vertical"},
                                {FillMethod::Radial360, "Radial360"}});
    Types::Register<Canvas>("Canvas");
    Types::Register<RectTransform>("RectTransform");
    Types::Register<Image>("Image");
    Types::Register<Button>("Button");
    Types::Register<GridLayoutGroup>("GridLayoutGroup");
    Types::Register<FloatingJoystick>("FloatingJoystick");
    Types::Register<LabelFreeArea>("LabelFreeArea");
}

}  // namespace engine
