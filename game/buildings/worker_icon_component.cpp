/*
 * Ties a roster icon to one worker kind and labels it accordingly.
 */
#include "game/buildings/worker_icon_component.h"

#include "engine/core/enum_names.h"

void WorkerIconComponent::InitIcon(::CharacterType characterType) {
    CharacterType = characterType;
    if (Text) Text->text = engine::EnumName(characterType);
}
