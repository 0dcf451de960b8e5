#include "game/characters/state_changer_system.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/signals/signals.h"
#include "game/characters/character_component.h"
#include "game/characters/enemy_component.h"
#include "game/characters/fsm_component.h"
#include "game/characters/interactables_component.h"
#include "game/characters/states/character_actions.h"
#include "game/characters/states/chase_state.h"
#include "game/characters/tool_component.h"
#include "game/model/game_signals.h"

namespace {

bool IsIn(StateType state, std::initializer_list<StateType> set) {
    return std::find(set.begin(), set.end(), state) != set.end();
}

bool AtWork(const CharacterComponent& member) {
    return member.FSMComponent &&
           IsIn(member.FSMComponent->GetState(),
                {StateType::Harvesting, StateType::Cut, StateType::Attack});
}

}  // namespace

void StateChangerSystem::OnInit() {
    pool.clear();
    pool.reserve(32);
    examined.reserve(32);
    followers.reserve(32);
    states[InteractablesType::Culture] = StateType::Harvesting;
    states[InteractablesType::Resource] = StateType::Cut;
    states[InteractablesType::Enemy] = StateType::Attack;
    engine::Signals::Get<OnObjectCollideSignal>().Subscribe<&StateChangerSystem::AddSignal>(*this);
    engine::Signals::Get<OnObjectExitColliderSignal>().Subscribe<&StateChangerSystem::RemoveSignal>(
        *this);
    engine::Signals::Get<OnWorkDoneSignal>().Subscribe<&StateChangerSystem::OnWorkDone>(*this);
    subscribed = true;
    // The level's fields, placed before the foreman starts; one touched later joins them.
    fields.clear();
    for (InteractablesComponent* field : engine::FindObjectsOfType<InteractablesComponent>())
        if (field->Type() == InteractablesType::Culture) fields.emplace_back(field);
}

void StateChangerSystem::OnDestroy() {
    Unsubscribe();
}

// The flag makes a second call, or one before OnInit, do nothing.
void StateChangerSystem::Unsubscribe() {
    if (!subscribed) return;
    engine::Signals::Get<OnObjectCollideSignal>().Unsubscribe<&StateChangerSystem::AddSignal>(
        *this);
    engine::Signals::Get<OnObjectExitColliderSignal>()
        .Unsubscribe<&StateChangerSystem::RemoveSignal>(*this);
    engine::Signals::Get<OnWorkDoneSignal>().Unsubscribe<&StateChangerSystem::OnWorkDone>(*this);
    subscribed = false;
}

