/*
 * Gives a test a world of a chosen screen size with one canvas in it, ready for elements. A test
 * builds its elements through the helpers, queues pointer events on the scripted pointer, then
 * calls Frame(), which advances the world by a sixtieth of a second. The pointer is the world's
 * input source, so queued events wait until the world polls it.
 */
#pragma once
// A world with a canvas and a pointer the test moves, for user-interface tests.

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/pointer_event.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register_ui_types.h"

namespace engine::test {

// Pointer events for the next frame, applied in order when the world polls.
class ScriptedPointer : public InputSource {
public:
    void Down(glm::vec2 p) { next_.push_back({PointerEvent::Kind::Down, p}); }
    void Move(glm::vec2 p) { next_.push_back({PointerEvent::Kind::Move, p}); }
    void Up(glm::vec2 p) { next_.push_back({PointerEvent::Kind::Up, p}); }
    void Poll(std::uint64_t, PointerState& s) override {
        // A Down and an Up queued together are both applied in the same poll. The queue is then
        // emptied, so no event is delivered twice.
        for (const Event& e : next_) ApplyPointerEvent(s, e.kind, e.position);
        next_.clear();
    }

private:
    struct Event {
        PointerEvent::Kind kind;
        glm::vec2 position;
    };
    std::vector<Event> next_;
};

class UiTest : public ::testing::Test {
protected:
    explicit UiTest(glm::ivec2 screen = {540, 960}) : world(Settings(screen)) {
        RegisterUiTypes();
        Log::SetEcho(false);
        Log::Clear();
        world.SetInputSource(&pointer);
        canvasObject = &world.CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<RectTransform>();
    }
    // Static because it runs in the constructor's initialiser list, while the fixture is still
    // being built.
    static WorldSettings Settings(glm::ivec2 screen) {
        WorldSettings s;
        s.screenSize = screen;
        return s;
    }

    // A child element with a RectTransform under `parent` (the canvas by default).
    RectTransform& Element(const char* name, Object* parent = nullptr) {
        Object& o = world.CreateObject(name, &(parent ? parent : canvasObject)->transform());
        return o.AddComponent<RectTransform>();
    }
    RectTransform& Fixed(const char* name, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 at,
                         glm::vec2 size, Object* parent = nullptr) {
        RectTransform& rt = Element(name, parent);
        // Both anchors on one point leave no span to stretch over, so sizeDelta is the element's
        // size in canvas units, and `at` is the offset of its pivot from that point.
        rt.anchorMin = rt.anchorMax = anchor;
        rt.pivot = pivot;
        rt.anchoredPosition = at;
        rt.sizeDelta = size;
        return rt;
    }
    void Frame() { world.Frame(1.0 / 60.0); }

    World world;
    ScriptedPointer pointer;
    Object* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace engine::test
