/*
 * Scales camera lenses from the target aspect ratio to that of the screen. Start and AddCamera
 * record each lens with its unscaled value through Store, and Resize feeds those values to
 * ScaledFieldOfView and writes the results back. Since the records are the only source, a lens has
 * to be stored before a resize can reach it.
 */
#include "game/framework/camera_installer.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/number_text.h"

namespace Tessam {
namespace {

std::string FloatText(float v) {
    char buffer[32];
    auto result = engine::ToChars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

}  // namespace

float CameraInstaller::ScaledFieldOfView(float degrees, float targetAspect, float currentAspect) {
    // Goes from the vertical to the horizontal angle at the target aspect, then back at the
    // current one. For 60 degrees, target 0.5625 and current 0.5: tan 30 is 0.577, times 0.5625 is
    // 0.325, divided by 0.5 is 0.650, giving about 66 degrees. A narrower screen gets a taller
    // view.
    const float horizontal =
        2.0f * std::atan(std::tan(degrees * 0.017453292f * 0.5f) * targetAspect);
    return 2.0f * std::atan(std::tan(horizontal * 0.5f) / currentAspect) * 57.29578f;
}

void CameraInstaller::Start() {
    if (!scaleFOV) return;
    if (allCameras) {
        for (ICameraLens* lens : engine::FindObjectsOfType<ICameraLens>()) Store(*lens);
    } else {
        for (auto& c : cameras) {
            if (!c) continue;
            auto* lens = dynamic_cast<ICameraLens*>(c.get());
            // Thrown before Resize, so no camera has been altered yet.
            if (!lens)
                throw std::logic_error("CameraInstaller: \"" + c->object().name() +
                                       "\" is not a camera");
            Store(*lens);
        }
    }
    Resize();
}

void CameraInstaller::AddCamera(ICameraLens& camera, bool autoResize) {
    if (!scaleFOV) return;
    // The owner must still be alive to count as a duplicate, because a new camera may reuse the
    // address of a destroyed one.
    for (const Stored& s : fovDictionary)
        if (s.lens == &camera && s.owner) {
            engine::Log::Info("Camera was already added");
            return;
        }
    Store(camera);
    if (autoResize) Resize();
}

void CameraInstaller::Resize() {
    if (!scaleFOV) {
        engine::Log::Info("Resize is disabled in Installer's settings");
        return;
    }
    const glm::ivec2 screen = engine::World::Current().screenSize();
    const float current = static_cast<float>(screen.x) / static_cast<float>(screen.y);
    float target = targetResolution.x / targetResolution.y;
    // Limits the target aspect, not the screen's: 1080 by 1920 gives 0.5625, which a minimum of
    // 0.6 would raise to 0.6.
    if (clampAspectRatio) {
        if (target < screenRatioClamp.x)
            target = screenRatioClamp.x;
        else if (target > screenRatioClamp.y)
            target = screenRatioClamp.y;
    }
    engine::Log::Info("Current screen size is " + std::to_string(screen.x) + "x" +
                      std::to_string(screen.y) + ". Aspect ratio is " + FloatText(current));
    for (const Stored& s : fovDictionary) {
        if (!s.owner) continue;  // its camera is gone
        const float value = ScaledFieldOfView(s.value, target, current);
        if (s.lens->Orthographic())
            s.lens->SetOrthographicSize(value);
        else
            s.lens->SetFieldOfView(value);
    }
}

float CameraInstaller::Read(const ICameraLens& lens) {
    return lens.Orthographic() ? lens.OrthographicSize() : lens.FieldOfView();
}

// The lens is kept as a raw pointer, so the owner reference has to be tested before each use of
// it.
void CameraInstaller::Store(ICameraLens& lens) {
    auto* component = dynamic_cast<engine::Component*>(&lens);
    fovDictionary.push_back({engine::Ref<engine::Component>(component), &lens, Read(lens)});
}

}  // namespace Tessam
