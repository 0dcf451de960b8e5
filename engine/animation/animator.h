#pragma once
// Animator: plays named states of an object, each a clip of its child parts' local
// transforms.
//
// `Play(name)` switches to a state and cross-fades from the pose the parts are in over
// `crossFade` seconds; playing the state already playing changes nothing (it does not
// restart). A looping clip wraps; a clip that does not loop holds its last pose. Clip events
// call OnMessage(handler, argument) on the components of the animated object once each time
// the playhead passes their time (once per loop); an event that no component handles is
// reported once per clip. Animators advance after Update, with the tweens.
//
// The parts are found by path when the animator wakes; a path that names no child is an
// error in the log, and that track is skipped.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/animation/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class Object;
class Transform;

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float speed = 1.0f;  ///< playback rate, >= 0

    template <class B>
    static void Describe(B& type) {
        type.Field("name", &AnimatorState::name);
        type.Field("clip", &AnimatorState::clip);
        type.Field("speed", &AnimatorState::speed);
    }
};

class Animator : public Component {
public:
    std::vector<AnimatorState> states;
    std::string defaultState;  ///< played when it first wakes; "" plays nothing
    float crossFade = 0.1f;    ///< [s] >= 0, blend time into a new state
    float speed = 1.0f;        ///< multiplies every state's speed

    // Switches to the named state unless it is already playing. An unknown name is a warning
    // (once in a row) and changes nothing.
    void Play(std::string_view state);
    bool HasState(std::string_view state) const;
    // The state playing, "" before the first Play.
    const std::string& currentState() const;
    bool IsPlaying(std::string_view state) const { return currentState() == state; }
    float stateTime() const { return time_; }  ///< [s] into the current loop

    // Moves the playhead by `seconds` of game time and poses the parts. With `samples`,
    // clips are sampled through it (the animation system shares one among its animators).
    void Advance(float seconds, ClipSampleCache* samples = nullptr);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class B>
    static void Describe(B& type) {
        type.Field("states", &Animator::states);
        type.Field("defaultState", &Animator::defaultState);
        type.Field("crossFade", &Animator::crossFade);
        type.Field("speed", &Animator::speed);
    }

private:
    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
    };
    struct Bound {
        const AnimationClip* clip = nullptr;  // what the parts were found for
        std::vector<Ref<Object>> parts;       // one per track; null when the path names nothing
        std::vector<Pose> fadeFrom;           // the parts' pose when the state began
        // The parts' transforms, taken from `parts` at the world's structure version
        // `takenAt`: no object is freed without that version changing.
        std::vector<Transform*> transforms;
        std::uint64_t takenAt = kNotTaken;
    };
    static constexpr std::uint64_t kNotTaken = ~std::uint64_t{0};

    // Finds the parts of every state whose clip is new (states may be set after Awake).
    void Bind();
    // The parts of state `index`, found again when its clip changed.
    Bound& BindState(std::size_t index) {
        if (bound_.size() == states.size()) {
            Bound& b = bound_[index];
            const AnimationClip* clip = states[index].clip.get();
            if (clip && b.clip == clip) return b;
        }
        return Rebind(index);
    }
    Bound& Rebind(std::size_t index);
    void FireEvents(const AnimationClip& clip, float from, float to, std::uint64_t serial);
    void PoseParts(Bound& bound, float fadeWeight, ClipSampleCache* samples);
    // The transforms of the bound parts, null where a part is missing or gone.
    const std::vector<Transform*>& PartTransforms(Bound& b);

    std::vector<Bound> bound_;
    int current_ = -1;
    float time_ = 0.0f;
    bool justStarted_ = false;
    float fadeElapsed_ = 0.0f;
    float fadeDuration_ = 0.0f;
    std::uint64_t playSerial_ = 0;
    std::string lastMissing_;
};

}  // namespace engine
