/*
 * Turns what happens in the game into sounds and vibrations, with Cue as the single way out: it
 * counts the request, plays the clip and starts the vibration. Most cues come from signal
 * handlers. Taps and enemy hits have no signal here, so OnUpdate finds them by looking at the
 * pointer and at enemy health on each update. OnInit records the carried count, upgrades and level
 * before it subscribes, so progress already made is the baseline and makes no sound; later
 * handlers compare against those records and move them on. Pickup sounds wait in a small fixed
 * queue until their time comes.
 */
#include "game/settings/sound_system.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/platform/haptics.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "game/characters/enemy_component.h"
#include "game/framework/bootstrap.h"
#include "game/model/game_signals.h"

namespace {

// Not owned: OnInit sets it and OnDestroy clears it, so it is null before the first scene's system
// starts.
const SoundSystem* current = nullptr;

// Indexed by the enum's value, so the order here must be that of SoundCue. A name left out would
// compile and leave a null pointer at the end.
constexpr std::array<const char*, kSoundCueCount> kCueNames = {
    "harvest", "pickup",      "sale",          "coin", "tileOpen", "upgrade",
    "hire",    "shipArrival", "shipDeparture", "tap",  "enemyHit",
};

// A vibration that goes with a cue: strength 0..1 and length; none where strength is 0.
struct Buzz {
    float strength;
    std::uint32_t milliseconds;
};
// Also indexed by the cue's value: a new cue needs its row at the same place as in the enum.
constexpr std::array<Buzz, kSoundCueCount> kBuzz = {{
    {0.0f, 0},    // harvest
    {0.0f, 0},    // pickup
    {0.4f, 40},   // sale
    {0.0f, 0},    // coin
    {0.5f, 60},   // tile opening
    {0.6f, 80},   // upgrade
    {0.3f, 40},   // hire
    {0.5f, 120},  // ship arrival
    {0.8f, 150},  // ship departure
    {0.0f, 0},    // tap
    {0.35f, 30},  // enemy hit
}};

// Null when the component has no world or the world has no audio facility; callers then skip the
// playing and carry on.
engine::Audio* AudioOf(const engine::Component& c) {
    engine::World* w = c.object().world();
    return w ? w->findFacility<engine::Audio>() : nullptr;
}

}  // namespace

const char* SoundCueName(SoundCue cue) {
    return kCueNames[static_cast<std::size_t>(cue)];
}

const SoundSystem* SoundSystem::Current() {
    return current;
}

// Returns a reference to the member itself, so no shared pointer is copied for a cue; it may hold
// null when no clip was set. The return after the switch is for a value outside the enum.
const std::shared_ptr<engine::SoundClip>& SoundSystem::ClipOf(SoundCue cue) const {
    switch (cue) {
        case SoundCue::Harvest:
            return Harvest;
        case SoundCue::Pickup:
            return Pickup;
        case SoundCue::Sale:
            return Sale;
        case SoundCue::Coin:
            return Coin;
        case SoundCue::TileOpen:
            return TileOpen;
        case SoundCue::Upgrade:
            return Upgrade;
        case SoundCue::Hire:
            return Hire;
        case SoundCue::ShipArrival:
            return ShipArrival;
        case SoundCue::ShipDeparture:
            return ShipDeparture;
        case SoundCue::Tap:
            return Tap;
        case SoundCue::EnemyHit:
            return EnemyHit;
    }
    return Harvest;
}

