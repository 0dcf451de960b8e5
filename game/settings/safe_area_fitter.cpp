/*
 * Checks the safe area every frame but changes the RectTransform only when that area or the screen
 * size differs from the last pair seen.
 */
#include "game/settings/safe_area_fitter.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

void SafeAreaFitter::Fit() {
    engine::World* w = object().world();
    auto* rect = GetComponent<engine::RectTransform>();
    if (!w || !rect) return;
    const engine::UiRect safe = w->facility<engine::EventSystem>().safeArea();
    const glm::ivec2 screen = w->screenSize();
    if (safe == fitted_ && screen == screen_) return;
    fitted_ = safe;
    screen_ = screen;
    // Keeps the divisions below from dividing by zero.
    if (screen.x <= 0 || screen.y <= 0) return;
    const glm::vec2 size(screen);
    // Screen pixels have y down from the top; anchors have y up from the bottom.
    rect->anchorMin = {safe.min.x / size.x, 1.0f - safe.max.y / size.y};
    // On a screen 2000 high with a safe area from y 100 to 1960, anchorMin.y is 1 - 1960/2000 =
    // 0.02 and anchorMax.y is 1 - 100/2000 = 0.95.
    rect->anchorMax = {safe.max.x / size.x, 1.0f - safe.min.y / size.y};
    rect->anchoredPosition = {0.0f, 0.0f};
    rect->sizeDelta = {0.0f, 0.0f};
}
