#pragma once
// SaveBanner: one line on the game screen when the save needs the player's attention.
//
// It shows SaveStatus::BannerText(): "progress cannot be saved" while saves are refused
// (until one succeeds), or, for `freshSeconds` after the start, that a damaged store was
// set aside and a fresh one started. Nothing to tell: the panel is hidden. The label is
// written only when the status changes.
//
// Content: {"type": "SaveBanner", "panel": {"ref": "Panel"}, "label": {"ref": "Panel/Label#Text"}}

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/render/text.h"

namespace Tessam {

class SaveBanner : public engine::Component {
public:
    engine::Ref<engine::Object> panel;  ///< shown while there is something to tell
    engine::Ref<engine::Text> label;
    float freshSeconds = 8.0f;  ///< [s] how long the fresh-store line stays

    void Start() override;
    void Update() override;

    template <class B>
    static void Describe(B& type) {
        type.Field("panel", &SaveBanner::panel);
        type.Field("label", &SaveBanner::label);
        type.Field("freshSeconds", &SaveBanner::freshSeconds);
    }

private:
    void Show();
    std::uint64_t shown = ~std::uint64_t{0};
    double startedAt = 0.0;
    bool freshExpired = false;
};

}  // namespace Tessam
