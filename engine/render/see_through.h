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

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class MeshData;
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
    struct Box {
        glm::vec3 min{std::numeric_limits<float>::max()};
        glm::vec3 max{std::numeric_limits<float>::lowest()};
        bool empty() const { return min.x > max.x; }
    };
    // One renderer of an occluder, with the world box of its mesh as last placed.
    struct Part {
        Ref<MeshRenderer> renderer;
        bool drawn = false;  // enabled, active and with a mesh, as of `Faded::drawnVersion`
        std::shared_ptr<const MeshData> mesh;  // held, so another mesh never takes its place
        std::uint64_t meshVersion = 0;
        glm::mat4 model{0.0f};
        Box box;
    };
    struct Faded {
        Ref<Object> occluder;
        std::vector<Part> parts;
        float opacity = 1.0f;
        bool hides = false;
        // The box round every drawn part, kept until one of them moves, changes its mesh
        // or is switched on or off (the world's structure changes).
        Box box;
        std::uint64_t drawnVersion = ~std::uint64_t(0);
    };
    const Faded* Find(const Object& occluder) const;
    void Gather();  // keeps one entry per listed occluder, in the listed order
    static const Box& BoxOf(Faded& f, std::uint64_t structureVersion);
    static bool Crosses(const Box& box, const glm::vec3& a, const glm::vec3& b);
    std::vector<Faded> faded_;
    std::vector<glm::vec3> sights_;  // this frame's points to keep in sight (kept, not freed)
};

}  // namespace engine
