/*
 * Finds a tool's partners on Awake and switches its collider, either directly or through a message
 * that reaches the character's tool.
 */
#include "game/characters/tool_component.h"

#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "game/characters/character_component.h"

void ToolComponent::EnableTool(bool status) {
    if (toolCollider) toolCollider->SetEnabled(status);
}

void ToolComponent::Awake() {
    owner = GetComponentInParent<CharacterComponent>();
    toolCollider = GetComponent<engine::Collider>();
    HitEffect = GetComponentInChildren<engine::ParticleSystem>();
}

void ToolExtensionComponent::EnableTool(int indexerStatus) {
    if (!component || !component->Tool) return;
    // The tool is looked up on each call, so the switch follows whatever Tool the character holds
    // at that moment.
    if (engine::Collider* collider = component->Tool->ToolCollider()) {
        collider->SetEnabled(indexerStatus == 1);
    }
}

void ToolExtensionComponent::Awake() {
    component = GetComponentInParent<CharacterComponent>();
}

bool ToolExtensionComponent::OnMessage(std::string_view handler, int argument) {
    if (handler != "EnableTool") return false;
    EnableTool(argument);
    return true;
}