// Subscribe(false) may run repeatedly, and does when OnDispose is followed by OnDestroy. The list
// of signals in both branches has to match, or a handler would stay behind for an object that is
// gone.
void SoundSystem::Subscribe(bool on) {
    constexpr int kAfterTheGame = 100;
    // The hub takes a handler once however often it is subscribed; the save event does
    // not, so it is left first.
    Tessam::Bootstrap::OnSaveEvent().Unsubscribe(this);
    if (on) {
        engine::Signals::Get<AddResourceSignal>().Subscribe<&SoundSystem::OnResourceAdded>(
            *this, kAfterTheGame);
        engine::Signals::Get<SubstractResource>().Subscribe<&SoundSystem::OnResourceSubtracted>(
            *this, kAfterTheGame);
        engine::Signals::Get<UpdateInventory>().Subscribe<&SoundSystem::OnInventoryChanged>(
            *this, kAfterTheGame);
        engine::Signals::Get<MarketSell>().Subscribe<&SoundSystem::OnSale>(*this, kAfterTheGame);
        engine::Signals::Get<OnNewGroundOpened>().Subscribe<&SoundSystem::OnGroundOpened>(
            *this, kAfterTheGame);
        engine::Signals::Get<OnHiringButtonClick>().Subscribe<&SoundSystem::OnHire>(*this,
                                                                                    kAfterTheGame);
        engine::Signals::Get<ShipReady>().Subscribe<&SoundSystem::OnShipReady>(*this,
                                                                               kAfterTheGame);
        Tessam::Bootstrap::OnSaveEvent().Subscribe(this, [this] { OnSave(); });
    } else {
        // The hub may have been cleared already (a level change): unsubscribing from a
        // fresh signal is harmless.
        engine::Signals::Get<AddResourceSignal>().Unsubscribe<&SoundSystem::OnResourceAdded>(*this);
        engine::Signals::Get<SubstractResource>().Unsubscribe<&SoundSystem::OnResourceSubtracted>(
            *this);
        engine::Signals::Get<UpdateInventory>().Unsubscribe<&SoundSystem::OnInventoryChanged>(
            *this);
        engine::Signals::Get<MarketSell>().Unsubscribe<&SoundSystem::OnSale>(*this);
        engine::Signals::Get<OnNewGroundOpened>().Unsubscribe<&SoundSystem::OnGroundOpened>(*this);
        engine::Signals::Get<OnHiringButtonClick>().Unsubscribe<&SoundSystem::OnHire>(*this);
        engine::Signals::Get<ShipReady>().Unsubscribe<&SoundSystem::OnShipReady>(*this);
    }
}

void SoundSystem::OnInit() {
    current = this;
    counts_ = {};
    // These baselines must be in place before Subscribe(true): a signal arriving earlier would be
    // compared with the values of the scene before.
    carried_ = player ? player->CurrentResourceCount : 0;
    upgrades_ = UpgradeSum();
    level_ = player ? player->Level : 0;
    departed_ = false;
    pickupCount_ = 0;
    enemies_.clear();
    // Room for 64 enemies up front, so refilling the snapshot during play does not allocate until
    // there are more.
    enemies_.reserve(64);
    Subscribe(true);
    if (engine::Audio* audio = AudioOf(*this)) {
        // Every clip is made now, at the scene's start, so no frame waits for one later.
        for (std::size_t i = 0; i < kSoundCueCount; ++i)
            if (const auto& clip = ClipOf(static_cast<SoundCue>(i))) audio->Prepare(*clip);
        if (Music) audio->PlayMusic(*Music);
    }
}

void SoundSystem::OnDispose() {
    Subscribe(false);
}

void SoundSystem::OnDestroy() {
    Subscribe(false);
    // Another system may have made itself current before this one is destroyed; its pointer must
    // not be wiped.
    if (current == this) current = nullptr;
}

void SoundSystem::Cue(SoundCue cue) {
    const auto index = static_cast<std::size_t>(cue);
    counts_[index]++;
    if (engine::Audio* audio = AudioOf(*this))
        if (const auto& clip = ClipOf(cue)) audio->Play(*clip);
    // Independent of the sound above: a cue without a clip or an audio device can still vibrate.
    if (kBuzz[index].strength > 0.0f)
        if (engine::World* w = object().world())
            if (engine::Haptics* haptics = w->findFacility<engine::Haptics>())
                haptics->Pulse(kBuzz[index].strength, kBuzz[index].milliseconds);
}

// One number stands for all upgrades: capacity 3 with houses at levels 1 and 2 gives 6, and
// raising either house gives 7. The caller needs to know that something rose, not what.
std::int32_t SoundSystem::UpgradeSum() const {
    if (!player) return 0;
    std::int32_t sum = player->SquadCapacity;
    for (const auto& house : player->UpgradeData) sum += house.UpgradeLevel;
    return sum;
}

void SoundSystem::OnResourceAdded(ResourceType) {
    Cue(SoundCue::Harvest);
}

void SoundSystem::OnResourceSubtracted(ResourceType type) {
    if (type == ResourceType::Coin) Cue(SoundCue::Coin);
}

