#pragma once
// PlayerDataInstaller: loads the player's progress when the scene starts and saves it
// whenever the bootstrap is asked to save (callback order 10, before the injection
// installer and the bootstrap).
//
// At first activation it reads a fresh PlayerData over the text under "saveKey" (see
// PlayerSave for what happens to a text it cannot read or that the game cannot hold),
// appends it to the bootstrap's items to inject, so that every system's `player` field
// gets it, and subscribes its save to the bootstrap's save event. It owns the record for
// the scene's lifetime; systems and characters share it. A save the store refuses never
// reaches the game: it is tried again from Update until it is written.

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/framework/bootstrap.h"
#include "game/model/player_data.h"
#include "game/model/player_save.h"

namespace Tessam {

class PlayerDataInstaller : public engine::Component {
public:
    static constexpr const char* saveKey = "saveKey";  ///< the preference key of the save

    void Start() override {
        auto loaded = std::make_shared<PlayerData>();
        loaded->SetTypeInfo(&engine::TypeOf<PlayerData>());
        save.Load(*loaded);
        data = std::move(loaded);
        Current() = this;
        Bootstrap::ItemsToInject().push_back(data);
        Bootstrap::OnSaveEvent().Subscribe(this, [this] { Save(); });
    }
    void Update() override {
        if (data) save.Update(*data, Now());
    }
    // The save event outlives the scene: this installer leaves it with its scene.
    void OnDestroy() override {
        Bootstrap::OnSaveEvent().Unsubscribe(this);
        if (Current() == this) Current() = nullptr;
    }

    // A world torn down without destroying its objects one by one skips OnDestroy.
    ~PlayerDataInstaller() override {
        if (Current() == this) Current() = nullptr;
    }

    // Writes the whole record under saveKey; never throws (see PlayerSave).
    void Save() {
        if (data) save.Save(*data, Now());
    }

    // A system changed the loaded record at start because of what it held (one line):
    // the original text is kept aside and a warning says so.
    static void NoteChangedOnLoad(const std::string& what) {
        if (Current()) Current()->save.NoteChangedOnLoad(what);
    }

    // The loaded record; null before the first activation.
    std::shared_ptr<PlayerData> data;
    // Authoring aids shown in the editor; loading and saving do not use them.
    bool testing = false;
    std::shared_ptr<PlayerData> testData;

private:
    static PlayerDataInstaller*& Current() {
        static PlayerDataInstaller* current = nullptr;
        return current;
    }
    double Now() const {
        const engine::World* world = object().world();
        return world ? world->clock().realtime : 0.0;
    }
    PlayerSave save{saveKey};

public:
    template <class B>
    static void Describe(B& type) {
        type.Field("testing", &PlayerDataInstaller::testing);
        type.Field("testData", &PlayerDataInstaller::testData);
        type.CallbackOrder(10);
    }
};

}  // namespace Tessam
