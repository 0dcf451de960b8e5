/*
 * Gives the text alignments their content names, then registers the render components under the
 * type names that content writes.
 */
#include "engine/render/register_render_types.h"

#include "engine/core/object.h"
#include "engine/core/type_builder.h"
#include "engine/render/camera.h"
#include "engine/render/camera_follow.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/see_through.h"
#include "engine/render/text.h"

namespace engine {

void RegisterRenderTypes() {
    // Set first, so the names already exist when Text, the type that holds an alignment, is
    // registered below.
    EnumNames<TextAlignment>::Set({{TextAlignment::Left, "Left"},
                                   {TextAlignment::Center, "Center"},
                                   {TextAlignment::Right, "Right"}});
    Types::Register<Text>("Text");
    Types::Register<Camera>("Camera");
    Types::Register<Light>("Light");
    Types::Register<MeshRenderer>("MeshRenderer");
    Types::Register<ParticleSystem>("ParticleSystem");
    Types::Register<CameraFollow>("CameraFollow");
    Types::Register<SeeThrough>("SeeThrough");
}

}  // namespace engine
