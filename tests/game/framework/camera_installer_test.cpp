// The camera adapter: the kept horizontal view and its log lines.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "game/framework/camera_installer.h"
#include "game/framework/camera_lens_adapter.h"
#include "probes.h"

namespace camera_installer_test {

using Tessam::CameraInstaller;

// A lens with plain public fields, so a test can set the starting view and read back what the
// installer wrote.
class TestCamera : public engine::Component, public Tessam::ICameraLens {
public:
    bool orthographic = false;
    float fov = 60.0f;
    float size = 5.0f;
    bool Orthographic() const override { return orthographic; }
    float FieldOfView() const override { return fov; }
    void SetFieldOfView(float d) override { fov = d; }
    // In perspective mode the size is reported as 0, whatever the field holds.
    float OrthographicSize() const override { return orthographic ? size : 0.0f; }
    void SetOrthographicSize(float s) override { size = s; }
};

class Cameras : public probe::FrameworkTest {
protected:
    // The object is made inactive before the component is added, which holds back its start until
    // the caller has filled in the settings and activates it. The target of 1080 by 1920 gives an
    // aspect of 0.5625.
    CameraInstaller& Installer(bool scale, bool all, glm::ivec2 screen) {
        world->SetScreenSize(screen);
        engine::Object& o = world->CreateObject("Cameras");
        o.SetActive(false);
        auto& c = o.AddComponent<CameraInstaller>();
        c.scaleFOV = scale;
        c.allCameras = all;
        c.targetResolution = {1080.0f, 1920.0f};
        return c;
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& e : engine::Log::Entries()) out.push_back(e.message);
        return out;
    }
};

TEST_F(Cameras, TheHorizontalViewOfTheTargetAspectIsKept) {
    struct Case {
        float fov, target, current, expected;
    };
    const Case cases[] = {
        {60.0f, 0.5625f, 0.5625f, 60.0f},       // same shape: unchanged
        {60.0f, 0.5625f, 0.75f, 46.826f},       // wider screen: narrower vertical view
        {60.0f, 0.5625f, 0.4615385f, 70.264f},  // a tall phone: a wider vertical view
    };
    for (const Case& c : cases) {
        // The horizontal view follows from the vertical one: the tangent of half the angle times
        // the aspect. Dividing by 360 instead of 180 halves the angle while turning it into
        // radians. For 60 degrees at 0.5625 this gives about 36 degrees.
        float h = 2.0f * std::atan(std::tan(c.fov * 3.14159265f / 360.0f) * c.target);
        // The same horizontal view is turned back into a vertical one for the current screen. At
        // 0.75 the half-angle tangent is 0.3248 / 0.75 = 0.433, which gives 46.826 degrees.
        float kept = 2.0f * std::atan(std::tan(h / 2.0f) / c.current) * 180.0f / 3.14159265f;
        EXPECT_NEAR(CameraInstaller::ScaledFieldOfView(c.fov, c.target, c.current), kept, 1e-3f);
        // The written-out numbers check the test's own formula, so an error shared by it and the
        // installer would still show.
        EXPECT_NEAR(kept, c.expected, 1e-2f);
    }
}

TEST_F(Cameras, StartResizesEverySceneCameraOnceFromTheStoredValues) {
    auto& a = world->CreateObject("A").AddComponent<TestCamera>();
    auto& b = world->CreateObject("B").AddComponent<TestCamera>();
    b.orthographic = true;
    // The size equals the other camera's angle because the installer puts an orthographic size
    // through the same formula, so both end at one expected value.
    b.size = 60.0f;
    auto& installer = Installer(true, true, {720, 960});
    installer.object().SetActive(true);
    Frames(1);
    const float expected = CameraInstaller::ScaledFieldOfView(60.0f, 0.5625f, 0.75f);
    EXPECT_FLOAT_EQ(a.fov, expected);
    EXPECT_FLOAT_EQ(b.size, expected);
    // Scaling the new 46.826 again would narrow the view to about 36, so an unchanged result shows
    // that the stored 60 was used.
    installer.Resize();  // the stored values are used again, not the new ones
    EXPECT_FLOAT_EQ(a.fov, expected);
    // The whole log is compared: one line for the start and one for the explicit resize, not one
    // per camera.
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"Current screen size is 720x960. Aspect ratio is 0.75",
                                        "Current screen size is 720x960. Aspect ratio is 0.75"}));
    engine::Log::Clear();
    // The search at the start has already taken this camera, so adding it by hand is reported as a
    // repeat.
    installer.AddCamera(a, true);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Camera was already added"}));
}

TEST_F(Cameras, WithoutScalingNothingChangesAndResizeSaysSo) {
    auto& a = world->CreateObject("A").AddComponent<TestCamera>();
    auto& installer = Installer(false, true, {720, 960});
    installer.object().SetActive(true);
    Frames(1);
    installer.AddCamera(a, true);
    installer.Resize();
    EXPECT_FLOAT_EQ(a.fov, 60.0f);
    // A single line means that neither the start nor AddCamera logged anything while scaling is
    // off.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Resize is disabled in Installer's settings"}));
}

TEST_F(Cameras, TheClampAppliesToTheTargetAspect) {
    auto& a = world->CreateObject("A").AddComponent<TestCamera>();
    auto& installer = Installer(true, false, {540, 960});
    // With the scene search off, the camera has to be listed by hand before the installer starts.
    installer.cameras.push_back(engine::Ref<engine::Component>(a));
    installer.clampAspectRatio = true;
    installer.screenRatioClamp = {0.75f, 1.0f};
    installer.object().SetActive(true);
    Frames(1);
    // The target of 0.5625 is raised to the lower bound of 0.75, while the screen's 540 / 960 =
    // 0.5625 stays as it is. The view widens to about 75 degrees; without the clamp the two
    // aspects would be equal and it would stay at 60.
    EXPECT_FLOAT_EQ(a.fov, CameraInstaller::ScaledFieldOfView(60.0f, 0.75f, 0.5625f));
}

TEST_F(Cameras, TheAdapterResizesTheEngineCameraBesideIt) {
    engine::Object& o = world->CreateObject("Main Camera");
    auto& camera = o.AddComponent<engine::Camera>();
    camera.fieldOfView = 60.0f;
    // The installer works through the lens interface, and the adapter passes its writes on to the
    // camera on the same object.
    o.AddComponent<Tessam::CameraLensAdapter>();
    auto& installer = Installer(true, true, {720, 960});
    installer.object().SetActive(true);
    Frames(1);
    EXPECT_FLOAT_EQ(camera.fieldOfView, CameraInstaller::ScaledFieldOfView(60.0f, 0.5625f, 0.75f));
}

}  // namespace camera_installer_test
