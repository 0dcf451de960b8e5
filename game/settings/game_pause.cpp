/*
 * Turns app events, panel buttons and the settings panel's reports into one paused state on the
 * world. Two panels can hold that state, and Go is called only when the closing of one leaves the
 * other closed too. Stop saves before it pauses the world; Go lifts the pause, then brings back
 * the sound and restarts the frame pacer. The shade is shown while either panel is open.
 */
#include "game/settings/game_pause.h"

#include "engine/audio/audio.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/frame_pacer.h"
#include "game/framework/bootstrap.h"
#include "game/framework/player_data_installer.h"

namespace {
// Not owned: it points at the instance that woke last, until that instance is destroyed.
const GamePause* current = nullptr;
}  // namespace

const GamePause* GamePause::Current() {
    return current;
}

void GamePause::Awake() {
    current = this;
    const auto withTap = [this](engine::Button* b, std::function<void()> then) {
        if (!b) return;
        b->onClick.AddListener([this, then = std::move(then)] {
            PlayTap();
            then();
        });
    };
    withTap(ResumeButton.get(), [this] { Resume(); });
    withTap(QuitButton.get(), [this] { Quit(); });
    if (engine::World* w = object().world())
        w->facility<engine::AppEvents>().Subscribe(this,
                                                   [this](engine::AppEvent e) { OnAppEvent(e); });
}

void GamePause::OnDestroy() {
    if (engine::World* w = object().world()) {
        if (auto* events = w->findFacility<engine::AppEvents>()) events->Unsubscribe(this);
        // A scene that goes while paused leaves the world running for the next one.
        w->SetPaused(false);
    }
    // If another instance woke before this one went, the pointer is already the newer one's and
    // must stay.
    if (current == this) current = nullptr;
}

bool GamePause::pausePanelOpen() const {
    return PausePanel && PausePanel->activeSelf();
}

bool GamePause::paused() const {
    engine::World* w = object().world();
    return w && w->paused();
}

void GamePause::Save() {
    Tessam::Bootstrap::SaveGame();
    Tessam::PlayerDataInstaller::WriteNow();
    ++saves_;
}

void GamePause::ShowShade() {
    if (Shade) Shade->SetActive(pausePanelOpen() || settingsOpen_);
}

// Saves and counts only on the step from running to paused, so losing the focus and then being
// minimised makes one save and one pause. The fade stands outside that check because the settings
// panel may have paused the world with the sound still on; opening the pause panel over it must
// still fade the sound.
void GamePause::Stop(bool fade) {
    engine::World* w = object().world();
    if (!w) return;
    if (!w->paused()) {
        Save();
        w->SetPaused(true);
        ++pauses_;
    }
    if (fade)
        if (auto* audio = w->findFacility<engine::Audio>()) audio->FadeOut(fadeSeconds);
}

void GamePause::Go() {
    engine::World* w = object().world();
    if (!w || !w->paused()) return;
    w->SetPaused(false);
    if (auto* audio = w->findFacility<engine::Audio>()) audio->FadeIn(fadeSeconds);
    if (auto* pacer = w->findFacility<engine::FramePacer>()) pacer->Restart();
}

void GamePause::OpenPausePanel() {
    if (PausePanel) PausePanel->SetActive(true);
    // Has to follow the panel's change, since the shade is worked out from the panel's active
    // state.
    ShowShade();
    Stop(true);
}

void GamePause::Resume() {
    if (PausePanel) PausePanel->SetActive(false);
    ShowShade();
    if (settingsOpen_) {
        // The settings panel still holds the pause; the sound comes back for its switches.
        if (engine::World* w = object().world())
            if (auto* audio = w->findFacility<engine::Audio>()) audio->FadeIn(fadeSeconds);
        return;
    }
    Go();
}

void GamePause::Quit() {
    // Called directly because Stop skips its save when the world is already paused. Pausing and
    // then quitting from the panel therefore adds one to pauses_ and at least two to saves_.
    Save();
    if (engine::World* w = object().world()) w->Quit();
}

void GamePause::SettingsOpened(bool open) {
    // Set before ShowShade and Resume can read it, as both decide by this flag.
    settingsOpen_ = open;
    ShowShade();
    if (open)
        Stop(false);
    else if (!pausePanelOpen())
        Go();
}

void GamePause::PlayTap() const {
    engine::World* w = object().world();
    if (!w || !TapSound) return;
    if (auto* audio = w->findFacility<engine::Audio>(); audio && !audio->fadedOut())
        audio->Play(*TapSound);
}

void GamePause::OnAppEvent(engine::AppEvent event) {
    using engine::AppEvent;
    switch (event) {
        case AppEvent::FocusLost:
        case AppEvent::Minimised:
        case AppEvent::WillEnterBackground:
            OpenPausePanel();
            break;
        case AppEvent::Back:
            // Settings are tried first. With both panels open, one press closes the settings while
            // the pause panel keeps the world paused, and the next press resumes.
            if (settingsOpen_ && closeSettings_)
                closeSettings_();
            else if (pausePanelOpen())
                Resume();
            else
                OpenPausePanel();
            break;
        case AppEvent::Quit:
            Save();
            break;
        default:
            // Coming back leaves the pause panel up: the player resumes when ready.
            break;
    }
}
