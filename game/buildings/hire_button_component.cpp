/*
 * Turns a click on the hire button into a request the hiring system answers.
 */
#include "game/buildings/hire_button_component.h"

#include "game/model/game_signals.h"

void HireButtonComponent::Start() {
    if (!button) return;
    button->onClick.AddListener(
        [this] { engine::Signals::Get<OnHiringButtonClick>().Dispatch(Type, BType, true); });
}
