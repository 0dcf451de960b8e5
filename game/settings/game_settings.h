#pragma once
// GameSettings: the player's choices on the settings panel, kept in the preference store
// under keys of their own, apart from the game's record ("saveKey"): "settings.soundEffects",
// "settings.music", "settings.vibration", "settings.batterySaver", each "on" or "off".
//
// A missing key keeps its default; a value that is neither "on" nor "off" keeps its
// default with a warning. A store that cannot be read or written never stops the game:
// the choice holds for this run and the warning says why.

#include <array>

namespace game {

struct GameSettings {
    bool SoundEffects = true;
    bool Music = true;
    bool Vibration = true;
    bool BatterySaver = false;  ///< 30 frames a second instead of 60

    static constexpr const char* kSoundEffectsKey = "settings.soundEffects";
    static constexpr const char* kMusicKey = "settings.music";
    static constexpr const char* kVibrationKey = "settings.vibration";
    static constexpr const char* kBatterySaverKey = "settings.batterySaver";

    // From the installed preference store; the defaults without one.
    static GameSettings Load();
    // Writes every key.
    void Save() const;
    bool operator==(const GameSettings&) const = default;
};

}  // namespace game
