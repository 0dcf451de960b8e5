/*
 * Lays out the user interface, turns presses and releases of the pointer into button clicks, and
 * keeps the mesh of the images up to date. RefreshElements flattens the canvases into elements_,
 * parents before their children, and ResolveLayouts fills layouts_ from it. looks_ and spans_ use
 * the same indexes, so they match elements_ just until the next gathering. AfterUpdate handles the
 * pointer; Draw compares each element's look with the last one and either patches the mesh or
 * builds it again. Hit tests and drawing both go through ResolveLayouts, so they work on the same
 * rectangles.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <cstring>

#include "engine/core/world.h"
#include "engine/render/render_scene.h"
#include "engine/render/text.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label_free_area.h"
#include "engine/ui/ui_draw.h"

namespace engine {

namespace {

template <class T>
void Add(std::vector<T*>& list, T& item) {
    // A second registration of the same item changes nothing, so a single Remove is enough to take
    // it out.
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

template <class T>
void Remove(std::vector<T*>& list, T& item) {
    auto it = std::find(list.begin(), list.end(), &item);
    // Erasing keeps the order of the rest, so the canvases stay sorted. An item that is not listed
    // is ignored.
    if (it != list.end()) list.erase(it);
}

Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

EventSystem::EventSystem(World& world) : world_(world) {
    // Room is taken up front so that ordinary frames need not allocate; larger interfaces still
    // grow the lists. holdings_ and held_ trade buffers with their last* partners at each
    // gathering, so both of a pair are reserved.
    canvases_.reserve(8);
    grids_.reserve(16);
    mesh_.vertices.reserve(1024);
    mesh_.batches.reserve(64);
    elements_.reserve(256);
    layouts_.reserve(256);
    looks_.reserve(256);
    changed_.reserve(256);
    spans_.reserve(256);
    rewritten_.vertices.reserve(64);
    rewritten_.batches.reserve(4);
    seen_.reserve(256);
    holdings_.reserve(256);
    lastHoldings_.reserve(256);
    held_.reserve(1024);
    lastHeld_.reserve(1024);
    gatheredCanvases_.reserve(8);
}

void EventSystem::Register(Canvas& canvas) {
    Add(canvases_, canvas);
    SortCanvases();
    // The flag is needed besides the comparison in RefreshElements: a new canvas could sit at the
    // address of a removed one and look unchanged there.
    canvasesChanged_ = true;
}
void EventSystem::Unregister(Canvas& canvas) {
    Remove(canvases_, canvas);
    canvasesChanged_ = true;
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
        // The strict comparison keeps canvases of equal order in their present sequence. With
        // orders 0, 5, 5, 2 the last one moves past both fives, giving 0, 2, 5, 5.
        while (j > 0 && canvases_[j - 1]->sortingOrder > c->sortingOrder) {
            canvases_[j] = canvases_[j - 1];
            --j;
        }
        canvases_[j] = c;
    }
}

void EventSystem::LayoutGrids() {
    // Goes by index and reads the size again each turn, so a grid registered during SetLayout does
    // not break the walk.
    for (std::size_t i = 0; i < grids_.size(); ++i)
        if (grids_[i]->isActiveAndEnabled()) grids_[i]->SetLayout();
}

// --- Elements --------------------------------------------------------------------------------

void EventSystem::RefreshElements() const {
    bool stale = canvasesChanged_ || gatheredCanvases_.size() != canvases_.size();
    for (std::size_t i = 0; !stale && i < canvases_.size(); ++i)
        stale = gatheredCanvases_[i] != canvases_[i];  // sorting orders changed
    if (!stale && gatheredVersion_ == world_.structureVersion()) return;
    // The structure version moved, but nothing that was gathered is affected. Taking over the new
    // version lets the next call return at the cheaper test above.
    if (!stale && GatheredStillHolds()) {
        gatheredVersion_ = world_.structureVersion();
        return;
    }
    elements_.clear();
    seen_.clear();
    // The previous gathering becomes the lookup table for HoldingsOf. Swapping before clearing
    // keeps the memory of both buffers.
    holdings_.swap(lastHoldings_);
    held_.swap(lastHeld_);
    holdings_.clear();
    held_.clear();
    lastLooked_ = 0;
    gatheredCanvases_.assign(canvases_.begin(), canvases_.end());
    for (const Canvas* canvas : canvases_) {
        if (!canvas) continue;
        const bool shown = canvas->isActiveAndEnabled();
        // Hidden canvases are noted too, so that GatheredStillHolds notices when one is shown.
        seen_.push_back({canvas, nullptr, shown});
        if (!shown) continue;
        Object& o = canvas->object();
        // The canvas's own element goes in next, at this index, and its direct children name it as
        // their parent.
        const int root = static_cast<int>(elements_.size());
        GatherElements(o, -1, *canvas);
        for (Transform* child : o.transform().children())
            if (!HoldingsOf(child->object()).canvas)  // a nested canvas is its own
                GatherElements(child->object(), root, *canvas);
    }
    gatheredVersion_ = world_.structureVersion();
    gatheredHierarchy_ = world_.hierarchyVersion();
    canvasesChanged_ = false;
    // Stays set until Draw reads it, because a hit test earlier in the frame may be what triggered
    // the gathering.
    regathered_ = true;
}

// Checks the on/off states noted in seen_ instead of walking the tree. What lies below a hidden
// object is not noted, as it cannot matter before that object itself is switched on.
bool EventSystem::GatheredStillHolds() const {
    if (gatheredHierarchy_ != world_.hierarchyVersion()) return false;
    // Its pointers are alive: a destroy moves the hierarchy version on first.
    for (const Seen& s : seen_)
        if ((s.canvas ? s.canvas->isActiveAndEnabled() : s.object->activeSelf()) != s.on)
            return false;
    return true;
}

void EventSystem::GatherElements(Object& object, int parent, const Canvas& canvas) const {
    // Noted before the early return, so that an inactive object is watched for being switched on.
    if (parent >= 0) seen_.push_back({nullptr, &object, object.activeSelf()});
    if (parent >= 0 && (!object.activeSelf() || object.destroyPending())) return;
    const Holdings held = HoldingsOf(object);
    Element e;
    e.object = &object;
    e.parent = parent;
    e.canvas = &canvas;
    e.rect = held.rect;
    // Without a RectTransform the object is neither drawn nor hit, but it still gets an element so
    // that its children have a parent to be laid out in.
    if (e.rect) {
        e.image = held.image;
        e.button = held.button;
        e.text = held.text;
        e.graphic = held.graphic;
        e.labelFree = held.labelFree;
    }
    // An index stays valid while the recursion below makes elements_ grow; a pointer to the
    // element might not.
    const int self = static_cast<int>(elements_.size());
    elements_.push_back(e);
    if (parent < 0) return;  // the canvas's children are gathered by RefreshElements
    for (Transform* child : object.transform().children()) {
        if (HoldingsOf(child->object()).canvas) continue;
        GatherElements(child->object(), self, canvas);
    }
}

EventSystem::Holdings EventSystem::HoldingsOf(const Object& object) const {
    // A child is asked for twice in a row: is it a canvas, then what it holds.
    if (!holdings_.empty() && holdings_.back().object == &object) return holdings_.back();
    // Objects are asked for in the order of the last gathering, so its entry for this one is
    // mostly the one after the entry found last.
    const auto& components = object.components();
    const Holdings* last = nullptr;
    // Starts where the last search ended and wraps round: with 5 entries and lastLooked_ at 3 the
    // order is 3, 4, 0, 1, 2.
    for (std::size_t n = 0; n < lastHoldings_.size() && !last; ++n) {
        const Holdings& h = lastHoldings_[(lastLooked_ + n) % lastHoldings_.size()];
        if (h.object != &object) continue;
        // The old entry is reused when the object has the same components in the same order, with
        // unchanged type and pending state. The type is compared as well because an address can be
        // used again by another component.
        bool same = h.count == components.size();
        for (std::size_t i = 0; same && i < components.size(); ++i) {
            const Held& was = lastHeld_[h.first + i];
            const Component& c = *components[i];
            same = was.component == &c && was.type && was.type == c.GetTypeInfo() &&
                   was.pending == c.destroyPending();
        }
        if (same) {
            last = &h;
            lastLooked_ = (lastLooked_ + n + 1) % lastHoldings_.size();
        }
        break;
    }
    Holdings h = last ? *last : Holdings{};
    if (!last) {
        h.object = &object;
        h.rect = object.GetComponent<RectTransform>();
        h.image = object.GetComponent<Image>();
        h.button = object.GetComponent<Button>();
        h.text = object.GetComponent<Text>();
        h.graphic = object.GetComponent<Graphic>();
        h.labelFree = object.GetComponent<LabelFreeArea>();
        h.canvas = object.GetComponent<Canvas>();
    }
    // A reused entry still carries its range in lastHeld_, so it is pointed at the range appended
    // to held_ here.
    h.first = static_cast<std::uint32_t>(held_.size());
    h.count = static_cast<std::uint32_t>(components.size());
    for (const auto& c : components)
        held_.push_back({c.get(), c->GetTypeInfo(), c->destroyPending()});
    holdings_.push_back(h);
    return h;
}

void EventSystem::ResolveLayouts() const {
    RefreshElements();
    layouts_.resize(elements_.size());
    // One forward pass is enough: a parent has a lower index than its children, so its layout is
    // already resolved when they need it.
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        const Element& e = elements_[i];
        if (e.parent < 0) {
            layouts_[i] = RectTransform::OfCanvas(*e.canvas);
            continue;
        }
        const RectTransform::Layout& parent = layouts_[static_cast<std::size_t>(e.parent)];
        // A canvas is never an element below another (GatherElements leaves it out).
        layouts_[i] = e.rect ? e.rect->PlaceIn(parent) : parent;
    }
}

namespace {
// The hash stands in for the string so that a Look has a fixed size and can be compared as bytes.
// The multiplication is meant to wrap.
std::uint64_t HashText(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h ^ text.size();
}
void Put(float out[4], const Color& c) {
    out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
}
}  // namespace

EventSystem::ScreenMap EventSystem::ScreenMapOf(const Canvas& canvas) {
    return {canvas.scaleFactor(), static_cast<float>(canvas.screenSize().y)};
}

void EventSystem::LookOf(std::size_t index, const ScreenMap& map, Look& look) const {
    const Element& e = elements_[index];
    if (!e.rect) {
        look = Look{};
        return;
    }
    // Every field is written, none twice: this runs for every element in every frame.
    const UiRect c = layouts_[index].CanvasRect();
    // On a 540 × 960 screen with scale 0.5, canvas corners (100, 200) and (300, 400) become a =
    // (50, 860) and b = (150, 760), which is stored as 50, 760, 150, 860.
    const glm::vec2 a = map(c.min), b = map(c.max);  // y turns over: a is the bottom left
    look.rect[0] = a.x, look.rect[1] = b.y;
    look.rect[2] = b.x, look.rect[3] = a.y;
    std::uint32_t flags = 0;
    if (e.image && e.image->enabled()) {
        // The tint is part of the look, so pressing or disabling a button counts as a change.
        // AddImageOf must compute the same colour, or a change could go unseen.
        const Color color = e.button ? Multiply(e.image->color, e.button->tint()) : e.image->color;
        Put(look.color, color);
        look.fill = e.image->fillAmount();
        look.rotation = e.image->rotation;
        look.sprite = reinterpret_cast<std::uintptr_t>(e.image->sprite.get());
        // Bit 0 says an image is shown, bit 1 a text; the type starts at bit 4, the fill method at
        // 8, the clockwise flag at 12 and the alignment at 16. Type 1 with method 2, clockwise,
        // gives 0x1211. A type above 15 would run into the fill method.
        flags |= 1u | static_cast<std::uint32_t>(e.image->type) << 4 |
                 static_cast<std::uint32_t>(e.image->fillMethod) << 8 |
                 (e.image->fillClockwise ? 1u << 12 : 0u);
    } else {
        // Draw reuses one Look for all elements, so values left from the previous element would
        // show up as a change here.
        Put(look.color, Color{0, 0, 0, 0});
        look.fill = look.rotation = 0.0f;
        look.sprite = 0;
    }
    if (e.text && e.text->enabled()) {
        flags |= 2u | static_cast<std::uint32_t>(e.text->alignment) << 16;
        Put(look.textColor, e.text->color);
        // Font size 40 at canvas scale 0.5 and frame scale 1 gives 20 screen pixels.
        look.textHeight = e.text->fontSize * map.scale * layouts_[index].frame.scale.y;
        look.textHash = HashText(e.text->text);
    } else {
        Put(look.textColor, Color{0, 0, 0, 0});
        look.textHeight = 0.0f;
        look.textHash = 0;
    }
    look.flags = flags;
}

Graphic* EventSystem::Raycast(glm::vec2 screenPoint) const {
    ResolveLayouts();
    const Graphic* hit = nullptr;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        const Element& e = elements_[i];
        const Graphic* g = e.graphic;
        // A graphic skipped here lets the pointer through to whatever lies behind it.
        if (!g || !g->enabled() || !g->raycastTarget) continue;
        // Later elements are drawn on top, so the last hit replaces earlier ones and the loop must
        // run to its end.
        if (layouts_[i].CanvasRect().Contains(e.canvas->ScreenToCanvas(screenPoint))) hit = g;
    }
    return const_cast<Graphic*>(hit);
}

Button* EventSystem::ButtonAt(glm::vec2 screenPoint) const {
    Graphic* g = Raycast(screenPoint);
    if (!g) return nullptr;
    // Walks up from the hit graphic, so a press on a label inside a button finds the button. A
    // disabled button is passed over and its ancestors are tried. The canvas test comes after the
    // button test, so a button on the canvas object itself counts, but the walk does not go on
    // into an outer canvas.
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
    // A flag rather than an empty rectangle marks the area as unset, so an empty area that was set
    // on purpose is kept.
    if (hasSafeArea_) return safeArea_;
    return {glm::vec2(0.0f), glm::vec2(world_.screenSize())};
}

void EventSystem::SetSafeArea(const UiRect& screenPixels) {
    safeArea_ = screenPixels;
    hasSafeArea_ = true;
}

void EventSystem::AfterUpdate(World& world) {
    SortCanvases();
    // Grids are placed before the hit tests, which would otherwise use their children's old
    // positions.
    LayoutGrids();
    const PointerState& p = world.pointer();
    // The press is handled before the release, so a tap that begins and ends within one frame
    // still clicks.
    if (p.down) {
        // A new press may come without a release of the old one; the old button must not stay
        // tinted.
        if (Button* old = pressed_.get()) old->pressed_ = false;
        // Where the press went down, though the pointer may have moved on in the same frame.
        Button* b = ButtonAt(p.pressPosition);
        pressed_ = b;
        if (b) b->pressed_ = true;
    }
    if (p.up) {
        Button* b = pressed_.get();
        pressed_ = nullptr;
        if (b) {
            b->pressed_ = false;
            // Releasing over something else cancels the click. Click comes last because a listener
            // may destroy the button, and b is not used afterwards.
            if (b->isActiveAndEnabled() && ButtonAt(p.position) == b) b->Click();
        }
    }
}

UiRect EventSystem::ScreenRectOf(std::size_t index) const {
    // Reads looks_, not layouts_, so it holds just after Draw has filled the looks for the current
    // elements.
    const Look& look = looks_[index];
    return {{look.rect[0], look.rect[1]}, {look.rect[2], look.rect[3]}};
}

void EventSystem::AddImageOf(std::size_t index, UiMesh& out) const {
    const Element& e = elements_[index];
    if (!e.rect || !e.image || !e.image->enabled()) return;
    Color color = e.image->color;
    if (e.button) color = Multiply(color, e.button->tint());
    const UiRect screen = ScreenRectOf(index);
    out.AddImage(*e.image, screen, color, PivotOf(screen, e.rect->pivot));
}

void EventSystem::BuildMesh() {
    mesh_.Clear();
    spans_.resize(elements_.size());
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
        AddImageOf(i, mesh_);
        // If the mesh had 12 vertices before this element and has 18 after it, the span is {12,
        // 6}. An element that adds nothing gets a count of 0.
        spans_[i] = {first, static_cast<std::uint32_t>(mesh_.vertices.size()) - first,
                     looks_[i].sprite};
    }
}

// Overwrites the vertices of changed elements in place. On false some may already be overwritten,
// which does no harm because Draw then builds the whole mesh again.
bool EventSystem::RewriteChanged() {
    for (const std::size_t i : changed_) {
        rewritten_.Clear();
        AddImageOf(i, rewritten_);
        Span& span = spans_[i];
        // Another vertex count, as when an image is switched on or off, would shift all later
        // spans.
        if (rewritten_.vertices.size() != span.count) return false;
        // Nothing was drawn before or now, as when just a text changed, so a different sprite does
        // not matter either.
        if (span.count == 0) continue;
        if (looks_[i].sprite != span.sprite) return false;  // another batch
        std::copy(rewritten_.vertices.begin(), rewritten_.vertices.end(),
                  mesh_.vertices.begin() + span.first);
    }
    return true;
}

void EventSystem::Draw(World& world) {
    SortCanvases();
    LayoutGrids();
    ResolveLayouts();
    // Built again when an element came or went; when some only look different, their own
    // triangles are written again where they can be.
    const bool rebuild = !looksValid_ || regathered_;
    // Read and cleared after ResolveLayouts, which may have set it a moment ago.
    regathered_ = false;
    looks_.resize(elements_.size());
    changed_.clear();
    const Canvas* mapped = nullptr;
    ScreenMap map;
    Look look;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        if (elements_[i].canvas != mapped) {  // the elements of one canvas come together
            mapped = elements_[i].canvas;
            map = ScreenMapOf(*mapped);
        }
        LookOf(i, map, look);
        if (std::memcmp(&look, &looks_[i], sizeof look) != 0) {
            looks_[i] = look;
            changed_.push_back(i);
        }
    }
    looksValid_ = true;
    // Also true when vertices were merely rewritten or a text changed, not just after BuildMesh.
    meshRebuilt_ = rebuild || !changed_.empty();
    // After a new gathering RewriteChanged must not run, since spans_ still describes the old
    // elements.
    if (rebuild || !RewriteChanged()) BuildMesh();
    // Comes after the loop because it takes its rectangles from looks_.
    PublishLabelFreeAreas(world);
    DrawUi(world, *this);
}

void EventSystem::PublishLabelFreeAreas(World& world) const {
    RenderScene* scene = world.findFacility<RenderScene>();
    if (!scene) return;
    // The list is filled from nothing at each draw, so areas that were removed or disabled drop
    // out.
    scene->ClearLabelFreeAreas();
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        const Element& e = elements_[i];
        if (!e.labelFree || !e.labelFree->enabled()) continue;
        const UiRect r = ScreenRectOf(i);
        scene->AddLabelFreeArea({r.min.x, r.min.y, r.max.x, r.max.y});
    }
}

bool PointerOverUI() {
    World& w = World::Current();
    auto* events = w.findFacility<EventSystem>();
    // A world without an EventSystem has no interface to hit, so the answer is false.
    return events && events->PointerOverUI();
}

}  // namespace engine