void SoundSystem::OnInventoryChanged() {
    if (!player) return;
    // A rise of whatever size queues one sound: going from 2 to 5 units gives a single pickup. At
    // clock time 12.0 with a delay of 0.3 it falls due at 12.3. With all 16 places taken the sound
    // is dropped, but the count below is still updated.
    if (player->CurrentResourceCount > carried_ && pickupCount_ < pickupsDue_.size())
        pickupsDue_[pickupCount_++] = engine::Time::clock().time + pickupDelay;
    // Falls are recorded too: after a sale takes the count from 5 to 0, the next single unit is
    // again a rise.
    carried_ = player->CurrentResourceCount;
    const std::int32_t upgrades = UpgradeSum();
    if (upgrades > upgrades_) Cue(SoundCue::Upgrade);
    upgrades_ = upgrades;
}

void SoundSystem::OnSale(std::int32_t) {
    Cue(SoundCue::Sale);
}

void SoundSystem::OnGroundOpened() {
    Cue(SoundCue::TileOpen);
}

void SoundSystem::OnHire(CharacterType, BuildingType, bool add) {
    if (add) Cue(SoundCue::Hire);
}

void SoundSystem::OnShipReady() {
    Cue(SoundCue::ShipArrival);
}

void SoundSystem::OnSave() {
    // level_ stays at its starting value, so departed_ is what stops repeats. Starting at level 3,
    // saves at 3 are silent, the first save at 4 plays the cue, and later ones do nothing until
    // OnInit runs again.
    if (!player || departed_ || player->Level <= level_) return;
    departed_ = true;  // the ship was paid: the next level is on its way
    Cue(SoundCue::ShipDeparture);
}

void SoundSystem::OnUpdate() {
    const double now = engine::Time::clock().time;
    for (std::size_t i = 0; i < pickupCount_;) {
        if (pickupsDue_[i] <= now) {
            Cue(SoundCue::Pickup);
            // The last entry fills the gap, and i stays put because that entry has not been
            // checked yet. With times 1.0, 2.0, 1.5 at time 1.2, the first plays and the queue
            // becomes 1.5, 2.0.
            pickupsDue_[i] = pickupsDue_[--pickupCount_];
        } else {
            ++i;
        }
    }
    WatchTaps();
    WatchEnemies();
}

void SoundSystem::WatchTaps() {
    engine::World* w = object().world();
    if (!w) return;
    const engine::PointerState& p = w->pointer();
    if (!p.down && !p.up) return;
    // Clicks are delivered after the Updates, so the button is still there to be found.
    // A press is where it went down, though the pointer may have moved on in the frame.
    engine::EventSystem& events = w->facility<engine::EventSystem>();
    // The press is handled before the release, so a quick tap with both in one frame still counts.
    // A button that is not interactable at the press is treated as no button.
    if (p.down) {
        engine::Button* at = events.ButtonAt(p.pressPosition);
        pressed_ = at && at->interactable ? engine::Ref<engine::Button>(*at) : nullptr;
    }
    if (p.up) {
        engine::Button* at = events.ButtonAt(p.position);
        if (at && pressed_ && pressed_.get() == at) Cue(SoundCue::Tap);
        // Forgotten on release whether or not it made a tap, so an old press cannot pair with a
        // later release.
        pressed_ = nullptr;
    }
}

// Compares this frame's list with the snapshot entry by entry, by address and order. If an enemy
// came, went or moved in the list, the snapshot is rebuilt and the frame makes no sound, since
// health at the same index could belong to different enemies.
void SoundSystem::WatchEnemies() {
    if (!game) return;
    const auto& live = game->Enemies;
    bool same = live.size() == enemies_.size();
    for (std::size_t i = 0; same && i < live.size(); ++i) same = live[i].get() == enemies_[i].enemy;
    if (!same) {
        enemies_.clear();
        for (const auto& e : live)
            if (e) enemies_.push_back({e.get(), e->Health});
        // A null entry in the list was skipped above, which shifts the indexes after it. The
        // partial snapshot is dropped, and the rebuild is tried again on each update until the
        // list has no nulls.
        if (enemies_.size() != live.size()) enemies_.clear();
        return;
    }
    // Several enemies hurt in one frame share one cue, while the loop still runs to the end to
    // record everyone's new health.
    bool hit = false;
    for (std::size_t i = 0; i < live.size(); ++i) {
        if (!live[i]) continue;
        if (live[i]->Health < enemies_[i].health) hit = true;
        enemies_[i].health = live[i]->Health;
    }
    if (hit) Cue(SoundCue::EnemyHit);
}
