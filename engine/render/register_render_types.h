#pragma once

namespace engine {

// Registers every component type of engine/render (MeshRenderer, Camera, Light, Text,
// ParticleSystem, CameraFollow) and the enumerations content names by member.
void RegisterRenderTypes();

}  // namespace engine
