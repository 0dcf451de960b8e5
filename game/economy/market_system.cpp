/*
 * Sells everything but coins when a market is entered and plays the flying pieces that go with it.
 * The money is settled at once in MarketEnter; the effects only show it and change no count. A
 * piece runs through three tweens chained by their completion callbacks: a resource icon to the
 * building, a coin model out from the player, and a coin icon to the coin bar. Icons and models
 * come from two idle lists, so a piece that is made has to be put away when its stage ends.
 */
#include "game/economy/market_system.h"

#include <algorithm>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/characters/character_component.h"
#include "game/economy/resource_bar_component.h"
#include "game/framework/bootstrap.h"
#include "game/model/building_component.h"
#include "game/model/game_signals.h"
#include "game/model/save_repair.h"
#include "game/support/my.h"

void MarketSystem::OnInit() {
    const glm::ivec2 screenSize = engine::World::Current().screenSize();
    // Canvas units per screen pixel, with 1920 units for the full height: a screen 960 pixels high
    // gives 2.
    game->Scaler = 1920.0f / static_cast<float>(screenSize.y);
    cam = engine::Camera::main();
    idleIcons_.clear();
    idleCoins_.clear();
    // Room for every piece a few overlapping sales put away, so putting away allocates nothing.
    idleIcons_.reserve(4 * kReadyEffects);
    idleCoins_.reserve(4 * kReadyEffects);
    // Made now, with the scene, rather than in the middle of the first sale.
    std::vector<engine::RectTransform*> icons;
    std::vector<engine::Object*> coins;
    for (std::size_t i = 0; i < kReadyEffects; ++i)
        if (engine::RectTransform* icon = MakeFlyingIcon(nullptr, glm::vec2(0.0f)))
            icons.push_back(icon);
    for (const ResourceData& r : player->ResourceInventory) {
        if (r.Type != ResourceType::Coin || !r.ModelPrefab) continue;
        for (std::size_t i = 0; i < kReadyEffects; ++i)
            coins.push_back(MakeCoinModel(r.ModelPrefab, glm::vec3(0.0f)));
        break;
    }
    // Put away only after all are made: a piece put back inside the loops would be handed out
    // again by the next Make call, leaving one instead of kReadyEffects.
    for (engine::RectTransform* icon : icons) PutAwayIcon(*icon);
    for (engine::Object* coin : coins) PutAwayCoin(*coin);
    engine::Signals::Get<OnMarketEnter>().Subscribe<&MarketSystem::MarketEnter>(*this);
}

void MarketSystem::OnDestroy() {
    engine::Signals::Get<OnMarketEnter>().Unsubscribe<&MarketSystem::MarketEnter>(*this);
}

glm::vec3 MarketSystem::IconPosition(ResourceType type) const {
    auto bar = game->resourceBars.find(type);
    // A kind without a bar or icon falls back to (0, 0, 0), so callers need no check of their own.
    if (bar == game->resourceBars.end() || !bar->second || !bar->second->Icon()) return {};
    auto* rect = bar->second->Icon()->GetComponent<engine::RectTransform>();
    return rect ? glm::vec3(rect->position(), 0.0f) : glm::vec3(0.0f);
}

