#pragma once
// SoundSystem: the game's sounds and vibrations, heard from the game's signals and
// records; gameplay code knows nothing of it.
//
//   harvest hit       AddResourceSignal (every hit on a field, tree or stone)
//   unit picked up    a non-coin count rose (UpdateInventory), as the pickup lands
//   sale              MarketSell
//   coin paid         SubstractResource(Coin), one a frame while paying: the clip's
//                     minInterval and maxVoices thin the burst out
//   tile opening      OnNewGroundOpened
//   upgrade           a house level or the squad capacity rose (UpdateInventory)
//   hire              OnHiringButtonClick with add (a new worker, not a saved one)
//   ship arrival      ShipReady
//   ship departure    the level number rose when the game is saved (the ship was paid)
//   button tap        a press and release on the same game button
//   enemy hit         an enemy's health fell
// and the music loop from the start of the game state.
//
// Its handlers subscribe after the game's (order 100), so a sound follows what the game
// did. Without the sound device (headless) it keeps quiet and still follows the game.
// Vibrations go through Haptics when the player allows them (the settings panel).

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/sound_clip.h"
#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "game/framework/game_system.h"
#include "game/model/game_enums.h"

class EnemyComponent;
namespace engine {
class Button;
}

enum class SoundCue {
    Harvest,
    Pickup,
    Sale,
    Coin,
    TileOpen,
    Upgrade,
    Hire,
    ShipArrival,
    ShipDeparture,
    Tap,
    EnemyHit,
};
inline constexpr std::size_t kSoundCueCount = 11;
const char* SoundCueName(SoundCue cue);

class SoundSystem : public Tessam::GameSystem,
                    public Tessam::IIniting,
                    public Tessam::IUpdating,
                    public Tessam::IDisposing {
public:
    // One clip per cue (content/sounds); a cue without a clip is silent.
    std::shared_ptr<engine::SoundClip> Harvest, Pickup, Sale, Coin, TileOpen, Upgrade, Hire,
        ShipArrival, ShipDeparture, Tap, EnemyHit;
    std::shared_ptr<engine::SoundClip> Music;  ///< the loop under the game
    float pickupDelay = 0.3f;                  ///< [s] from the hit to the pickup's landing

    void OnInit() override;
    void OnUpdate() override;
    void OnDispose() override;
    void OnDestroy() override;

    // Plays a cue now (with its vibration, if any).
    void Cue(SoundCue cue);
    // How many times each cue was asked for in this scene, heard or not.
    const std::array<std::uint32_t, kSoundCueCount>& cues() const { return counts_; }

    // The process's current sound system, for the run report; null when there is none.
    static const SoundSystem* Current();

    template <class B>
    static void Describe(B& type) {
        GameSystem::Describe(type);
        type.Field("Harvest", &SoundSystem::Harvest);
        type.Field("Pickup", &SoundSystem::Pickup);
        type.Field("Sale", &SoundSystem::Sale);
        type.Field("Coin", &SoundSystem::Coin);
        type.Field("TileOpen", &SoundSystem::TileOpen);
        type.Field("Upgrade", &SoundSystem::Upgrade);
        type.Field("Hire", &SoundSystem::Hire);
        type.Field("ShipArrival", &SoundSystem::ShipArrival);
        type.Field("ShipDeparture", &SoundSystem::ShipDeparture);
        type.Field("Tap", &SoundSystem::Tap);
        type.Field("EnemyHit", &SoundSystem::EnemyHit);
        type.Field("Music", &SoundSystem::Music);
        type.Field("pickupDelay", &SoundSystem::pickupDelay);
    }

private:
    // Signal handlers.
    void OnResourceAdded(ResourceType type);
    void OnResourceSubtracted(ResourceType type);
    void OnInventoryChanged();
    void OnSale(std::int32_t sold);
    void OnGroundOpened();
    void OnHire(CharacterType worker, BuildingType house, bool add);
    void OnShipReady();
    void OnSave();

    const std::shared_ptr<engine::SoundClip>& ClipOf(SoundCue cue) const;
    std::int32_t UpgradeSum() const;
    void WatchTaps();
    void WatchEnemies();
    void Subscribe(bool on);

    std::array<std::uint32_t, kSoundCueCount> counts_{};
    std::int32_t carried_ = 0;   // non-coin units at the last inventory change
    std::int32_t upgrades_ = 0;  // house levels plus squad capacity, likewise
    std::int32_t level_ = 0;     // the level at the start
    bool departed_ = false;
    std::array<double, 16> pickupsDue_{};  // [s] game time of pickups still in flight
    std::size_t pickupCount_ = 0;
    engine::Ref<engine::Button> pressed_;  // the game button the pointer went down on
    struct EnemyHealth {
        const EnemyComponent* enemy;
        std::int32_t health;
    };
    std::vector<EnemyHealth> enemies_;
};
