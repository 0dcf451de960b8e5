/*
 * Keeps the working copy of the player's choices and carries each change to the toggles, the
 * engine and the store. Awake loads the choices and wires the toggles, whose onChanged leads to
 * Change; Start shows and applies what was loaded. Open and Close report to the pause, which stops
 * the world or lets it go on. Update hides the gear button while a house panel is open.
 */
#include "game/settings/settings_panel.h"

#include "engine/audio/audio.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/haptics.h"
#include "game/screens/game_screen.h"
#include "game/settings/game_pause.h"

namespace {
const SettingsPanel* current = nullptr;
}  // namespace

const SettingsPanel* SettingsPanel::Current() {
    return current;
}

void SettingsPanel::Awake() {
    current = this;
    settings_ = game::GameSettings::Load();
    // The stored callback holds this panel, so OnDestroy replaces it with an empty one.
    if (Pause) Pause->CloseSettingsWith([this] { Close(); });
    const auto tap = [this] {
        if (Pause) Pause->PlayTap();
    };
    if (GearButton)
        GearButton->onClick.AddListener([this, tap] {
            tap();
            Open();
        });
    if (CloseButton)
        CloseButton->onClick.AddListener([this, tap] {
            tap();
            Close();
        });
    // One wiring serves all four rows, the member pointer choosing the field. The inner callback
    // copies field and tap because it outlives Awake's locals.
    const auto hook = [&](SettingToggle* toggle, bool game::GameSettings::*field) {
        if (!toggle) return;
        toggle->onChanged = [this, field, tap](bool on) {
            game::GameSettings changed = settings_;
            changed.*field = on;
            Change(changed);
            // Played after Change, so the tap sounds under the new choice and not the old one.
            tap();
        };
    };
    hook(SoundEffectsToggle.get(), &game::GameSettings::SoundEffects);
    hook(MusicToggle.get(), &game::GameSettings::Music);
    hook(VibrationToggle.get(), &game::GameSettings::Vibration);
    hook(BatterySaverToggle.get(), &game::GameSettings::BatterySaver);
}

void SettingsPanel::Start() {
    Show();
    Apply();
}

void SettingsPanel::Update() {
    if (!GearButton) return;
    // Looked for only once: in a scene without a game screen the search is not repeated each
    // frame, and the gear is left as it is.
    if (!screenLooked_) {  // once every Start has run, the scene's game screen is there
        screenLooked_ = true;
        if (engine::World* w = object().world()) screen_ = w->FindObjectOfType<GameScreen>();
    }
    if (!screen_) return;
    const bool panelOpen = screen_->HousePanelOpen();
    engine::Object& gear = GearButton->object();
    // Equal values mean the gear is in the wrong state: shown with a panel open, or hidden with
    // none. SetActive is thus called only on a change.
    if (gear.activeSelf() == panelOpen) gear.SetActive(!panelOpen);
}

void SettingsPanel::OnDestroy() {
    if (Pause) Pause->CloseSettingsWith({});
    if (current == this) current = nullptr;
}

// SetOn does not call onChanged, so Change can call this without starting another change.
void SettingsPanel::Show() {
    if (SoundEffectsToggle) SoundEffectsToggle->SetOn(settings_.SoundEffects);
    if (MusicToggle) MusicToggle->SetOn(settings_.Music);
    if (VibrationToggle) VibrationToggle->SetOn(settings_.Vibration);
    if (BatterySaverToggle) BatterySaverToggle->SetOn(settings_.BatterySaver);
}

void SettingsPanel::Apply() const {
    engine::World* w = object().world();
    if (!w) return;
    if (auto* audio = w->findFacility<engine::Audio>()) {
        audio->SetEffectsOn(settings_.SoundEffects);
        audio->SetMusicOn(settings_.Music);
    }
    if (auto* haptics = w->findFacility<engine::Haptics>())
        haptics->SetEnabled(settings_.Vibration);
    w->facility<engine::FramePacer>().SetBatterySaver(settings_.BatterySaver);
}

void SettingsPanel::Change(const game::GameSettings& settings) {
    settings_ = settings;
    Show();
    Apply();
    settings_.Save();
}

bool SettingsPanel::isOpen() const {
    return Panel && Panel->activeSelf();
}

void SettingsPanel::Open() {
    if (isOpen()) return;
    if (Panel) Panel->SetActive(true);
    if (Pause) Pause->SettingsOpened(true);
}

void SettingsPanel::Close() {
    // The back key and the close button both end here; when the panel is already closed, the pause
    // is not told a second time.
    if (!isOpen()) return;
    if (Panel) Panel->SetActive(false);
    if (Pause) Pause->SettingsOpened(false);
}