void MarketSystem::MarketEnter(BuildingComponent* bC) {
    auto& inventory = player->ResourceInventory;
    // This iterator is used through the whole sale, so nothing in the loop may add or remove
    // records.
    auto coin = std::find_if(inventory.begin(), inventory.end(),
                             [](const ResourceData& r) { return r.Type == ResourceType::Coin; });
    const glm::vec3 coinspos = IconPosition(ResourceType::Coin);
    glm::vec2 endpos{0.0f};
    if (cam && bC) {
        const glm::vec3 screenPoint = cam->WorldToScreenPoint(bC->transform().position());
        endpos = glm::vec2(screenPoint.x * game->Scaler, screenPoint.y * game->Scaler);
    }

    std::int64_t sold = 0;
    for (std::size_t i = 0; i < inventory.size(); ++i) {
        ResourceData& r = inventory[i];
        if (r.Type == ResourceType::Coin || r.Count <= 0) continue;
        // The product is taken in 64 bits, so a large sale does not wrap before SaturatingAdd sees
        // it. 3 pieces at a price of 4 add 12 coins.
        if (coin != inventory.end())
            coin->Count = Tessam::SaturatingAdd(coin->Count,
                                                static_cast<std::int64_t>(r.Count) * r.SellPrice);
        const glm::vec3 pos = IconPosition(r.Type);
        // Pieces shown, not sold: 3 goods send 3 icons, 40 send 5.
        const std::int32_t effects = std::min(5, r.Count);
        for (std::int32_t e = 0; e < effects; ++e) {
            if (coin != inventory.end())
                SpawnEffect(bC, *coin, coinspos, static_cast<std::int32_t>(i), pos, endpos);
        }
        player->CurrentResourceCount = 0;
        sold += r.Count;
        // Cleared last, because the price, the number of effects and sold are all read from it
        // above.
        r.Count = 0;
    }
    // The reported amount is held at 10: a sale of 4 reports 4, a sale of 250 reports 10, and a
    // visit with nothing to sell sends no signal.
    if (sold > 0)
        engine::Signals::Get<MarketSell>().Dispatch(
            static_cast<std::int32_t>(std::min<std::int64_t>(10, sold)));
    // Sent after the counts have changed, so that listeners redraw from the final numbers.
    engine::Signals::Get<UpdateInventory>().Dispatch();
    Tessam::Bootstrap::SaveGame();
}

engine::RectTransform* MarketSystem::MakeFlyingIcon(const std::shared_ptr<engine::Sprite>& icon,
                                                    glm::vec2 screenPoint) {
    if (!FlyingResource || !screen) return nullptr;
    engine::RectTransform* rect = nullptr;
    // Kept icons can be destroyed while idle; empty entries are dropped until a live one turns up
    // or the list runs out.
    while (!rect && !idleIcons_.empty()) {
        rect = idleIcons_.back().get();  // null when it went with its screen
        idleIcons_.pop_back();
    }
    if (rect) {
        rect->object().SetActive(FlyingResource->activeSelf());  // as a new copy would be
    } else {
        engine::Object& flying = engine::Instantiate(*FlyingResource, &screen->transform());
        rect = flying.GetComponent<engine::RectTransform>();
        if (!rect) {
            engine::Destroy(flying);
            return nullptr;
        }
    }
    // Set for reused and new icons alike, since a kept one still carries the sprite of its last
    // flight.
    if (auto* image = rect->GetComponentInChildren<engine::Image>(true)) image->sprite = icon;
    rect->SetPosition(screenPoint);
    return rect;
}

void MarketSystem::PutAwayIcon(engine::RectTransform& icon) {
    icon.object().SetActive(false);
    idleIcons_.emplace_back(icon);
}

