/*
 * Registers the settings, pause and sound components, with the engine's audio types ahead of them.
 * Each string is the name content writes as "type", so renaming one here breaks the content that
 * uses it.
 */
#include "game/settings/register_settings_types.h"

#include "engine/audio/sound_clip.h"
#include "engine/core/type_builder.h"
#include "game/settings/game_pause.h"
#include "game/settings/safe_area_fitter.h"
#include "game/settings/setting_toggle.h"
#include "game/settings/settings_panel.h"
#include "game/settings/sound_system.h"

namespace game {

void RegisterSettingsTypes() {
    engine::RegisterAudioTypes();
    engine::Types::Register<SoundSystem>("SoundSystem");
    engine::Types::Register<GamePause>("GamePause");
    engine::Types::Register<SettingsPanel>("SettingsPanel");
    engine::Types::Register<SettingToggle>("SettingToggle");
    engine::Types::Register<SafeAreaFitter>("SafeAreaFitter");
}

}  // namespace game
