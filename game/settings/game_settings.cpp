/*
 * Copies the four choices between a GameSettings and the preference store as the words "on" and
 * "off". Load and Save walk the same table, so a row added there is both read and written.
 * Standard exceptions end here, and the caller goes on with the values it has.
 */
#include "game/settings/game_settings.h"

#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/preferences.h"

namespace game {

namespace {

struct Entry {
    const char* key;
    bool GameSettings::*field;
};
// Pairs each key with the member it fills; the array size must grow with a new row.
constexpr std::array<Entry, 4> kEntries = {{
    {GameSettings::kSoundEffectsKey, &GameSettings::SoundEffects},
    {GameSettings::kMusicKey, &GameSettings::Music},
    {GameSettings::kVibrationKey, &GameSettings::Vibration},
    {GameSettings::kBatterySaverKey, &GameSettings::BatterySaver},
}};

}  // namespace

GameSettings GameSettings::Load() {
    GameSettings s;
    try {
        engine::Preferences& store = engine::Preferences::Current();
        // Values are taken one at a time: if the third read throws, the first two keep what was
        // stored and the other two their defaults.
        for (const Entry& e : kEntries) {
            if (!store.HasKey(e.key)) continue;
            const std::string value = store.GetString(e.key);
            if (value == "on" || value == "off")
                s.*e.field = value == "on";
            else
                engine::Log::Warning(std::string("The setting ") + e.key + " is \"" + value +
                                     "\", not on or off: it keeps its default");
        }
    } catch (const std::logic_error&) {
        // No store installed: the defaults.
    } catch (const std::exception& e) {
        // std::logic_error derives from std::exception, so its handler has to stand first, or a
        // run without a store would log this warning.
        engine::Log::Warning(std::string("The settings cannot be read: ") + e.what());
    }
    return s;
}

void GameSettings::Save() const {
    try {
        engine::Preferences& store = engine::Preferences::Current();
        for (const Entry& e : kEntries) store.SetString(e.key, this->*e.field ? "on" : "off");
    } catch (const std::logic_error&) {
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("The settings cannot be saved: ") + e.what());
    }
}

}  // namespace game
