#pragma once
// ResourceBarComponent: one bar of the resource panel, the icon and the count of one kind.
// The bar template has a descendant named "IconImage" with the icon's Image and a Text
// label for the count (the first label of its hierarchy).

#include <cstdint>
#include <memory>

#include "engine/core/asset.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "game/model/game_enums.h"

#include "engine/render/text.h"
#include "engine/ui/image.h"

class ResourceBarComponent : public engine::Component {
public:
    engine::Image* Icon() const { return icon.get(); }
    engine::Text* CountText() const { return countText.get(); }
    ResourceType Type() const { return type; }

    // Finds the icon and the label, shows `resourceSprite` and the count.
    void InitResourceBar(ResourceType resourceType, std::int32_t resourceCount,
                         std::shared_ptr<engine::Sprite> resourceSprite);
    // The label shows the count in decimal digits; a negative count reads "0".
    void ChangeBarValues(std::int32_t resourceCount);

    template <class B>
    static void Describe(B& t) {
        t.Field("icon", &ResourceBarComponent::icon);
        t.Field("countText", &ResourceBarComponent::countText);
        t.Field("resourceType", &ResourceBarComponent::type);
    }

private:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> countText;
    ResourceType type = ResourceType::Stone;
};
