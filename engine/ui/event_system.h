#pragma once
// EventSystem: the user interface's part of the frame loop (a facility).
//
// After Update it lays out grids and delivers clicks: a press and a release of the pointer
// on the same topmost button click it (the topmost raycast target under the pointer
// decides, and the button is the first enabled one on it or above it). At Draw it lays out
// again and builds the frame's UI mesh in hierarchy order (a parent before its children,
// canvases by sorting order), which the renderer draws over the scene, and tells the
// renderer which screen rectangles are kept clear of world labels (LabelFreeArea).
//
// Canvases and grids register themselves while enabled.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/facility.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_mesh.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Button;
class Canvas;
class Graphic;
class GridLayoutGroup;
class Image;
class LabelFreeArea;
class Object;
class Text;
class World;

class EventSystem : public Facility {
public:
    explicit EventSystem(World& world);
    int Order() const override { return 100; }  // after tweens and animation

    // --- Hit tests ------------------------------------------------------------------------
    // The topmost enabled raycast target under a screen point; null when none.
    Graphic* Raycast(glm::vec2 screenPoint) const;
    // The button a press at that point goes to; null when none.
    Button* ButtonAt(glm::vec2 screenPoint) const;
    // Whether the pointer is over a raycast target now.
    bool PointerOverUI() const;

    // --- Safe area --------------------------------------------------------------------------
    // The part of the screen clear of notches and rounded corners, in screen pixels. The
    // window sets it where the platform reports one; it defaults to the whole screen.
    UiRect safeArea() const;
    void SetSafeArea(const UiRect& screenPixels);
    void ResetSafeArea() { hasSafeArea_ = false; }

    // --- Walking the interface --------------------------------------------------------------
    // Calls visit(object, layout, canvas) for every active object under every enabled
    // canvas, in drawing order. Objects without a RectTransform pass their parent's layout on.
    template <class Visit>
    void Walk(Visit&& visit) const;
    // Lays out every enabled grid now.
    void LayoutGrids();
    // The mesh built at the last Draw.
    const UiMesh& mesh() const { return mesh_; }

    // --- What is drawn ----------------------------------------------------------------------
    // Every active element under an enabled canvas, in drawing order, with what it draws and
    // where (as of the last Draw). The list is gathered again only when the hierarchy
    // changed (World::structureVersion); the frames in between look nothing up.
    struct Element {
        Object* object = nullptr;
        int parent = -1;  // index of the element it is laid out in; -1 for a canvas
        const Canvas* canvas = nullptr;
        const RectTransform* rect = nullptr;
        const Image* image = nullptr;
        const Button* button = nullptr;
        const Text* text = nullptr;
        const Graphic* graphic = nullptr;          // what the pointer can hit
        const LabelFreeArea* labelFree = nullptr;  // no world label shows over it
    };
    const std::vector<Element>& elements() const { return elements_; }
    // The same, gathered again (and laid out) now if the hierarchy changed since: for a
    // reader between frames, such as the bot, that must not meet what the last frame
    // destroyed.
    const std::vector<Element>& CurrentElements() const {
        ResolveLayouts();
        return elements_;
    }
    // The layouts of elements() as of the last Draw or hit test.
    const std::vector<RectTransform::Layout>& layouts() const { return layouts_; }
    // Whether the last Draw found anything changed and built the mesh again.
    bool meshRebuilt() const { return meshRebuilt_; }

