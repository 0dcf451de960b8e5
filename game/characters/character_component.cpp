/*
 * Carries a character from setup through hits to death. InitCharacter links the parts and records
 * full health; each hit then lowers Health, redraws the bar and, at zero or below, announces the
 * death. Removing or reviving the character is left to the handler of that signal, while a dead
 * worker is also switched off here.
 */
#include "game/characters/character_component.h"

#include "engine/animation/animator.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/signals/signals.h"
#include "engine/ui/image.h"
#include "game/characters/fsm_component.h"
#include "game/characters/tool_component.h"
#include "game/model/game_signals.h"

void CharacterComponent::TakeDamage() {
    Health = Health - 1;
    // Drawn before Die, because Die refills a dead worker's bar and a later redraw would empty it
    // again.
    ShowHealthBar();
    Die();
}

void CharacterComponent::ShowHealthBar() {
    if (!HealthProgressBar) return;
    const float starting = static_cast<float>(StartingHealth());
    // With 3 of 4 health left the fill is 1 - (4 - 3) / 4 = 0.75.
    HealthProgressBar->SetFillAmount(1.0f - (starting - static_cast<float>(Health)) / starting);
}

void CharacterComponent::SetActiveProgressBar(bool value) {
    if (!HealthProgressBar) return;
    engine::Transform* bar = HealthProgressBar->transform().parent();
    if (bar) bar->object().SetActive(value);
}

void CharacterComponent::Die() {
    if (Health > 0) return;
    engine::Signals::Get<OnCharacterDead>().Dispatch(GetComponentInParent<CharacterComponent>());
    if (Type != ::CharacterType::Player && Type != ::CharacterType::Enemy) {
        object().SetActive(false);
        if (HealthProgressBar) HealthProgressBar->SetFillAmount(1.0f);
    }
}

void CharacterComponent::LinkParts(std::shared_ptr<Tessam::PlayerData> player,
                                   ::FSMComponent* machine) {
    // Without the flag, a Tool set in content is kept.
    if (isItTool) Tool = GetComponentInChildren<ToolComponent>();
    PlayerData = std::move(player);
    FSMComponent = machine;
    Animator = GetComponentInChildren<engine::Animator>();
    Agent = GetComponent<engine::NavMeshAgent>();
    Collider = GetComponent<engine::Collider>();
}

void PlayerComponent::InitCharacter(std::shared_ptr<Tessam::PlayerData> player) {
    // Health still holds its authored value, which becomes the mark for a full bar.
    _startingHealth = Health;
    LinkParts(std::move(player), GetComponent<PlayerFSMComponent>());
}

void WorkerComponent::InitCharacter(std::shared_ptr<Tessam::PlayerData> player) {
    LinkParts(std::move(player), GetComponent<WorkerFSMComponent>());
    _startingHealth = Health;
}
