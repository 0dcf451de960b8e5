/*
 * Pushes one level's colours onto the main light, the main camera and the grass meshes under its
 * tiles, skipping whichever of these is absent.
 */
#include "game/world/level_look.h"

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "game/economy/node_component.h"

void LevelLook::Apply() {
    if (engine::Light* sun = engine::Light::main()) {
        sun->color = sunColor;
        sun->intensity = sunIntensity;
        sun->ambientSky = ambientSky;
        sun->ambientGround = ambientGround;
    }
    if (engine::Camera* camera = engine::Camera::main()) {
        camera->skyTop = skyTop;
        camera->skyHorizon = skyHorizon;
        camera->skyGround = skyGround;
    }
    // Passing true reaches inactive tiles and renderers too, so hidden ground is coloured as well.
    for (NodeComponent* tile : object().GetComponentsInChildren<NodeComponent>(true))
        if (tile->Ground)
            for (auto* grass : tile->Ground->GetComponentsInChildren<engine::MeshRenderer>(true))
                grass->color = tileGround;
}
