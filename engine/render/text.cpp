#include "engine/render/text.h"

#include <string_view>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/render_scene.h"

namespace engine {

void Text::OnEnable() {
    if (RenderScene* scene = RenderScene::Of(*this)) scene->Add(this);
}

bool Text::underCanvas() const {
    const World* world = object().world();
    const std::uint64_t version = world ? world->structureVersion() : 0;
    if (world && version == checkedVersion_) return underCanvas_;
    // By the type's name: the UI's types sit above the renderer, which cannot name them.
    underCanvas_ = false;
    for (const auto& c : object().components()) {
        const TypeInfo* type = c->GetTypeInfo();
        if (!type) continue;
        const std::string& name = type->name;
        constexpr std::string_view kRect = "RectTransform";
        if (name.size() >= kRect.size() &&
            name.compare(name.size() - kRect.size(), kRect.size(), kRect) == 0)
            underCanvas_ = true;
    }
    checkedVersion_ = version;
    return underCanvas_;
}

void Text::OnDisable() {
    if (RenderScene* scene = RenderScene::Of(*this)) scene->Remove(this);
}

}  // namespace engine