void StateChangerSystem::OnUpdate() {
    // By index: a request may run code that changes the squad list. The followers are
    // counted in the same walk, each after its own reset: nothing below changes who follows
    // (a reset only starts a chase; joining the work only starts the work).
    std::size_t followerCount = 0;
    for (std::size_t i = 0; i < game->Workers.size(); ++i) {
        CharacterComponent* member = game->Workers[i].get();
        // One that stands beside the squad at work, or was hemmed in on the way to its
        // place, is with it, however far that place: the working squad stands where it
        // turned to work, not in the places, so a place may be taken or far round the
        // others, and running for it would never end.
        if (member && member->FSMComponent && member->Type != CharacterType::Player &&
            member->FSMComponent->GetState() != StateType::Chase &&
            !(squadWork && !engine::Input::GetPointer() && WithTheWork(*member))) {
            IsResetChase(*member);
        }
        if (IsFollower(member)) ++followerCount;
    }
    // Members standing by while the squad works (back from their places, or hemmed in on
    // the way) join in. One running to its place stands as soon as it is among the squad at
    // work: the others stand where they turned to work, not in the places, and the way round
    // them to its own can be long.
    if (squadWork && !engine::Input::GetPointer()) {
        for (std::size_t i = 0; i < game->Workers.size() && squadWork; ++i) {
            CharacterComponent* member = game->Workers[i].get();
            if (!IsFollower(member)) continue;
            ::FSMComponent& machine = *member->FSMComponent;
            if (machine.GetState() == StateType::Chase && AmongTheWork(*member))
                ChaseState::Stand(*member);
            if (machine.GetState() != StateType::Idle) continue;
            if (WithTheWork(*member)) TakePlaceHere(*member);
            JoinWork(*squadWork, *member);
        }
    }
    if (engine::Input::GetPointerUp()) {
        GatherSquad(true);  // members off their places join the work when they get there
        workPending = true;
        StartRoutine(Work(true));
    } else if (engine::Input::GetPointerDown()) {
        squadWork = nullptr;
        for (std::size_t i = 0; i < game->Workers.size(); ++i) {
            CharacterComponent* member = game->Workers[i].get();
            if (!member) continue;
            if (member->FSMComponent &&
                !IsIn(member->FSMComponent->GetState(),
                      {StateType::Idle, StateType::Moving, StateType::WalkBack, StateType::Dying,
                       StateType::Chase})) {
                member->FSMComponent->SetState(StateType::Idle);
            }
            if (member->Tool) {
                if (engine::Collider* collider = member->Tool->ToolCollider()) {
                    collider->SetEnabled(false);
                }
            }
        }
    } else if (engine::Input::GetPointer() && character_actions::PlayerIs(*game, StateType::Moving) &&
               TurnedFromThePlaces()) {
        GatherSquad(false);  // the squad, walking, drifts to its places behind the new way
    } else if (followerCount != placedFollowers) {
        // A new squad (the scene's start, a hire, a loss) stands round the player afresh.
        GatherSquad(!engine::Input::GetPointer());
    }
}

bool StateChangerSystem::BesideTheWork(const CharacterComponent& member) const {
    const glm::vec3 at = member.transform().position();
    for (const auto& other : game->Workers) {
        if (!other || other.get() == &member || !AtWork(*other)) continue;
        const glm::vec3 d = other->transform().position() - at;
        if (d.x * d.x + d.z * d.z <= followSpacing * followSpacing) return true;
    }
    return false;
}

bool StateChangerSystem::AmongTheWork(const CharacterComponent& member) const {
    if (character_actions::DistanceBehind(member, *game) <= 0.0f) return true;
    if (!game->Player || !BesideTheWork(member)) return false;
    const glm::vec3 player = game->Player->transform().position();
    const auto away = [&](const CharacterComponent& c) {
        const glm::vec3 d = c.transform().position() - player;
        return d.x * d.x + d.z * d.z;
    };
    const float mine = away(member);
    for (const auto& other : game->Workers)
        if (other && other.get() != &member && AtWork(*other) && away(*other) >= mine) return true;
    return false;
}

bool StateChangerSystem::WithTheWork(const CharacterComponent& member) const {
    return member.ChaseHemmedIn || BesideTheWork(member);
}

void StateChangerSystem::TakePlaceHere(CharacterComponent& member) const {
    member.ChaseHemmedIn = false;
    if (!game->Player) return;
    member.FollowOffset = member.transform().position() - game->Player->transform().position();
    member.FollowOffset.y = 0.0f;
}

glm::vec3 StateChangerSystem::PlaceOffset(std::size_t index, std::size_t count, float spacing) {
    constexpr float kPi = 3.14159265359f;
    if (spacing <= 0.0f) spacing = 1.0f;
    std::size_t first = 0;  // the first place on this ring
    for (std::size_t ring = 1;; ++ring) {
        const float radius = spacing * static_cast<float>(ring);
        const auto room = static_cast<std::size_t>(kPi * radius / spacing);
        if (index < first + room) {
            // The back half of the ring, from the player's left to his right, places spread
            // evenly over it: none ahead of him, none right beside him.
            const std::size_t onRing = std::min(room, std::max(count, index + 1) - first);
            const float step = kPi / static_cast<float>(onRing);
            const float angle = step * (static_cast<float>(index - first) + 0.5f) - 0.5f * kPi;
            return {radius * std::sin(angle), 0.0f, -radius * std::cos(angle)};
        }
        first += room;
    }
}

