#pragma once
// MarketSystem: the player walking into the market sells the whole carried load at once.
// Every non-coin unit becomes its kind's sell price in coins, credited at once; a short
// effect shows the sold kinds' icons flying from their bars to the market, coins popping
// out around the player and coin icons flying into the coin bar (at most five per kind).
// Dispatches MarketSell (units sold, at most 10) when anything was sold, then
// UpdateInventory, and saves. The flying icons and coin models are kept for the next sale
// (hidden, not destroyed), so a sale after the first makes no objects.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/ref.h"
#include "game/framework/game_system_with_screen.h"
#include "game/model/resource_data.h"
#include "game/screens/game_screen.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine
class BuildingComponent;

class MarketSystem : public Tessam::GameSystemWithScreen<GameScreen>, public Tessam::IIniting {
public:
    // Sets GameData::Scaler, takes the main camera and answers OnMarketEnter.
    void OnInit() override;
    void OnDestroy() override;
    // The sale at the market `bC`.
    void MarketEnter(BuildingComponent* bC);

    // The three stages of one flying-coin effect; positions of UI elements are screen
    // pixels (top left origin), `endpos` is in canvas units (screen pixels times Scaler).
    void SpawnEffect(BuildingComponent* bC, const ResourceData& Coins, glm::vec3 coinspos,
                     std::int32_t i, glm::vec3 pos, glm::vec2 endpos);
    void SpawnEffect2(const ResourceData& Coins, glm::vec3 coinspos,
                      engine::RectTransform* flyingres);
    void SpawnEffect3(const ResourceData& Coins, glm::vec3 coinspos, engine::Object* model);

    engine::Ref<engine::Object> FlyingResource;  ///< a UI element with an Image
    engine::Ref<engine::Camera> cam;             ///< the main camera, taken at start

    template <class B>
    static void Describe(B& t) {
        GameSystem::Describe(t);
        t.Field("FlyingResource", &MarketSystem::FlyingResource);
    }

    // Hidden effect pieces ready for the next sale.
    std::size_t idleIcons() const { return idleIcons_.size(); }
    std::size_t idleCoins() const { return idleCoins_.size(); }

private:
    // A copy of FlyingResource under the screen showing `icon`, its pivot at `screenPoint`:
    // a hidden one when there is one, else a new one.
    engine::RectTransform* MakeFlyingIcon(const std::shared_ptr<engine::Sprite>& icon,
                                          glm::vec2 screenPoint);
    void PutAwayIcon(engine::RectTransform& icon);
    engine::Object* MakeCoinModel(const engine::Ref<engine::Object>& prefab, glm::vec3 position);
    void PutAwayCoin(engine::Object& model);
    glm::vec3 IconPosition(ResourceType type) const;
    // The coin record handed to the effect's later stages, or null when it is gone.
    const ResourceData* CoinRecord(std::size_t index) const;

    // Enough for one full sale (five effects for each of four kinds) without a new object.
    static constexpr std::size_t kReadyEffects = 20;
    std::vector<engine::Ref<engine::RectTransform>> idleIcons_;
    std::vector<engine::Ref<engine::Object>> idleCoins_;
    engine::Ref<engine::Object> coinPrefab_;  // the template of the kept coin models
};
