#pragma once
// SeeThrough: on the camera's object, fades what stands between the camera and what must
// stay in sight (a house before the player), and brings it back when it no longer does.
//
// Its owner says every frame what must stay in sight (`targets`, objects standing on the
// ground) and what may hide them (`occluders`, each an object whose mesh renderers and
// those of its children fade together). Every LateUpdate, after the camera has followed
// its target, an occluder whose box (round all of its renderers) crosses the line from the
// camera to a target's middle or head fades towards `fadedOpacity`, the others back to 1,
// each over `fadeSeconds`: a smooth change, never a jump.
//
// Content: {"type": "SeeThrough", "fadedOpacity": 0.3}

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class MeshRenderer;

class SeeThrough : public Component {
public:
    float fadedOpacity = 0.3f;   ///< [0..1] how much of an occluder still shows
    float fadeSeconds = 0.2f;    ///< [s] >= 0, from opaque to faded or back
    float targetHeight = 1.8f;   ///< [m] from a target's feet to its head
    std::vector<Ref<Object>> targets;    ///< filled by the owner
    std::vector<Ref<Object>> occluders;  ///< filled by the owner

    // Whether `occluder` stands in the way now (it is fading out or faded).
    bool Hides(const Object& occluder) const;
    // [0..1] the opacity `occluder`'s renderers are drawn with; 1 for one not listed.
    float OpacityOf(const Object& occluder) const;

    void LateUpdate() override;
    void OnDisable() override;  // everything it faded shows in full again

    template <class B>
    static void Describe(B& type) {
        type.Field("fadedOpacity", &SeeThrough::fadedOpacity);
        type.Field("fadeSeconds", &SeeThrough::fadeSeconds);
        type.Field("targetHeight", &SeeThrough::targetHeight);
        type.CallbackOrder(100);  // after the camera moved (CameraFollow)
    }

private:
    struct Faded {
        Ref<Object> occluder;
        std::vector<Ref<MeshRenderer>> renderers;
        float opacity = 1.0f;
        bool hides = false;
    };
    const Faded* Find(const Object& occluder) const;
    void Gather();  // keeps one entry per listed occluder, in the listed order
    std::vector<Faded> faded_;
    std::vector<glm::vec3> sights_;  // this frame's points to keep in sight (kept, not freed)
};

}  // namespace engine