    void AfterUpdate(World& world) override;
    void Draw(World& world) override;
    bool RunsWhilePaused() const override { return true; }  // a paused game's panels work

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    void Register(GridLayoutGroup& grid);
    void Unregister(GridLayoutGroup& grid);

private:
    template <class Visit>
    void WalkObject(Object& object, const RectTransform::Layout& parent, const Canvas& canvas,
                    Visit& visit) const;
    void SortCanvases();
    // Gathers elements_ again when the hierarchy or the canvases changed.
    void RefreshElements() const;
    // Whether a gathering now would find what the last one did: nothing came, went or
    // moved in the world since (World::hierarchyVersion), and nothing it looked at was
    // switched on or off, though something elsewhere may have been.
    bool GatheredStillHolds() const;
    void GatherElements(Object& object, int parent, const Canvas& canvas) const;
    // What an object holds of the interface's kinds. A gathering asks each object's
    // components only when they are not the ones the last gathering read (the same
    // components, of the same types, none newly marked for destruction, give the same).
    struct Holdings {
        const Object* object = nullptr;
        RectTransform* rect = nullptr;
        Image* image = nullptr;
        Button* button = nullptr;
        Text* text = nullptr;
        Graphic* graphic = nullptr;
        LabelFreeArea* labelFree = nullptr;
        Canvas* canvas = nullptr;
        std::uint32_t first = 0, count = 0;  // its components, in held_
    };
    struct Held {
        const void* component;
        const void* type;
        bool pending;
    };
    Holdings HoldingsOf(const Object& object) const;
    // Lays every element out now (layouts_).
    void ResolveLayouts() const;
    // What one element would draw now; the mesh is built again when any of them differs.
    // (LookOf sets every field; a value-initialised one is all zeros.) Two looks are the
    // same when their bytes are: no padding lies between the fields, and a look that only
    // reads differently (a 0 turned -0) builds the same mesh again, which is harmless.
    struct Look {
        float rect[4];
        float color[4];
        float textColor[4];
        float fill, textHeight, rotation;
        std::uint32_t flags;
        std::uint64_t sprite;  // its address: as wide on every platform, so no padding
        std::uint64_t textHash;
    };
    static_assert(sizeof(Look) == 16 * sizeof(float) + 2 * sizeof(std::uint64_t),
                  "a look has no padding: looks are compared byte for byte");
    // Canvas units to screen pixels on one canvas, as Canvas::CanvasToScreen has it.
    struct ScreenMap {
        float scale = 1.0f;   // pixels per canvas unit
        float height = 0.0f;  // [px] of the screen
        glm::vec2 operator()(glm::vec2 p) const { return {p.x * scale, height - p.y * scale}; }
    };
    static ScreenMap ScreenMapOf(const Canvas& canvas);
    void LookOf(std::size_t index, const ScreenMap& map, Look& out) const;
    // The screen rectangle of element `index` as its look has it.
    UiRect ScreenRectOf(std::size_t index) const;
    // Adds the triangles of element `index` (its image, when shown) to `out`, where its look
    // places it.
    void AddImageOf(std::size_t index, UiMesh& out) const;
    // Builds the mesh from the looks just taken, noting where each element's triangles went.
    void BuildMesh();
    // Writes the triangles of the elements whose looks changed over their old ones; false
    // when one of them now makes more or fewer or uses another sprite (the mesh is built
    // again then).
    bool RewriteChanged();
    // Hands the screen rectangles of the enabled LabelFreeArea elements to the renderer's
    // scene (no allocation once its list has grown to their number).
    void PublishLabelFreeAreas(World& world) const;

    World& world_;
    std::vector<Canvas*> canvases_;
    std::vector<GridLayoutGroup*> grids_;
    Ref<Button> pressed_;
    bool hasSafeArea_ = false;
    UiRect safeArea_;
    UiMesh mesh_;

    mutable std::vector<Element> elements_;
    mutable std::vector<RectTransform::Layout> layouts_;
    mutable std::vector<const Canvas*> gatheredCanvases_;  // in the order gathered
    mutable std::uint64_t gatheredVersion_ = ~std::uint64_t(0);
    mutable std::uint64_t gatheredHierarchy_ = ~std::uint64_t(0);
    // Everything the last gathering looked at, with whether it was switched on then: the
    // canvases (active and enabled) and every object below them it visited (active itself).
    struct Seen {
        const Canvas* canvas;  // null for an object below one
        const Object* object;
        bool on;
    };
    mutable std::vector<Seen> seen_;
    // This gathering's holdings and the last one's, with the components they were read from.
    mutable std::vector<Holdings> holdings_, lastHoldings_;
    mutable std::vector<Held> held_, lastHeld_;
    mutable std::size_t lastLooked_ = 0;  // where in lastHoldings_ the next object likely is
    mutable bool canvasesChanged_ = true;
    mutable bool regathered_ = false;  // since the last Draw
    std::vector<Look> looks_;
    std::vector<std::size_t> changed_;  // elements whose looks changed this Draw
    // Where each element's triangles are in mesh_, and the sprite they were batched by.
    struct Span {
        std::uint32_t first = 0, count = 0;
        std::uint64_t sprite = 0;
    };
    std::vector<Span> spans_;
    UiMesh rewritten_;  // one element's triangles, made again
    bool meshRebuilt_ = false;
    bool looksValid_ = false;
};

// Whether the current world's pointer is over the user interface.
bool PointerOverUI();

}  // namespace engine

#include "engine/ui/event_system_inl.h"
