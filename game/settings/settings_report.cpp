/*
 * Writes the state of the settings, the pause, the sound cues and the menu buttons as keyed
 * sections into a writer the caller has already opened an object on. It only reads, reaching the
 * components through their Current() pointers. The pause section is written in each report; the
 * others are left out when their component does not exist.
 */
#include "game/settings/settings_report.h"

#include <string>

#include "engine/content/value.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/text.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/settings/game_pause.h"
#include "game/settings/settings_panel.h"
#include "game/settings/sound_system.h"

namespace game {

namespace {

// Builds the path from the object up to its root by putting each parent's name in front: "State"
// becomes "Switch/State", then "Music/Switch/State".
std::string PathOf(const engine::Object& o) {
    std::string path = o.name();
    for (const engine::Transform* t = o.transform().parent(); t; t = t->parent())
        path = t->object().name() + "/" + path;
    return path;
}

}  // namespace

void WriteSettingsReport(engine::Writer& w, const engine::World& world) {
    if (const SettingsPanel* panel = SettingsPanel::Current()) {
        const GameSettings& s = panel->settings();
        w.Key("settings");
        w.BeginObject();
        w.Key("soundEffects");
        w.Bool(s.SoundEffects);
        w.Key("music");
        w.Bool(s.Music);
        w.Key("vibration");
        w.Bool(s.Vibration);
        w.Key("batterySaver");
        w.Bool(s.BatterySaver);
        w.EndObject();
    }
    const GamePause* pause = GamePause::Current();
    w.Key("pause");
    w.BeginObject();
    w.Key("paused");
    // Taken from the world and not from GamePause, so it holds even when there is no GamePause;
    // the counts below are then 0.
    w.Bool(world.paused());
    w.Key("pausePanel");
    w.Bool(pause && pause->pausePanelOpen());
    w.Key("settingsPanel");
    w.Bool(SettingsPanel::Current() && SettingsPanel::Current()->isOpen());
    w.Key("pauses");
    w.Integer(pause ? pause->pauses() : 0);
    w.Key("saves");
    w.Integer(pause ? pause->saves() : 0);
    w.EndObject();

    if (const SoundSystem* sounds = SoundSystem::Current()) {
        w.Key("sounds");
        w.BeginObject();
        // Relies on the cues being numbered from 0 without gaps, and on cues() being indexed by
        // the same number.
        for (std::size_t i = 0; i < kSoundCueCount; ++i) {
            w.Key(SoundCueName(static_cast<SoundCue>(i)));
            w.Integer(sounds->cues()[i]);
        }
        w.EndObject();
    }

    if (pause) {
        w.Key("menuButtons");
        w.BeginObject();
        // Looks only under the object that carries GamePause, so buttons elsewhere in the scene
        // are not listed.
        for (engine::Button* b : pause->object().GetComponentsInChildren<engine::Button>()) {
            const auto* rect = b->GetComponent<engine::RectTransform>();
            // Lists just the buttons that can answer a press and have a rectangle to press on.
            if (!b->enabled() || !b->interactable || !rect) continue;
            const engine::UiRect r = rect->ScreenRect();
            // The full path keeps buttons of the same name under different parents apart.
            w.Key(PathOf(b->object()));
            w.BeginObject();
            w.Key("rect");
            w.BeginArray();
            // Four numbers: the corner with the smaller coordinates, then width and height, not a
            // second corner.
            w.Float(r.min.x);
            w.Float(r.min.y);
            w.Float(r.size().x);
            w.Float(r.size().y);
            w.EndArray();
            // A button without a text below it, such as one with only an image, gets no "text"
            // key.
            if (const auto* label = b->GetComponentInChildren<engine::Text>()) {
                w.Key("text");
                w.String(label->text);
            }
            w.EndObject();
        }
        w.EndObject();
    }
}

}  // namespace game
