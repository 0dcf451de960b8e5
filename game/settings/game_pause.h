#pragma once
// GamePause: the game stops when the player cannot be playing, and waits for them.
//
// The window losing the focus, being minimised, or the app going to the background (a
// call, the home button) pauses the game and opens the pause panel; the back key (Escape
// on a desktop) opens it too, or closes the panel that is open. While paused the world
// stands still (no physics step, system, routine or tween runs: engine::World::SetPaused),
// the sound fades out, and only the panels answer. Every pause saves first. Resume goes on
// from where the game stood; Quit saves and ends the run. The settings panel pauses the
// game too while it is open, without the fade (its switches are heard); it tells the pause
// when it opens and closes, and how to close it when the back key comes.
//
// Content: on the root of templates/ui/PhonePanels.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/audio/sound_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/platform/app_events.h"
#include "engine/ui/button.h"

class GamePause : public engine::Component {
public:
    engine::Ref<engine::Object> PausePanel;
    engine::Ref<engine::Button> ResumeButton;
    engine::Ref<engine::Button> QuitButton;
    engine::Ref<engine::Object> Shade;  ///< dims the game and catches touches under a panel
    std::shared_ptr<engine::SoundClip> TapSound;  ///< the panels' buttons
    float fadeSeconds = 0.3f;                     ///< [s] of the sound's fade on pausing

    void Awake() override;
    void OnDestroy() override;

    // Saves, pauses and opens the pause panel (nothing more when it is open).
    void OpenPausePanel();
    // Closes the pause panel and goes on, unless the settings panel still holds the pause.
    void Resume();
    // Saves and ends the run after this frame.
    void Quit();
    // The settings panel opened (true) or closed (false).
    void SettingsOpened(bool open);
    // How the back key closes the settings panel while it is open.
    void CloseSettingsWith(std::function<void()> close) { closeSettings_ = std::move(close); }
    void OnAppEvent(engine::AppEvent event);
    // Plays the panels' tap (while the sound is not faded).
    void PlayTap() const;

    bool pausePanelOpen() const;
    bool paused() const;
    std::uint32_t pauses() const { return pauses_; }  ///< times the game stopped
    std::uint32_t saves() const { return saves_; }    ///< saves made by pausing and quitting

    // The process's current pause, for the run report; null when there is none.
    static const GamePause* Current();

    template <class B>
    static void Describe(B& type) {
        type.Field("PausePanel", &GamePause::PausePanel);
        type.Field("ResumeButton", &GamePause::ResumeButton);
        type.Field("QuitButton", &GamePause::QuitButton);
        type.Field("Shade", &GamePause::Shade);
        type.Field("TapSound", &GamePause::TapSound);
        type.Field("fadeSeconds", &GamePause::fadeSeconds);
    }

private:
    void Stop(bool fade);
    void Go();
    void Save();
    void ShowShade();

    bool settingsOpen_ = false;
    std::function<void()> closeSettings_;
    std::uint32_t pauses_ = 0;
    std::uint32_t saves_ = 0;
};
