/*
 * Holds the state of one on/off row; a click goes through Flip, which shows the new state before
 * it tells onChanged.
 */
#include "game/settings/setting_toggle.h"

#include "engine/core/object.h"
#include "engine/ui/button.h"

void SettingToggle::Awake() {
    if (engine::Button* button = GetComponent<engine::Button>())
        button->onClick.AddListener([this] { Flip(); });
    SetOn(on_);
}

void SettingToggle::SetOn(bool on) {
    on_ = on;
    if (Switch) Switch->color = on ? OnColor : OffColor;
    if (State) State->text = on ? "ON" : "OFF";
}

void SettingToggle::Flip() {
    SetOn(!on_);
    // The listener may call SetOn on this toggle, as SettingsPanel does through Show; SetOn calls
    // no listener, so there is no loop.
    if (onChanged) onChanged(on_);
}
