#pragma once
// What the behaviours do to a character, in one place: animation, collider, distances,
// the primary pointer's touch, and the enemy test the idle and attack states share.

#include <string_view>

#include <glm/vec3.hpp>

#include "game/characters/state_type.h"
#include "game/model/game_data.h"

class CharacterComponent;
class EnemyComponent;

namespace character_actions {

// Turns the character about the vertical axis to face `target` on the ground: it stays
// upright whatever the target's height, and keeps its heading when the target is right
// under or over it (a field's pivot when it stands on the field's centre).
void FaceTowards(CharacterComponent& character, const glm::vec3& target);
// [m] the character's place: the player's position plus its CharacterComponent::FollowOffset
// (the player's own place is where it stands); the character's position without a player.
glm::vec3 PlaceOf(const CharacterComponent& character, const GameData& game);
// [m] distance to PlaceOf on the ground plane.
float DistanceToPlace(const CharacterComponent& character, const GameData& game);
// [m] how much farther from the player the character stands than its place's ring (0 when
// nearer): the measure of falling behind, which crowding on the ring does not raise.
float DistanceBehind(const CharacterComponent& character, const GameData& game);
// Plays an animator state; nothing without an animator.
void Play(CharacterComponent& character, std::string_view state);
// The character's own contact volume on or off; nothing without one.
void EnableCollider(CharacterComponent& character, bool enabled);
// [m] straight-line distance to the player; 0 without a player.
float DistanceToPlayer(const CharacterComponent& character, const GameData& game);
// Whether the player's machine is in `state`.
bool PlayerIs(const GameData& game, StateType state);
// Some enemy of GameData.Enemies, in list order, alive (Health > 0) and at most `radius`
// away (3D). False for an empty list.
bool AnyEnemyInRadius(const CharacterComponent& character, const GameData& game, float radius);
// The nearest of those enemies (the first of equally near ones); null when there is none.
EnemyComponent* NearestEnemyInRadius(const CharacterComponent& character, const GameData& game,
                                     float radius);
// The touch of the primary pointer: began, ended this frame; held now.
bool TouchBegan();
bool TouchEnded();
bool TouchHeld();
// Stop working and walk with the squad: collider off, isRunning set, Moving requested.
void LeaveWorkForMoving(CharacterComponent& character);

}  // namespace character_actions
