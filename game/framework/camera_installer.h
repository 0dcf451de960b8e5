#pragma once
// CameraInstaller: keeps the horizontal view that the cameras have at the target
// resolution on any screen shape (callback order 10).
//
// At first activation, with scaleFOV set, it stores each camera's field of view (its
// orthographic size for an orthographic camera) and resizes. The stored values never
// change, so resizing again for the same screen gives the same result.

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/world.h"
#include "game/framework/camera_lens.h"

namespace Tessam {

class CameraInstaller : public engine::Component {
public:
    bool scaleFOV = false;
    bool allCameras = false;        ///< every camera of the scene instead of `cameras`
    bool clampAspectRatio = false;  ///< clamp the target aspect into screenRatioClamp
    std::vector<engine::Ref<engine::Component>> cameras;  ///< components that are camera lenses
    glm::vec2 targetResolution{1080.0f, 1920.0f};         ///< [px] width, height
    glm::vec2 screenRatioClamp{0.0f, 10.0f};              ///< minimum, maximum width / height

    // Adds a camera (nothing without scaleFOV); "Camera was already added" when it is.
    void AddCamera(ICameraLens& camera, bool autoResize);
    void Resize();

    // The field of view that keeps, at `currentAspect`, the horizontal view that `degrees`
    // gives at `targetAspect` (single precision).
    static float ScaledFieldOfView(float degrees, float targetAspect, float currentAspect);

    void Start() override;

    template <class B>
    static void Describe(B& type) {
        type.Field("scaleFOV", &CameraInstaller::scaleFOV);
        type.Field("allCameras", &CameraInstaller::allCameras);
        type.Field("clampAspectRatio", &CameraInstaller::clampAspectRatio);
        type.Field("cameras", &CameraInstaller::cameras);
        type.Field("targetResolution", &CameraInstaller::targetResolution);
        type.Field("screenRatioClamp", &CameraInstaller::screenRatioClamp);
        type.CallbackOrder(10);
    }

private:
    struct Stored {
        engine::Ref<engine::Component> owner;
        ICameraLens* lens;
        float value;  ///< field of view [degrees], or orthographic size
    };
    static float Read(const ICameraLens& lens);
    void Store(ICameraLens& lens);

    std::vector<Stored> fovDictionary;
};

}  // namespace Tessam