engine::Object* MarketSystem::MakeCoinModel(const engine::Ref<engine::Object>& prefab,
                                            glm::vec3 position) {
    if (coinPrefab_.get() != prefab.get()) {  // the kept models are of another template
        for (auto& kept : idleCoins_)
            if (kept) engine::Destroy(*kept);
        idleCoins_.clear();
        coinPrefab_ = prefab;
    }
    engine::Object* model = nullptr;
    while (!model && !idleCoins_.empty()) {
        model = idleCoins_.back().get();
        idleCoins_.pop_back();
    }
    if (model) {
        model->transform().SetPosition(position);
        // Putting away switched the model off, so its active state is taken from the prefab again.
        model->SetActive(prefab->activeSelf());
        return model;
    }
    return &engine::Instantiate(*prefab, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void MarketSystem::PutAwayCoin(engine::Object& model) {
    model.SetActive(false);
    idleCoins_.emplace_back(model);
}

const ResourceData* MarketSystem::CoinRecord(std::size_t index) const {
    const auto& inventory = player->ResourceInventory;
    // The tweens finish later, when the inventory may have changed, so the index is checked for
    // both range and kind.
    return index < inventory.size() && inventory[index].Type == ResourceType::Coin
               ? &inventory[index]
               : nullptr;
}

namespace {
// Where a record sits in the inventory (the effect's later stages look it up again there).
std::size_t IndexOf(const std::vector<ResourceData>& inventory, const ResourceData& record) {
    // Compares addresses, not contents: a copy of the record would not be found, and the size
    // returned for it makes CoinRecord give null as long as the inventory has not grown.
    for (std::size_t i = 0; i < inventory.size(); ++i)
        if (&inventory[i] == &record) return i;
    return inventory.size();
}
}  // namespace

void MarketSystem::SpawnEffect(BuildingComponent* /*bC*/, const ResourceData& Coins,
                               glm::vec3 coinspos, std::int32_t i, glm::vec3 pos,
                               glm::vec2 endpos) {
    engine::RectTransform* rect =
        MakeFlyingIcon(player->ResourceInventory[static_cast<std::size_t>(i)].Icon, pos);
    if (!rect) return;
    // Canvas units back to the screen pixels the UI tweens work in.
    const float scaler = game->Scaler > 0.0f ? game->Scaler : 1.0f;
    // Refs rather than raw pointers go into the callback, because the icon or the system may be
    // destroyed before the tween ends.
    engine::Ref<engine::RectTransform> flying = rect;
    engine::Ref<MarketSystem> self = this;
    const std::size_t coin = IndexOf(player->ResourceInventory, Coins);
    // endpos arrives in canvas units and is divided back: at a scaler of 2, 600 becomes 300
    // pixels.
    engine::Tween::UiMove(*rect, endpos / scaler, My::Ran(0.3f, 0.6f))
        .OnComplete([self, coin, coinspos, flying] {
            if (!self || !flying) return;
            if (const ResourceData* Coins = self->CoinRecord(coin))
                self->SpawnEffect2(*Coins, coinspos, flying.get());
            else
                self->PutAwayIcon(*flying);
        });
}

void MarketSystem::SpawnEffect2(const ResourceData& Coins, glm::vec3 coinspos,
                                engine::RectTransform* flyingres) {
    // The icon goes back before the checks below, so leaving early does not lose it.
    if (flyingres) PutAwayIcon(*flyingres);
    if (!Coins.ModelPrefab || !game->Player) return;
    const glm::vec3 playerPosition = game->Player->transform().position();
    const glm::vec3 up{0.0f, 0.5f, 0.0f};
    engine::Object* model = MakeCoinModel(Coins.ModelPrefab, playerPosition + up);
    glm::vec3 d = My::RandomVector3(-1.0f, 1.0f, 0.0f, 0.0f, -1.0f, 1.0f);
    // Unit length puts each coin on a ring of radius 1.25 around the player: (0.6, 0, 0.8) ends at
    // an offset of (0.75, 0.5, 1). A zero vector has no direction and takes +X.
    d = glm::length(d) > 0.0f ? glm::normalize(d) : glm::vec3(1.0f, 0.0f, 0.0f);
    engine::Ref<engine::Object> coinModel = model;
    engine::Ref<MarketSystem> self = this;
    const std::size_t coin = IndexOf(player->ResourceInventory, Coins);
    engine::Tween::Move(model->transform(), playerPosition + d * 1.25f + up, 1.0f)
        .OnComplete([self, coin, coinspos, coinModel] {
            if (!self || !coinModel) return;
            if (const ResourceData* Coins = self->CoinRecord(coin))
                self->SpawnEffect3(*Coins, coinspos, coinModel.get());
            else
                self->PutAwayCoin(*coinModel);
        });
}

void MarketSystem::SpawnEffect3(const ResourceData& Coins, glm::vec3 coinspos,
                                engine::Object* model) {
    if (!model) return;
    glm::vec2 from{0.0f};
    if (cam) from = glm::vec2(cam->WorldToScreenPoint(model->transform().position()));
    if (engine::RectTransform* rect = MakeFlyingIcon(Coins.Icon, from)) {
        engine::Ref<engine::RectTransform> flying = rect;
        engine::Ref<MarketSystem> self = this;
        engine::Tween::UiMove(*rect, glm::vec2(coinspos), My::Ran(0.3f, 0.6f))
            .OnComplete([self, flying] {
                if (!flying) return;
                // With the system gone there is no idle list to return to, so the icon is
                // destroyed rather than left on the screen.
                if (self)
                    self->PutAwayIcon(*flying);
                else
                    engine::Destroy(flying->object());
            });
    }
    // Has to come after the model's position was read for the icon's start, and runs even if no
    // icon could be made.
    PutAwayCoin(*model);
}
