/*
 * Compares the save status's generation number with the last one shown every frame, and redraws
 * the banner only on a mismatch.
 */
#include "game/framework/save_banner.h"

#include <cstring>

#include "engine/core/world.h"
#include "game/model/save_status.h"

namespace Tessam {

void SaveBanner::Start() {
    const engine::World* world = object().world();
    startedAt = world ? world->clock().realtime : 0.0;
    Show();
}

void SaveBanner::Update() {
    if (!freshExpired && SaveStatus::FreshStore()) {
        const engine::World* world = object().world();
        const double now = world ? world->clock().realtime : 0.0;
        // Started at 3.0 with 8 seconds, this first holds in a frame at 11.0 or later.
        if (now - startedAt >= freshSeconds) {
            freshExpired = true;
            // Expiry changes no generation, so a mismatch is forced to make the check below redraw
            // once.
            shown = ~std::uint64_t{0};
        }
    }
    if (shown != SaveStatus::Generation()) Show();
}

void SaveBanner::Show() {
    shown = SaveStatus::Generation();
    const char* text = SaveStatus::BannerText();
    // The fresh-store line has had its time; a refused save is told until it is written.
    if (freshExpired && !SaveStatus::CannotSave() && !SaveStatus::InMemory()) text = "";
    const bool visible = std::strlen(text) > 0;
    // When hiding, the label keeps its old text.
    if (label && visible) label->text = text;
    if (panel) panel->SetActive(visible);
}

}  // namespace Tessam
