#pragma once
// Button: a press and a release on it (while it is the topmost thing under the pointer)
// clicks it. The Image on the same object is drawn with the pressed tint while it is held.

#include <functional>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {

// Listeners of a click, called in the order they were added. A listener may add or
// remove listeners; the change applies from the next click.
class ClickEvent {
public:
    void AddListener(std::function<void()> listener);
    void RemoveAllListeners();
    std::size_t listenerCount() const { return listeners_.size(); }
    void Invoke() const;

private:
    std::vector<std::function<void()>> listeners_;
};

class Button : public Component {
public:
    bool interactable = true;  ///< false: never clicks, drawn with `disabledColor`
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};   ///< tint while held
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};  ///< tint while not interactable
    ClickEvent onClick;

    bool isPressed() const { return pressed_; }
    // The tint its image is drawn with now.
    Color tint() const;
    // What a click does: the listeners, each guarded (an exception is logged).
    void Click();

    void OnDisable() override { pressed_ = false; }

    template <class B>
    static void Describe(B& type) {
        type.Field("interactable", &Button::interactable);
        type.Field("pressedColor", &Button::pressedColor);
        type.Field("disabledColor", &Button::disabledColor);
    }

private:
    friend class EventSystem;
    bool pressed_ = false;
};

}  // namespace engine
