#pragma once
// Billboard: keeps its object turned the way the main camera looks, so it stays parallel
// to the screen (it does not aim at the camera's position). The main camera is the first
// active object tagged "MainCamera", taken at start when none was given.

#include "engine/core/object.h"

class Billboard : public engine::Component {
public:
    void Start() override;
    void LateUpdate() override;

    // The camera followed; set in code, or found at start.
    engine::Object* Camera() const { return camera.get(); }
    void SetCamera(engine::Object* cameraObject) { camera = cameraObject; }

private:
    engine::Ref<engine::Object> camera;
};
