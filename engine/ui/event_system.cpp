#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_draw.h"

namespace engine {

namespace {

template <class T>
void Add(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

template <class T>
void Remove(std::vector<T*>& list, T& item) {
    auto it = std::find(list.begin(), list.end(), &item);
    if (it != list.end()) list.erase(it);
}

UiRect ToScreen(const Canvas& canvas, const UiRect& canvasRect) {
    const glm::vec2 a = canvas.CanvasToScreen(canvasRect.min);
    const glm::vec2 b = canvas.CanvasToScreen(canvasRect.max);
    return {glm::vec2(a.x, b.y), glm::vec2(b.x, a.y)};
}

Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

EventSystem::EventSystem(World& world) : world_(world) {
    canvases_.reserve(8);
    grids_.reserve(16);
    mesh_.vertices.reserve(1024);
    mesh_.batches.reserve(64);
}

void EventSystem::Register(Canvas& canvas) {
    Add(canvases_, canvas);
    SortCanvases();
}
void EventSystem::Unregister(Canvas& canvas) {
    Remove(canvases_, canvas);
}
void EventSystem::Register(GridLayoutGroup& grid) {
    Add(grids_, grid);
}
void EventSystem::Unregister(GridLayoutGroup& grid) {
    Remove(grids_, grid);
}

void EventSystem::SortCanvases() {
    // Insertion sort: stable, in place, no allocation (sorting orders may change any time).
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i];
        std::size_t j = i;
        while (j > 0 && canvases_[j - 1]->sortingOrder > c->sortingOrder) {
            canvases_[j] = canvases_[j - 1];
            --j;
        }
        canvases_[j] = c;
    }
}

void EventSystem::LayoutGrids() {
    for (std::size_t i = 0; i < grids_.size(); ++i)
        if (grids_[i]->isActiveAndEnabled()) grids_[i]->SetLayout();
}

Graphic* EventSystem::Raycast(glm::vec2 screenPoint) const {
    Graphic* hit = nullptr;
    Walk([&](Object& o, const RectTransform::Layout& layout, const Canvas& canvas) {
        if (!o.GetComponent<RectTransform>()) return;
        Graphic* g = o.GetComponent<Graphic>();
        if (!g || !g->enabled() || !g->raycastTarget) return;
        if (layout.CanvasRect().Contains(canvas.ScreenToCanvas(screenPoint))) hit = g;
    });
    return hit;
}

Button* EventSystem::ButtonAt(glm::vec2 screenPoint) const {
    Graphic* g = Raycast(screenPoint);
    if (!g) return nullptr;
    for (Transform* t = &g->transform(); t; t = t->parent()) {
        Button* b = t->object().GetComponent<Button>();
        if (b && b->enabled()) return b;
        if (t->object().GetComponent<Canvas>()) break;
    }
    return nullptr;
}

bool EventSystem::PointerOverUI() const {
    return Raycast(world_.pointer().position) != nullptr;
}

UiRect EventSystem::safeArea() const {
    if (hasSafeArea_) return safeArea_;
    return {glm::vec2(0.0f), glm::vec2(world_.screenSize())};
}

void EventSystem::SetSafeArea(const UiRect& screenPixels) {
    safeArea_ = screenPixels;
    hasSafeArea_ = true;
}

void EventSystem::AfterUpdate(World& world) {
    SortCanvases();
    LayoutGrids();
    const PointerState& p = world.pointer();
    if (p.down) {
        if (Button* old = pressed_.get()) old->pressed_ = false;
        Button* b = ButtonAt(p.position);
        pressed_ = b;
        if (b) b->pressed_ = true;
    }
    if (p.up) {
        Button* b = pressed_.get();
        pressed_ = nullptr;
        if (b) {
            b->pressed_ = false;
            if (b->isActiveAndEnabled() && ButtonAt(p.position) == b) b->Click();
        }
    }
}

void EventSystem::BuildMesh(UiMesh& out) const {
    out.Clear();
    Walk([&](Object& o, const RectTransform::Layout& layout, const Canvas& canvas) {
        if (!o.GetComponent<RectTransform>()) return;
        const Image* image = o.GetComponent<Image>();
        if (!image || !image->enabled()) return;
        Color color = image->color;
        if (const Button* b = o.GetComponent<Button>()) color = Multiply(color, b->tint());
        out.AddImage(*image, ToScreen(canvas, layout.CanvasRect()), color);
    });
}

void EventSystem::Draw(World& world) {
    SortCanvases();
    LayoutGrids();
    BuildMesh(mesh_);
    DrawUi(world, *this);
}

bool PointerOverUI() {
    World& w = World::Current();
    auto* events = w.findFacility<EventSystem>();
    return events && events->PointerOverUI();
}

}  // namespace engine
