#include "engine/render/register_render_types.h"

#include "engine/core/object.h"
#include "engine/core/type_builder.h"
#include "engine/render/text.h"

namespace engine {

void RegisterRenderTypes() {
    EnumNames<TextAlignment>::Set({{TextAlignment::Left, "Left"},
                                   {TextAlignment::Center, "Center"},
                                   {TextAlignment::Right, "Right"}});
    Types::Register<Text>("Text");
}

}  // namespace engine
