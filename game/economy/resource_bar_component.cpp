/*
 * Fills one resource bar: InitResourceBar looks up the icon and label below its own transform,
 * then hands the count to ChangeBarValues, which later updates can call alone.
 */
#include "game/economy/resource_bar_component.h"

#include <charconv>

#include "engine/render/text.h"
#include "engine/ui/image.h"
#include "game/support/my.h"

void ResourceBarComponent::InitResourceBar(ResourceType resourceType, std::int32_t resourceCount,
                                           std::shared_ptr<engine::Sprite> resourceSprite) {
    engine::Transform* iconObject = My::FindChildByName(transform(), "IconImage");
    icon = iconObject ? iconObject->object().GetComponent<engine::Image>() : nullptr;
    countText = GetComponentInChildren<engine::Text>(true);
    type = resourceType;
    if (icon) icon->sprite = std::move(resourceSprite);
    ChangeBarValues(resourceCount);
}

void ResourceBarComponent::ChangeBarValues(std::int32_t resourceCount) {
    if (!countText) return;
    // The longest int32 count, 2147483647, has ten digits, so 16 bytes suffice; to_chars writes no
    // terminator, hence the end pointer.
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, resourceCount < 0 ? 0 : resourceCount);
    countText->text.assign(digits, end.ptr);
}
