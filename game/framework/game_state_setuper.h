#pragma once
// GameStateSetuper: one game state laid out in the scene. The state's systems are the
// first GameSystem of each active direct child of this object, in child order.

#include <vector>

#include "engine/core/world.h"
#include "game/framework/e_gamestate.h"

namespace Tessam {

class GameStateSetuper : public engine::Component {
public:
    EGamestate Type() const { return type; }
    bool IsRestarting() const { return isRestarting; }
    bool UseAdditionalScreens() const { return useAdditionalScreens; }
    bool UseAdditionalStates() const { return useAdditionalStates; }
    const std::vector<EGamestate>& AllowedTransitions() const { return allowedTransitions; }
    const std::vector<EGamestate>& AdditionalStatesInTheBegining() const {
        return additionalStatesInTheBegining;
    }
    const std::vector<EGamestate>& AdditionalStatesInTheEnd() const {
        return additionalStatesInTheEnd;
    }
    const std::vector<EGamestate>& AdditionalScreens() const { return additionalScreens; }

    template <class B>
    static void Describe(B& type) {
        type.Field("state", &GameStateSetuper::type);  // "type" names the component class
        type.Field("isRestarting", &GameStateSetuper::isRestarting);
        type.Field("useAdditionalScreens", &GameStateSetuper::useAdditionalScreens);
        type.Field("useAdditionalStates", &GameStateSetuper::useAdditionalStates);
        type.Field("allowedTransitions", &GameStateSetuper::allowedTransitions);
        type.Field("additionalStatesInTheBegining",
                   &GameStateSetuper::additionalStatesInTheBegining);
        type.Field("additionalStatesInTheEnd", &GameStateSetuper::additionalStatesInTheEnd);
        type.Field("additionalScreens", &GameStateSetuper::additionalScreens);
    }

private:
    // Set in the scene.
    EGamestate type = EGamestate::Loading;
    bool isRestarting = false;          ///< re-initialise at every activation, dispose on leaving
    bool useAdditionalScreens = false;  ///< false: additionalScreens is ignored
    bool useAdditionalStates = false;   ///< false: both substate lists are ignored
    std::vector<EGamestate> allowedTransitions;             ///< empty: the state is never left
    std::vector<EGamestate> additionalStatesInTheBegining;  ///< run before this state's systems
    std::vector<EGamestate> additionalStatesInTheEnd;       ///< run after them
    std::vector<EGamestate> additionalScreens;              ///< opened on top when activated
};

}  // namespace Tessam
