// CameraFollow: the view follows its target and leads a walk, without jerks.

#include "engine/render/camera_follow.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/register_render_types.h"

namespace engine {
namespace camera_follow_test {

constexpr float kFrame = 1.0f / 60.0f;

class Follow : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        world.MakeCurrent();
        walker = &world.CreateObject("Walker");
        follow = &world.CreateObject("Camera").AddComponent<CameraFollow>();
        follow->target = Ref<Object>(walker);
        follow->offset = {0, 19, -11};
        follow->lookAtTarget = false;
        follow->lead = 0.45f;
        follow->maxLead = 2.2f;
        world.Frame(kFrame);
    }
    // Walks the target by `velocity` [m/s] for `seconds`; the camera's speed each frame.
    std::vector<glm::vec3> Walk(glm::vec3 velocity, float seconds) {
        std::vector<glm::vec3> speeds;
        for (int f = 0; f < static_cast<int>(seconds / kFrame + 0.5f); ++f) {
            const glm::vec3 before = camera();
            walker->transform().SetPosition(walker->transform().position() + velocity * kFrame);
            world.Frame(kFrame);
            speeds.push_back((camera() - before) / kFrame);
        }
        return speeds;
    }
    glm::vec3 camera() const { return follow->transform().position(); }
    glm::vec3 ahead() const { return camera() - follow->offset - walker->transform().position(); }

    World world;
    Object* walker = nullptr;
    CameraFollow* follow = nullptr;
};

// Walking at full speed (5 m/s) down the screen, sideways and up: after a second and a half
// the view is well ahead of him in the walking direction, as far as the lead allows (less
// what the smoothing lags: without a lead the view is 0.75 m behind him).
TEST_F(Follow, TheViewRunsAheadOfAWalkInItsDirection) {
    for (const glm::vec3 direction : {glm::vec3(0, 0, -1), glm::vec3(1, 0, 0),
                                      glm::vec3(-0.6f, 0, 0.8f)}) {
        Walk(direction * 5.0f, 1.5f);
        EXPECT_GT(glm::dot(ahead(), direction), 1.2f) << direction.x << "," << direction.z;
        EXPECT_LE(glm::length(ahead()), 2.2f + 0.2f);
        EXPECT_NEAR(ahead().y, 0.0f, 1e-4f) << "along the ground";
    }
}

// Releasing the joystick or turning round changes the camera's speed as gradually with the
// lead as without it: the lead adds no jerk.
TEST_F(Follow, StoppingAndTurningMoveTheViewWithoutAJerk) {
    const auto worstChange = [&] {
        std::vector<glm::vec3> speeds;
        for (const glm::vec3 walk : {glm::vec3(0, 0, -5), glm::vec3(0), glm::vec3(5, 0, 0),
                                     glm::vec3(-5, 0, 0), glm::vec3(0)})
            for (const glm::vec3& v : Walk(walk, 1.5f)) speeds.push_back(v);
        float worst = 0.0f;
        for (std::size_t i = 1; i < speeds.size(); ++i)
            worst = std::max(worst, glm::length(speeds[i] - speeds[i - 1]));
        return worst;
    };
    Walk({0, 0, 0}, 1.0f);
    const float leading = worstChange();
    Walk({0, 0, 0}, 6.0f);
    EXPECT_LT(glm::length(ahead()), 0.05f) << "at a stand the view comes back to him";
    follow->lead = 0.0f;
    const float plain = worstChange();
    EXPECT_LT(leading, plain * 1.1f) << "[m/s a frame] plain following: " << plain;
}

TEST_F(Follow, AJumpOfTheTargetTakesNoLead) {
    Walk({5, 0, 0}, 1.0f);
    walker->transform().SetPosition({-40, 0, 30});  // sent back to the main house
    world.Frame(kFrame);
    EXPECT_LT(glm::length(follow->currentLead()), 0.01f);
    follow->SnapToTarget();
    EXPECT_LT(glm::distance(camera(), glm::vec3(-40, 19, 19)), 1e-4f);
}

}  // namespace camera_follow_test
}  // namespace engine
