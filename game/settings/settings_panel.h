#pragma once
// SettingsPanel: the gear button on the game screen and the panel it opens: sound effects,
// music, vibration and the battery saver (30 frames a second), each on or off. A choice
// applies at once and is kept (GameSettings) for the next start; the panel's Done button
// or the back key closes it. While it is open the game is paused (GamePause). The gear goes
// while a house's panel is open on the game screen: on a narrow screen it would stand over
// the panel's close button, and the panel is what the player is busy with.
//
// Content: on the settings panel's root in templates/ui/PhonePanels.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "game/settings/game_settings.h"
#include "game/settings/setting_toggle.h"

class GamePause;
class GameScreen;

class SettingsPanel : public engine::Component {
public:
    engine::Ref<engine::Button> GearButton;
    engine::Ref<engine::Object> Panel;
    engine::Ref<engine::Button> CloseButton;
    engine::Ref<SettingToggle> SoundEffectsToggle;
    engine::Ref<SettingToggle> MusicToggle;
    engine::Ref<SettingToggle> VibrationToggle;
    engine::Ref<SettingToggle> BatterySaverToggle;
    engine::Ref<GamePause> Pause;

    void Awake() override;
    void Start() override;
    void Update() override;

    void Open();
    void Close();
    bool isOpen() const;
    const game::GameSettings& settings() const { return settings_; }
    // Makes the choices hold (sound, music, vibration, frame rate) and saves them.
    void Change(const game::GameSettings& settings);

    // The process's current panel, for the run report; null when there is none.
    static const SettingsPanel* Current();

    template <class B>
    static void Describe(B& type) {
        type.Field("GearButton", &SettingsPanel::GearButton);
        type.Field("Panel", &SettingsPanel::Panel);
        type.Field("CloseButton", &SettingsPanel::CloseButton);
        type.Field("SoundEffectsToggle", &SettingsPanel::SoundEffectsToggle);
        type.Field("MusicToggle", &SettingsPanel::MusicToggle);
        type.Field("VibrationToggle", &SettingsPanel::VibrationToggle);
        type.Field("BatterySaverToggle", &SettingsPanel::BatterySaverToggle);
        type.Field("Pause", &SettingsPanel::Pause);
    }

    void OnDestroy() override;

private:
    void Apply() const;
    void Show();

    game::GameSettings settings_;
    engine::Ref<GameScreen> screen_;  // whose house panels hide the gear
    bool screenLooked_ = false;
};
