/*
 * Gathers the type registration of the engine and the game into one call, which runs the function
 * of each module in turn. Physics, navigation, render, UI and animation types come first, then the
 * framework, terrain and the game's own modules. Nothing is registered here directly, so a new
 * module's types reach content only once its function is called from this list.
 */
#include "game/register_types.h"

#include "engine/animation/register_animation_types.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/register_render_types.h"
#include "engine/terrain/terrain.h"
#include "engine/ui/register_ui_types.h"
#include "game/buildings/register_building_types.h"
#include "game/characters/register_character_types.h"
#include "game/economy/register_economy_types.h"
#include "game/framework/register_framework_types.h"
#include "game/model/register_model_types.h"
#include "game/settings/register_settings_types.h"
#include "game/support/register_support_types.h"
#include "game/tutorial/register_tutorial_types.h"
#include "game/world/register_world_types.h"

namespace game {

void RegisterTypes() {
    engine::RegisterPhysicsTypes();
    engine::RegisterNavigationTypes();
    engine::RegisterRenderTypes();
    engine::RegisterUiTypes();
    engine::RegisterAnimationTypes();
    Tessam::RegisterFrameworkTypes();
    engine::RegisterTerrainTypes();
    RegisterModelTypes();
    RegisterSupportTypes();
    RegisterCharacterTypes();
    RegisterEconomyTypes();
    RegisterBuildingTypes();
    RegisterWorldTypes();
    RegisterTutorialTypes();
    // Brings in the engine's audio types too, which have no call of their own in this list.
    RegisterSettingsTypes();
}

}  // namespace game
