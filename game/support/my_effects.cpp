// My's label counters and tween-driven effects.

#include <charconv>
#include <stdexcept>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/support/my.h"

namespace {

// The whole text must parse: "-12" gives -12, while "12k", " 12", "+12", an empty text or a number
// beyond 32 bits throws.
std::int32_t ParseLabel(const engine::Text& label) {
    std::int32_t value = 0;
    const std::string& text = label.text;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument("the label \"" + label.object().name() +
                                    "\" does not hold a whole number: \"" + text + "\"");
    return value;
}

}  // namespace

// The label's text is the counter's only state, so each call continues from whatever number the
// label holds now.
std::string My::ScoreLerp(engine::Text& txt, float count, float t) {
    const std::int32_t shown = ScoreLerpValue(ParseLabel(txt), count, t);
    txt.text = std::to_string(shown);
    return txt.text;
}

void My::TextScore(engine::Text& Target, std::int32_t NewValue, float time) {
    // Stops a running count first, so two tweens never write the same label. A count to 100 cut
    // off at 40 goes on from 40.
    engine::Tween::Kill(Target);
    const float from = static_cast<float>(ParseLabel(Target));
    engine::Ref<engine::Text> label(Target);
    engine::Tween::Value(from, static_cast<float>(NewValue), time, [label](float v) {
        // The label may be destroyed mid-count, hence the check. Halves round away from zero: 2.5
        // shows as 3.
        if (label) label->text = std::to_string(static_cast<std::int32_t>(std::lround(v)));
    }).SetTarget(Target);
}

void My::ParaMove(engine::Transform& Target, engine::Transform& Point, float time, float height,
                  bool destroy) {
    engine::Tween::Kill(Target);
    const glm::vec3 start = Target.position();
    engine::Ref<engine::Object> target(Target.object()), point(Point.object());
    // The start is fixed, but Point's position is read on each step. Once either object is gone,
    // steps move nothing.
    auto place = [target, point, start, height](float t) {
        if (target && point)
            target->transform().SetPosition(
                Parabola(start, point->transform().position(), height, t));
    };
    engine::Tween::Value(0.0f, 1.0f, time, place)
        .SetTarget(Target.object())
        .OnComplete([target, destroy, place] {
            // Completion does not need Point: with `destroy`, Target is destroyed even if Point
            // has vanished.
            if (!target) return;
            if (destroy)
                engine::Destroy(*target);
            else
                place(1.0f);
        });
}

// Each image and label gets its own tween, and the objects stay in place afterwards.
void My::Fade(engine::Transform& target, float time) {
    for (engine::Image* image : target.object().GetComponentsInChildren<engine::Image>(true))
        engine::Tween::Fade(*image, 0.0f, time);
    for (engine::Text* label : target.object().GetComponentsInChildren<engine::Text>(true))
        engine::Tween::Fade(*label, 0.0f, time);
}

std::vector<engine::MeshRenderer*> My::GetMeshRendererRecursively(engine::Transform& obj) {
    std::vector<engine::MeshRenderer*> out;
    // An object without a renderer adds nothing, but its children are still searched.
    if (auto* own = obj.object().GetComponent<engine::MeshRenderer>()) out.push_back(own);
    for (engine::Transform* child : obj.children()) {
        auto below = GetMeshRendererRecursively(*child);
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}
