/*
 * Registers the tutorial system under the name that content uses for it.
 */
#include "game/tutorial/register_tutorial_types.h"

#include "engine/core/type_builder.h"
#include "game/tutorial/tutorial_system.h"

namespace game {

void RegisterTutorialTypes() {
    engine::Types::Register<TutorialSystem>("TutorialSystem");
}

}  // namespace game
