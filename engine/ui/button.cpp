#include "engine/ui/button.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

void ClickEvent::AddListener(std::function<void()> listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

void ClickEvent::RemoveAllListeners() {
    listeners_.clear();
}

void ClickEvent::Invoke() const {
    // A copy, so a listener that changes the list (or destroys the button) is safe.
    const auto listeners = listeners_;
    for (const auto& l : listeners) l();
}

Color Button::tint() const {
    if (!interactable) return disabledColor;
    if (pressed_) return pressedColor;
    return Color{};
}

void Button::Click() {
    if (!interactable) return;
    World::Guard(*this, "onClick", [&] { onClick.Invoke(); });
}

}  // namespace engine
