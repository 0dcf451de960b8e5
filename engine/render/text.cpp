/*
 * Enrolls text labels in the render scene while they are enabled and works out how much of each
 * world label shows. WorldLabelDrawn turns away labels that draw nothing; the rest are projected
 * to a screen rectangle, whose gap to the nearest label-free area becomes an opacity factor.
 * Widths are measured by the default font atlas at the height in use.
 */
#include "engine/render/text.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/font_atlas.h"
#include "engine/render/render_scene.h"

namespace engine {

void Text::OnEnable() {
    if (RenderScene* scene = RenderScene::Of(*this)) scene->Add(this);
}

bool Text::underCanvas() const {
    const World* world = object().world();
    const std::uint64_t version = world ? world->structureVersion() : 0;
    // Outside a world there is no version to compare, so the components are searched on every
    // call.
    if (world && version == checkedVersion_) return underCanvas_;
    // By the type's name: the UI's types sit above the renderer, which cannot name them.
    underCanvas_ = false;
    for (const auto& c : object().components()) {
        const TypeInfo* type = c->GetTypeInfo();
        if (!type) continue;
        const std::string& name = type->name;
        // Compared as a suffix, so a namespace-qualified name matches too; the size check keeps
        // the subtraction from wrapping.
        constexpr std::string_view kRect = "RectTransform";
        if (name.size() >= kRect.size() &&
            name.compare(name.size() - kRect.size(), kRect.size(), kRect) == 0)
            underCanvas_ = true;
    }
    checkedVersion_ = version;
    return underCanvas_;
}

float Text::FittedHeight(float height, float width) const {
    if (!shrinkToFit || height <= 0.0f || text.empty()) return height;
    const float wide = FontAtlas::Default().Measure(text, height);
    // Scales by the overshoot: height 40 measuring 200 in a width of 100 gives 20. Text that fits
    // is never enlarged, and a negative width gives 0.
    return wide > width && wide > 0.0f ? height * std::max(width, 0.0f) / wide : height;
}

void Text::OnDisable() {
    if (RenderScene* scene = RenderScene::Of(*this)) scene->Remove(this);
}

bool WorldLabelScreenRect(const Text& text, const Camera& camera, glm::vec4& out) {
    if (text.text.empty() || text.color.a <= 0.0f || text.underCanvas()) return false;
    const float size = text.worldLineHeight();
    if (size <= 0.0f) return false;
    const float width = FontAtlas::Default().Measure(text.text, size);
    // For a width of 2 the line spans -1..1 centred, 0..2 left-aligned and -2..0 right-aligned.
    float left = -width * 0.5f;
    if (text.alignment == TextAlignment::Left) left = 0.0f;
    if (text.alignment == TextAlignment::Right) left = -width;
    const float top = size * 0.5f;
    const glm::mat4& m = text.transform().localToWorldMatrix();
    const glm::vec2 corners[4] = {
        {left, top}, {left + width, top}, {left + width, -top}, {left, -top}};
    out = glm::vec4(1e30f, 1e30f, -1e30f, -1e30f);
    for (const glm::vec2& c : corners) {
        const glm::vec3 p = camera.WorldToScreenPoint(glm::vec3(m * glm::vec4(c, 0.0f, 1.0f)));
        // One corner behind is enough to reject the label; `out` is then half built, so use it
        // only after true.
        if (p.z <= 0.0f) return false;  // behind the camera
        out.x = std::min(out.x, p.x), out.y = std::min(out.y, p.y);
        out.z = std::max(out.z, p.x), out.w = std::max(out.w, p.y);
    }
    return true;
}

float WorldLabelVisibility(const glm::vec4& rect, const std::vector<glm::vec4>& areas) {
    // Starting at the band's width makes an empty list yield 1.
    float nearest = kWorldLabelFadeBand;
    for (const glm::vec4& a : areas) {
        // The gap between the two rectangles along each axis (0 where they overlap on it).
        const float dx = std::max({a.x - rect.z, rect.x - a.z, 0.0f});
        const float dy = std::max({a.y - rect.w, rect.y - a.w, 0.0f});
        // Gaps of 12 and 16 px are 20 px apart diagonally, so visibility is 20 / 32 = 0.625.
        nearest = std::min(nearest, std::sqrt(dx * dx + dy * dy));
    }
    return std::clamp(nearest / kWorldLabelFadeBand, 0.0f, 1.0f);
}

float WorldLabelVisibility(const Text& text, const Camera& camera, const RenderScene& scene) {
    glm::vec4 r;
    if (!WorldLabelScreenRect(text, camera, r)) return 0.0f;
    return WorldLabelVisibility(r, scene.labelFreeAreas());
}

bool WorldLabelShown(const Text& text, const Camera& camera, const RenderScene& scene) {
    return WorldLabelVisibility(text, camera, scene) > 0.0f;
}

float WorldLabelDrawn(const Text& text, const Camera& camera, const RenderScene& scene) {
    // Tested here because the shortcut below skips WorldLabelScreenRect, which in any case ignores
    // the enabled state.
    if (!text.isActiveAndEnabled() || text.text.empty() || text.color.a <= 0.0f ||
        text.underCanvas())
        return 0.0f;
    // Without such areas nothing is left out, and no screen rectangle is needed.
    return scene.labelFreeAreas().empty() ? 1.0f : WorldLabelVisibility(text, camera, scene);
}

}  // namespace engine
