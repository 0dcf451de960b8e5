/*
 * Scales and shifts the fill quad so that it shrinks towards its left end.
 */
#include "game/characters/health_bar_view.h"

#include "engine/ui/image.h"

void HealthBarView::Awake() {
    fill = GetComponent<engine::Image>();
}

void HealthBarView::LateUpdate() {
    if (!fill) return;
    const float amount = fill->fillAmount();
    engine::Transform& t = transform();
    glm::vec3 scale = t.localScale();
    glm::vec3 position = t.localPosition();
    scale.x = width * amount;
    // With width 0.8 and fill 0.25, the scale is 0.2 and the centre -0.3, so the left end stays at
    // -0.4.
    position.x = -width * (1.0f - amount) * 0.5f;
    t.SetLocalScale(scale);
    t.SetLocalPosition(position);
}
