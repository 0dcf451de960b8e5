#pragma once
// Tween: a value moved from where it is to where it should be over a duration, with an
// ease. Made through the named creators and shaped by chained setters:
//
//   Tween::Move(coin.transform(), target, 0.65f).SetEase(Ease::OutQuad).OnComplete([&] { ... });
//   Tween::AnchorPos(icon, barPosition, 0.4f);
//   Tween::Kill(effector.transform(), true);   // every tween of it, finished at its end
//
// A tween starts in the frame it is made (after Update, with the tweens and animation) and
// reads its start value when it starts (after its delay). Its target is held by a Ref: a
// tween whose target is destroyed ends quietly, without its completion. Callbacks are stored
// in the tween itself (a lambda of up to 64 bytes of captures allocates nothing); running
// tweens do not allocate.
//
// The default ease is out-quad. Rotations go the short way by default (as a quaternion);
// RotateMode::Beyond360 turns through the Euler angles as written, so 720° about y turns
// twice.

#include <cstdint>
#include <type_traits>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/color.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_callback.h"

namespace engine {

class Component;
class Object;
class RectTransform;
class Tracked;
class Transform;
class TweenSystem;

enum class LoopType { Restart, Yoyo };
enum class RotateMode { Fast, Beyond360 };

class Tween {
public:
    Tween() = default;

    // --- Transforms (the target is the transform's object) -----------------------------
    static Tween Move(Transform& target, glm::vec3 position, float duration);       // world
    static Tween LocalMove(Transform& target, glm::vec3 position, float duration);  // local
    static Tween MoveY(Transform& target, float height, float duration);            // world y
    static Tween Scale(Transform& target, glm::vec3 scale, float duration);         // local
    static Tween Scale(Transform& target, float scale, float duration);
    static Tween Rotate(Transform& target, glm::vec3 eulerDegrees, float duration,
                        RotateMode mode = RotateMode::Fast);  // world
    static Tween LocalRotate(Transform& target, glm::vec3 eulerDegrees, float duration,
                             RotateMode mode = RotateMode::Fast);

    // --- User interface -------------------------------------------------------------------
    static Tween AnchorPos(RectTransform& target, glm::vec2 anchoredPosition, float duration);
    // To a point in screen pixels (top left origin), such as another element's position.
    static Tween UiMove(RectTransform& target, glm::vec2 screenPoint, float duration);
    // The alpha of anything with a `Color color` (images, text labels).
    template <class T>
    requires(std::is_base_of_v<Component, T>&& std::is_same_v<
             std::remove_cvref_t<decltype(std::declval<T&>().color)>, Color>) static Tween
        Fade(T& target, float alpha, float duration) {
        return Fade(static_cast<Component&>(target), alpha, duration,
                    [](Component& c) -> Color* { return &static_cast<T&>(c).color; });
    }

    // --- Values ---------------------------------------------------------------------------
    // `onValue` gets the eased value every frame, and the end value last.
    static Tween Value(float from, float to, float duration, TweenCallback<void(float)> onValue);

    // --- Killing ----------------------------------------------------------------------------
    // Ends every tween of the target (for an object: also those of its components). With
    // `complete`, each first jumps to its end value and runs its completion. Returns how
    // many ended.
    static int Kill(Transform& target, bool complete = false);
    static int Kill(Object& target, bool complete = false);
    static int Kill(Component& target, bool complete = false);

    // --- Shaping (chainable) ----------------------------------------------------------------
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // `count` plays in all (-1: for ever).
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    Tween& OnComplete(TweenCallback<void()> callback);
    Tween& OnUpdate(TweenCallback<void()> callback);
    // Ties a value tween to a scene item: it ends quietly when the item is destroyed, and
    // killing the item kills it.
    Tween& SetTarget(Object& target);
    Tween& SetTarget(Component& target);

    // Ends this tween (see the static Kill). Does nothing when it has ended.
    void Kill(bool complete = false);
    bool IsActive() const;
    float elapsed() const;  ///< [s] since it started, delay excluded; 0 when ended

private:
    friend class TweenSystem;
    using ColorOf = Color* (*)(Component&);
    static Tween Fade(Component& target, float alpha, float duration, ColorOf colorOf);

    Tween(TweenSystem* system, std::uint32_t index, std::uint32_t generation)
        : system_(system), index_(index), generation_(generation) {}

    TweenSystem* system_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
