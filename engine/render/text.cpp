#include "engine/render/text.h"

#include "engine/render/render_scene.h"

namespace engine {

void Text::OnEnable() {
    if (RenderScene* scene = RenderScene::Of(*this)) scene->Add(this);
}

void Text::OnDisable() {
    if (RenderScene* scene = RenderScene::Of(*this)) scene->Remove(this);
}

}  // namespace engine
