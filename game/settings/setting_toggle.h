#pragma once
// SettingToggle: one on/off row of the settings panel: a button (on this object) whose
// switch (an image) and state label show the choice. A click flips it and calls onChanged.
//
// Content: {"type": "SettingToggle", "Switch": {"ref": "Switch#Image"},
//           "State": {"ref": "Switch/State#Text"}}

#include <functional>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/text.h"
#include "engine/ui/image.h"

class SettingToggle : public engine::Component {
public:
    engine::Ref<engine::Image> Switch;  ///< coloured by the choice
    engine::Ref<engine::Text> State;    ///< "ON" or "OFF"
    engine::Color OnColor{0.30f, 0.69f, 0.31f, 1.0f};
    engine::Color OffColor{0.62f, 0.62f, 0.62f, 1.0f};
    std::function<void(bool)> onChanged;  ///< set in code

    void Awake() override;
    void SetOn(bool on);  // shows it; does not call onChanged
    bool isOn() const { return on_; }
    void Flip();

    template <class B>
    static void Describe(B& type) {
        type.Field("Switch", &SettingToggle::Switch);
        type.Field("State", &SettingToggle::State);
        type.Field("OnColor", &SettingToggle::OnColor);
        type.Field("OffColor", &SettingToggle::OffColor);
    }

private:
    bool on_ = false;
};
