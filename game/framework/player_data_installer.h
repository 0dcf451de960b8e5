#pragma once
// PlayerDataInstaller: loads the player's progress when the scene starts and saves it
// whenever the bootstrap is asked to save (callback order 10, before the injection
// installer and the bootstrap).
//
// At first activation it reads a fresh PlayerData over the text under "saveKey" (see
// SaveExtension for what happens to a text it cannot read), appends it to the bootstrap's
// items to inject, so that every system's `player` field gets it, and subscribes its save
// to the bootstrap's save event. It owns the record for the scene's lifetime; systems and
// characters share it.

#include <memory>

#include "engine/core/object.h"
#include "engine/core/type_builder.h"
#include "game/framework/bootstrap.h"
#include "game/model/player_data.h"
#include "game/model/save_extension.h"

namespace Tessam {

class PlayerDataInstaller : public engine::Component {
public:
    static constexpr const char* saveKey = "saveKey";  ///< the preference key of the save

    void Start() override {
        auto loaded = std::make_shared<PlayerData>();
        loaded->SetTypeInfo(&engine::TypeOf<PlayerData>());
        SaveExtension::Override(saveKey, *loaded);
        data = std::move(loaded);
        Bootstrap::ItemsToInject().push_back(data);
        Bootstrap::OnSaveEvent().Subscribe(this, [this] { Save(); });
    }
    // The save event outlives the scene: this installer leaves it with its scene.
    void OnDestroy() override { Bootstrap::OnSaveEvent().Unsubscribe(this); }

    // Writes the whole record under saveKey.
    void Save() const {
        if (data) SaveExtension::Save(*data, saveKey);
    }

    // The loaded record; null before the first activation.
    std::shared_ptr<PlayerData> data;
    // Authoring aids shown in the editor; loading and saving do not use them.
    bool testing = false;
    std::shared_ptr<PlayerData> testData;

    template <class B>
    static void Describe(B& type) {
        type.Field("testing", &PlayerDataInstaller::testing);
        type.Field("testData", &PlayerDataInstaller::testData);
        type.CallbackOrder(10);
    }
};

}  // namespace Tessam