glm::vec3 StateChangerSystem::PlaceBehind(std::size_t index, std::size_t count, float spacing,
                                          const glm::vec3& heading) {
    const glm::vec3 local = PlaceOffset(index, count, spacing);
    const glm::vec3 ahead = Heading(heading);
    const glm::vec3 right(ahead.z, 0.0f, -ahead.x);
    return right * local.x + ahead * local.z;
}

glm::vec3 StateChangerSystem::Heading(const glm::vec3& forward) {
    const float length = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    if (!(length > 1e-4f)) return {0.0f, 0.0f, 1.0f};
    return {forward.x / length, 0.0f, forward.z / length};
}

bool StateChangerSystem::TurnedFromThePlaces() const {
    if (!game->Player) return false;
    const glm::vec3 heading = Heading(game->Player->transform().forward());
    return heading.x * placesHeading.x + heading.z * placesHeading.z < kRelayCosine;
}

// Callers use the member's FSMComponent without testing it again once this returns true. The
// player is in the squad list too and is ruled out by identity.
bool StateChangerSystem::IsFollower(const CharacterComponent* member) const {
    return member && member != game->Player.get() && member->FSMComponent &&
           member->object().activeInHierarchy() &&
           member->FSMComponent->GetState() != StateType::Dying;
}

void StateChangerSystem::GatherSquad(bool sendOffPlace) {
    if (!game->Player) return;
    followers.clear();
    for (const auto& member : game->Workers)
        if (IsFollower(member.get())) followers.push_back(member.get());
    placedFollowers = followers.size();
    // Followers and places both in turn round the player, matched in that order at the
    // turn that asks the least running: nobody's way crosses another's. Places on different
    // rings share angles, and so can followers in a line with the player: those keep the
    // order of their numbers, so that every standard library's sort matches them alike.
    const glm::vec3 player = game->Player->transform().position();
    placesHeading = Heading(game->Player->transform().forward());
    const std::size_t count = followers.size();
    const auto place = [&](std::size_t p) {
        return PlaceBehind(p, count, followSpacing, placesHeading);
    };
    const auto angleOf = [](const glm::vec3& offset) { return std::atan2(offset.x, -offset.z); };
    std::sort(followers.begin(), followers.end(),
              [&](const CharacterComponent* a, const CharacterComponent* b) {
                  const float angleA = angleOf(a->transform().position() - player);
                  const float angleB = angleOf(b->transform().position() - player);
                  if (angleA != angleB) return angleA < angleB;
                  return a->GetInstanceID() < b->GetInstanceID();
              });
    std::array<std::uint8_t, kMaxPlaced> places{};
    const std::size_t placed = std::min(count, kMaxPlaced);
    for (std::size_t p = 0; p < placed; ++p) places[p] = static_cast<std::uint8_t>(p);
    std::sort(places.begin(), places.begin() + static_cast<std::ptrdiff_t>(placed),
              [&](std::uint8_t a, std::uint8_t b) {
                  const float angleA = angleOf(place(a));
                  const float angleB = angleOf(place(b));
                  if (angleA != angleB) return angleA < angleB;
                  return a < b;
              });
    std::size_t bestTurn = 0;
    float bestCost = -1.0f;
    for (std::size_t turn = 0; turn < placed; ++turn) {
        float cost = 0.0f;
        for (std::size_t i = 0; i < placed; ++i) {
            const glm::vec3 d =
                player + place(places[(i + turn) % placed]) - followers[i]->transform().position();
            cost += d.x * d.x + d.z * d.z;
        }
        if (bestCost < 0.0f || cost < bestCost) {
            bestCost = cost;
            bestTurn = turn;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        followers[i]->FollowOffset = place(i < placed ? places[(i + bestTurn) % placed] : i);
    }
    // Standing members farther out than their places run there, and join the work when they
    // arrive, and so do those ahead of the player, in his way; those already as near the
    // player behind him stay where they are.
    for (CharacterComponent* member : followers) {
        if (!sendOffPlace) break;
        ::FSMComponent& machine = *member->FSMComponent;
        if (machine.GetState() != StateType::Idle || !machine.FindAvailableState(StateType::Chase))
            continue;
        const glm::vec3 from = member->transform().position() - player;
        const bool ahead = from.x * placesHeading.x + from.z * placesHeading.z > 0.0f;
        if (ahead || character_actions::DistanceBehind(*member, *game) > kOffPlace)
            machine.SetState(StateType::Chase);
    }
    followers.clear();
}

void StateChangerSystem::AddSignal(InteractablesComponent* resource,
                                   CharacterComponent* character) {
    RemoveSignal(nullptr, character);
    pool.push_back({character, resource});
    if (resource && resource->Type() == InteractablesType::Culture &&
        std::none_of(fields.begin(), fields.end(),
                     [&](const engine::Ref<InteractablesComponent>& f) { return f.get() == resource; }))
        fields.emplace_back(resource);
    // A member that comes to stand by its work while the squad stands (back from a chase)
    // joins in; while the touch is held, or before the stop's own pass, it waits.
    if (!engine::Input::GetPointer() && !workPending) {
        workPending = true;
        StartRoutine(Work(false));
    }
}

// Matches on the character alone, whichever target was left; this is why AddSignal can pass null
// for the target.
void StateChangerSystem::RemoveSignal(InteractablesComponent* /*resource*/,
                                      CharacterComponent* character) {
    std::erase_if(pool, [character](const Contact& c) { return c.character.get() == character; });
}

// Frees everyone in contact with the finished target, then the character that reported it, which
// may have no contact listed.
void StateChangerSystem::OnWorkDone(CharacterComponent* character,
                                    InteractablesComponent* resource) {
    if (squadWork.get() == resource) squadWork = nullptr;
    for (std::size_t i = 0; i < pool.size();) {
        if (pool[i].resource.get() != resource) {
            ++i;
            continue;
        }
        // The reference is copied out and the entry erased before the state changes, so nothing
        // points into `pool` by then. The index stays put after an erase because the next contact
        // moves into its slot.
        engine::Ref<CharacterComponent> worker = pool[i].character;
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
        if (worker && worker->FSMComponent) worker->FSMComponent->SetState(StateType::Idle);
    }
    SetIdleState(character);
}

engine::Routine StateChangerSystem::Work(bool wholeSquad) {
    co_await engine::NextPhysicsStep{};
    workPending = false;
    examined.clear();
    if (wholeSquad) {
        std::swap(examined, pool);
    } else {
        // Only the contacts of standing members; the others wait for the stop's pass.
        std::erase_if(pool, [this](const Contact& c) {
            const CharacterComponent* member = c.character.get();
            const bool standing = member && member->FSMComponent &&
                                  member->FSMComponent->GetState() == StateType::Idle;
            if (standing) examined.push_back(c);
            return standing || !member;
        });
    }
    // A player stopped just short of a field (his toes at its edge) works it as if he stood
    // on it; what he or the squad does touch comes later and decides.
    if (wholeSquad && game->Player &&
        std::none_of(examined.begin(), examined.end(), [this](const Contact& c) {
            return c.character.get() == game->Player.get();
        })) {
        if (InteractablesComponent* field = FieldWithinReach())
            examined.insert(examined.begin(), Contact{game->Player, field});
    }
    for (const Contact& contact : examined) {
        CharacterComponent* character = contact.character.get();
        InteractablesComponent* resource = contact.resource.get();
        if (!character || !resource || !resource->CanInteract() || !character->FSMComponent) {
            continue;
        }
        const StateType state = character->FSMComponent->GetState();
        if (state != StateType::Idle && state != StateType::Moving) continue;
        if (wholeSquad)
            FindCharacterToSwitchState(*resource, *character);
        else
            JoinWork(*resource, *character);
    }
    examined.clear();
}

InteractablesComponent* StateChangerSystem::FieldWithinReach() const {
    const glm::vec3 at = game->Player->transform().position();
    InteractablesComponent* nearest = nullptr;
    float best = fieldReach;
    for (const engine::Ref<InteractablesComponent>& ref : fields) {
        InteractablesComponent* field = ref.get();
        if (!field || !field->object().activeInHierarchy() || !field->CanInteract()) continue;
        const auto* box = field->GetComponent<engine::BoxCollider>();
        if (!box || !box->enabled()) continue;
        // The player's place in the trigger's own space, the trigger's half size there.
        const glm::mat4& toWorld = field->transform().localToWorldMatrix();
        const glm::vec3 local = glm::vec3(glm::inverse(toWorld) * glm::vec4(at, 1.0f)) - box->center;
        const glm::vec3 half = 0.5f * box->size;
        const glm::vec3 outside = glm::max(glm::abs(local) - half, glm::vec3(0.0f));
        const glm::vec3 scale(glm::length(glm::vec3(toWorld[0])), 0.0f,
                              glm::length(glm::vec3(toWorld[2])));
        const float distance = glm::length(outside * scale);  // along the ground
        if (distance < best) best = distance, nearest = field;
    }
    return nearest;
}

// Puts a single member to work without touching the others or squadWork. The kinds allowed for
// each target match those in the SwitchTo functions, and a change to one has to be made in both. A
// member too far from the player is sent running instead.
void StateChangerSystem::JoinWork(InteractablesComponent& resource, CharacterComponent& character) {
    if (IsResetChase(character)) return;
    const auto kind = [&](std::initializer_list<CharacterType> kinds) {
        return std::find(kinds.begin(), kinds.end(), character.Type) != kinds.end();
    };
    bool fits = false, needsRoom = true;
    switch (resource.Type()) {
        case InteractablesType::Culture:
            fits = kind({CharacterType::Player, CharacterType::Farmer});
            break;
        case InteractablesType::Resource:
            fits = kind({CharacterType::Woodcutter});
            break;
        case InteractablesType::Enemy:
            fits = kind({CharacterType::Soldier});
            // Fighting is allowed with a full inventory.
            needsRoom = false;
            break;
        case InteractablesType::Characters:
            break;
    }
    if (!fits) return;
    const StateType state = states.at(resource.Type());
    if (character.FSMComponent->FindAvailableState(state) && (!needsRoom || InventoryNotFull()))
        SwitchCharaterState(resource, character);
}

// True only when this call has just started the chase. A member already chasing gives false, so
// callers that must leave runners alone test for Chase themselves.
bool StateChangerSystem::IsResetChase(CharacterComponent& character) {
    if (!character.FSMComponent || character.FSMComponent->GetState() == StateType::Chase) {
        return false;
    }
    if (!game->Player) return false;
    if (character_actions::DistanceBehind(character, *game) > chaseRadius) {
        // The state is not looked up first, so the machine of a member that can fall behind must
        // list Chase; SetState throws std::out_of_range otherwise.
        character.FSMComponent->SetState(StateType::Chase);
        return true;
    }
    return false;
}

// If the touching member is itself too far out, it runs back and its contact moves nobody else.
void StateChangerSystem::FindCharacterToSwitchState(InteractablesComponent& resource,
                                                    CharacterComponent& character) {
    if (IsResetChase(character)) return;
    switch (resource.Type()) {
        case InteractablesType::Resource:
            SwitchTypeToResources(resource, character);
            break;
        case InteractablesType::Enemy:
            SwitchTypeToEnemy(resource, character);
            break;
        case InteractablesType::Characters:
            SwitchToCharacters(resource, character);
            break;
        case InteractablesType::Culture:
            SwitchToCulture(resource, character);
            break;
    }
}

void StateChangerSystem::SwitchToCulture(InteractablesComponent& resource,
                                         CharacterComponent& /*character*/) {
    // The character that made the contact is not used: one touch sets the whole squad to work,
    // even when the toucher is not of a fitting kind.
    SwitchSquad(resource, {CharacterType::Player, CharacterType::Farmer}, StateType::Harvesting,
                true);
}

void StateChangerSystem::SwitchTypeToResources(InteractablesComponent& resource,
                                               CharacterComponent& /*character*/) {
    SwitchSquad(resource, {CharacterType::Woodcutter}, StateType::Cut, true);
}

void StateChangerSystem::SwitchTypeToEnemy(InteractablesComponent& resource,
                                           CharacterComponent& /*character*/) {
    SwitchSquad(resource, {CharacterType::Soldier}, StateType::Attack, false);
}

void StateChangerSystem::SwitchToCharacters(InteractablesComponent& /*resource*/,
                                            CharacterComponent& /*character*/) {
    // The work table has no state for the squad's own kind: nobody changes.
}

// Members of a fitting kind start work and the others stop and stand idle, so a new target also
// ends earlier work. With `needsRoom` set and a full inventory, the fitting members go idle too.
void StateChangerSystem::SwitchSquad(InteractablesComponent& resource,
                                     std::initializer_list<CharacterType> kinds, StateType state,
                                     bool needsRoom) {
    // Remembered even if nobody can start now, so that OnUpdate can offer it to idle members
    // later.
    squadWork = &resource;
    for (std::size_t i = 0; i < game->Workers.size(); ++i) {
        CharacterComponent* member = game->Workers[i].get();
        if (!member) continue;
        // Members running to their places join in when they arrive.
        if (member->FSMComponent && member->FSMComponent->GetState() == StateType::Chase) continue;
        const bool ofKind = std::find(kinds.begin(), kinds.end(), member->Type) != kinds.end();
        if (ofKind && member->FSMComponent && member->FSMComponent->FindAvailableState(state) &&
            (!needsRoom || InventoryNotFull())) {
            SwitchCharaterState(resource, *member);
        } else {
            SetIdleState(member);
        }
    }
}

// The caller must have checked that the character has a machine and that it lists the state for
// this kind of target.
void StateChangerSystem::SwitchCharaterState(InteractablesComponent& resource,
                                             CharacterComponent& character) {
    character_actions::FaceTowards(character, resource.transform().position());
    character.FSMComponent->SetState(states.at(resource.Type()));
}

void StateChangerSystem::SetIdleState(CharacterComponent* character) {
    if (!character) return;
    // For an enemy the whole enemy list goes to EnemyIdle, not just the one passed in.
    if (character->Type == CharacterType::Enemy) {
        for (std::size_t i = 0; i < game->Enemies.size(); ++i) {
            EnemyComponent* enemy = game->Enemies[i].get();
            if (enemy && enemy->FSMComponent) enemy->FSMComponent->SetState(StateType::EnemyIdle);
        }
        return;
    }
    if (character->FSMComponent) character->FSMComponent->SetState(StateType::Idle);
}

bool StateChangerSystem::InventoryNotFull() const {
    // Without player data the answer is false, as if the inventory were full. The limit itself
    // counts as full: 10 of 10 leaves no room.
    return player && player->CurrentResourceCount < player->AllInventoryCapacity;
}

// Compare the result with a squared radius: points 5 apart give 25. Height counts here, unlike in
// GatherSquad's cost.
float StateChangerSystem::GetDistanceSqrMagnitude(const engine::Transform& t1,
                                                  const engine::Transform& t2) {
    const glm::vec3 d = t1.position() - t2.position();
    return glm::dot(d, d);
}
