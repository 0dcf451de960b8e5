#pragma once
// The interactable base lives with the characters that work on it.
#include "game/characters/interactables_component.h"
