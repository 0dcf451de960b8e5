/*
 * Opens and closes a screen by switching its `screen` object and the listed elements, without
 * touching the component's own object; with `screen` unset, only the lists apply.
 */
#include "game/framework/ui_screen.h"

#include <stdexcept>

namespace Tessam {

void UIScreen::Awake() {
    if (!getScreenFromChild) return;
    if (transform().childCount() == 0)
        throw std::logic_error("UIScreen \"" + object().name() +
                               "\" takes its screen from its first child but has none");
    screen = &transform().GetChild(0)->object();
}

void UIScreen::Open() {
    for (auto& e : elementsToHideOnOpen)
        if (e) e->SetActive(false);
    if (screen) screen->SetActive(true);
}

void UIScreen::Close() {
    for (auto& e : elementsToShowOnHide)
        if (e) e->SetActive(true);
    if (screen) screen->SetActive(false);
}

// Reads the object's own flag, so a screen under an inactive parent can still count as open.
bool UIScreen::IsOpen() const {
    return screen && screen->activeSelf();
}

}  // namespace Tessam
