#pragma once
// CameraLensAdapter: lets the camera adapter (CameraInstaller) adjust the engine camera on
// the same object. Put it beside an engine::Camera.

#include "engine/render/camera.h"
#include "game/framework/camera_lens.h"

namespace Tessam {

class CameraLensAdapter : public engine::Component, public ICameraLens {
public:
    bool Orthographic() const override { return Camera().orthographic; }
    float FieldOfView() const override { return Camera().fieldOfView; }
    void SetFieldOfView(float degrees) override { Camera().fieldOfView = degrees; }
    float OrthographicSize() const override { return Camera().orthographicSize; }
    void SetOrthographicSize(float size) override { Camera().orthographicSize = size; }

private:
    // std::out_of_range when the object has no camera: the adapter is useless without one.
    engine::Camera& Camera() const {
        if (auto* c = GetComponent<engine::Camera>()) return *c;
        throw std::out_of_range("CameraLensAdapter: \"" + object().name() + "\" has no Camera");
    }
};

}  // namespace Tessam
