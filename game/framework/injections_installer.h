#pragma once
// InjectionsInstaller: stores the shared items into the systems' fields (callback order 100).
//
// For every registered system, every field its description declares (inherited ones
// included) receives every item whose class fits the field's type, in order, so the last
// fitting item wins; a field that no item fits keeps its value. The items are the
// bootstrap's itemsToInject followed by additionalInjections.
//
// Fields are found through each class's field description, so a field a system does not
// describe receives nothing (there is no distinction of private base-class fields: what a
// base describes is inherited).

#include <memory>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/world.h"
#include "game/framework/game_system.h"

namespace Tessam {

class InjectionsInstaller : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Asset>> additionalInjections;  ///< offered last

    // Handler of the bootstrap's pre-start event.
    void Process();
    // Does nothing without systems or items.
    static void Inject(const std::vector<GameSystem*>& systems,
                       const std::vector<std::shared_ptr<engine::Record>>& injections);
    static void Process(const std::vector<GameSystem*>& systems,
                        const std::vector<std::shared_ptr<engine::Record>>& injections);

    void Start() override;
    void OnDestroy() override;

    template <class B>
    static void Describe(B& type) {
        type.Field("additionalInjections", &InjectionsInstaller::additionalInjections);
        type.CallbackOrder(100);
    }
};

}  // namespace Tessam
