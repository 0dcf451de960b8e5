#pragma once

namespace game {

// The settings, pause and sound components and the SoundClip asset, for content.
void RegisterSettingsTypes();

}  // namespace game
