#pragma once
// RenderScene: what there is to draw in a world, kept up to date by the components
// themselves (they join in OnEnable and leave in OnDisable), so that finding them costs
// nothing per frame and needs no GL. Headless runs have it too: Camera::main() uses it.

#include <cstddef>
#include <type_traits>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/facility.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class Text;
class World;

class RenderScene : public Facility {
public:
    explicit RenderScene(World&) { labelFreeAreas_.reserve(16); }

    // The world of a component's object, or null for a template's objects.
    static RenderScene* Of(const class Component& component);

    // Order of enabling; a leaving member is swapped with the last one, except cameras and
    // lights, which keep their order ("the first camera" is the first one enabled).
    template <class T>
    void Add(T* item) {
        List<T>().push_back(item);
    }
    template <class T>
    void Remove(T* item);

    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<MeshRenderer*>& meshRenderers() const { return meshRenderers_; }
    const std::vector<Text*>& texts() const { return texts_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particleSystems_; }

    // --- Areas kept clear of world labels -------------------------------------------------
    // Screen rectangles (pixels, origin top left: min x, min y, max x, max y) where no world
    // label shows, such as the bar of the interface across the top. The interface sets them
    // at each Draw, before the renderer draws; a label whose rectangle overlaps one is left
    // out, and one nearing it fades (see WorldLabelVisibility in text.h).
    void ClearLabelFreeAreas() { labelFreeAreas_.clear(); }
    void AddLabelFreeArea(const glm::vec4& screenRect) { labelFreeAreas_.push_back(screenRect); }
    const std::vector<glm::vec4>& labelFreeAreas() const { return labelFreeAreas_; }

private:
    template <class T>
    std::vector<T*>& List();

    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<Text*> texts_;
    std::vector<ParticleSystem*> particleSystems_;
    std::vector<glm::vec4> labelFreeAreas_;
};

template <class T>
std::vector<T*>& RenderScene::List() {
    if constexpr (std::is_same_v<T, Camera>)
        return cameras_;
    else if constexpr (std::is_same_v<T, Light>)
        return lights_;
    else if constexpr (std::is_same_v<T, MeshRenderer>)
        return meshRenderers_;
    else if constexpr (std::is_same_v<T, Text>)
        return texts_;
    else
        return particleSystems_;
}

template <class T>
void RenderScene::Remove(T* item) {
    auto& list = List<T>();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] != item) continue;
        if constexpr (std::is_same_v<T, Camera> || std::is_same_v<T, Light>) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            list[i] = list.back();
            list.pop_back();
        }
        return;
    }
}

}  // namespace engine
