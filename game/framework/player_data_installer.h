#pragma once
// PlayerDataInstaller: loads the player's progress when the scene starts and saves it
// after every frame in which the bootstrap was asked to save (callback order 10, before the
// injection installer and the bootstrap).
//
// At first activation it reads a fresh PlayerData over the text under "saveKey" (see
// PlayerSave for what happens to a text it cannot read or that the game cannot hold),
// appends it to the bootstrap's items to inject, so that every system's `player` field
// gets it, and subscribes its save to the bootstrap's save event. It owns the record for
// the scene's lifetime; systems and characters share it. A save the store refuses never
// reaches the game: it is tried again from Update until it is written.
//
// At most one save a frame: a request (a coin paid, a count changed) only marks the record
// as changed, and the frame's LateUpdate writes it once, whole. A ship payment that moves
// four coins in a frame writes once, and a process killed at any moment loses at most what
// its last frame changed. A scene that ends (a restart, the next level) writes what is
// left before it goes.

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
    void LateUpdate() override { WriteChanges(); }
    // The save event outlives the scene: this installer leaves it with its scene.
    void OnDestroy() override {
        WriteChanges();
        Bootstrap::OnSaveEvent().Unsubscribe(this);
        if (Current() == this) Current() = nullptr;
    }

    // A world torn down without destroying its objects one by one skips OnDestroy.
    ~PlayerDataInstaller() override {
        if (Current() == this) Current() = nullptr;
    }

    // Marks the record as changed: it is written at the end of the frame.
    void Save() { changed = true; }
    // Writes the whole record under saveKey now if it changed; never throws (see
    // PlayerSave). A save event cleared since (a reset of the whole game) drops the change.
    void WriteChanges() {
        if (!changed) return;
        changed = false;
        if (data && Bootstrap::OnSaveEvent().IsSubscribed(this)) save.Save(*data, Now());
    }

    // Writes a change asked for in this frame at once, before the frame ends: for a game
    // about to be paused or sent to the background, where the frame may never end.
    static void WriteNow() {
        if (Current()) Current()->WriteChanges();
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
    bool changed = false;  // asked to save since the last write

public:
    template <class B>
    static void Describe(B& type) {
        type.Field("testing", &PlayerDataInstaller::testing);
        type.Field("testData", &PlayerDataInstaller::testData);
        type.CallbackOrder(10);
    }
};

}  // namespace Tessam
