#pragma once
// LevelCompleteMoment: a short moment between a level paid off and the next one's load.
// Over the level, which goes on under it, it shows "LEVEL COMPLETE!" and which level comes
// next, and sails the ship away; after `Seconds`, or at a tap anywhere, it hands over to
// whoever asked (the scene's reload). The level's end is saved before it starts, so a game
// closed during the moment starts on the next level.
//
// Content (on a canvas above the game screen):
//   {"type": "LevelCompleteMoment", "Panel": {"ref": "Panel"},
//    "Title": {"ref": "Panel/Title#Text"}, "Next": {"ref": "Panel/Next#Text"},
//    "SkipButton": {"ref": "Panel#Button"}}

#include <cstdint>
#include <functional>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/render/text.h"
#include "engine/ui/button.h"

namespace engine {
class World;
}

class LevelCompleteMoment : public engine::Component {
public:
    // Plays the scene's moment for the level that comes next (0 is the first) with `ship`
    // sailing, then calls `then` once. False, and `then` is not called, where the scene
    // has no moment.
    static bool Play(engine::World& world, std::int32_t nextLevel, engine::Object* ship,
                     std::function<void()> then);

    // The same on this moment.
    void Begin(std::int32_t nextLevel, engine::Object* ship, std::function<void()> then);
    bool Playing() const { return playing; }

    void Awake() override;
    void Update() override;

    engine::Ref<engine::Object> Panel;  ///< shown while the moment plays
    engine::Ref<engine::Text> Title;
    engine::Ref<engine::Text> Next;           ///< "NEXT: LEVEL 2"
    engine::Ref<engine::Button> SkipButton;   ///< over the whole screen: a tap ends it
    float Seconds = 2.0f;                     ///< [s] how long it lasts untouched
    float SailSpeed = 6.0f;                   ///< [m/s] the ship leaving
    glm::vec3 SailDirection{0.0f, 0.0f, 1.0f};  ///< out to sea: up the map

    template <class B>
    static void Describe(B& type) {
        type.Field("Panel", &LevelCompleteMoment::Panel);
        type.Field("Title", &LevelCompleteMoment::Title);
        type.Field("Next", &LevelCompleteMoment::Next);
        type.Field("SkipButton", &LevelCompleteMoment::SkipButton);
        type.Field("Seconds", &LevelCompleteMoment::Seconds);
        type.Field("SailSpeed", &LevelCompleteMoment::SailSpeed);
        type.Field("SailDirection", &LevelCompleteMoment::SailDirection);
    }

private:
    void Finish();

    bool playing = false;
    float endsAt = 0.0f;  // [s] of the game clock
    engine::Ref<engine::Object> ship;
    std::function<void()> then;
};
