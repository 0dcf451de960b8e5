// Tweens, animators and the user interface advanced per frame, with the heap allocations
// each frame makes (the counter "allocs/frame" must stay 0).

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/animation/animator.h"
#include "engine/core/allocation_counter.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/floating_joystick.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Answers the "EnableTool" events of the clip made by Chop(). It returns true for that name alone,
// which tells the sender that the message was handled.
class ToolSwitch : public engine::Component {
public:
    int switches = 0;
    // The argument is ignored, so switching on (1) and off (0) both count: two for each 0.8 s
    // round of the clip.
    bool OnMessage(std::string_view handler, int) override {
        if (handler != "EnableTool") return false;
        ++switches;
        return true;
    }
};

// Builds a looping clip that moves three parts. The first and last keys of every curve are equal,
// so the loop closes without a jump; between keys the values are linear, so at 0.2 s the rotation
// is -40 degrees about x. The scale curves stay empty.
std::shared_ptr<engine::AnimationClip> Chop() {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->loop = true;
    clip->length = 0.8f;
    // The paths name children of the animated object, so they must match the objects that
    // BM_TweensAndAnimators creates.
    for (const char* part : {"Body", "Body/ArmR", "Body/ArmL"}) {
        engine::AnimationTrack t;
        t.path = part;
        t.rotation.keys = {{0.0f, {0, 0, 0}}, {0.4f, {-80, 0, 0}}, {0.8f, {0, 0, 0}}};
        t.position.keys = {{0.0f, {0, 1, 0}}, {0.4f, {0, 1.1f, 0}}, {0.8f, {0, 1, 0}}};
        clip->tracks.push_back(t);
    }
    // Both times lie within the clip's length of 0.8 s, as AnimationClip::Problem() demands.
    clip->events = {{0.3f, "EnableTool", 1}, {0.6f, "EnableTool", 0}};
    return clip;
}

// Gives every tween and every animator an object of its own, then times whole world frames. The
// first argument is the number of tweens, the second the number of animators.
void BM_TweensAndAnimators(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const int tweens = static_cast<int>(state.range(0));
    const int animators = static_cast<int>(state.range(1));
    engine::World world;
    for (int i = 0; i < tweens; ++i) {
        engine::Object& o = world.CreateObject("Coin");
        engine::Tween t;
        // Four kinds in turn, 125 of each for 500 tweens. Their durations differ, so they do not
        // all turn round in the same frame.
        switch (i % 4) {
            case 0:
                t = engine::Tween::Move(o.transform(), {1, 2, 3}, 1.0f);
                break;
            case 1:
                t = engine::Tween::Scale(o.transform(), 0.5f, 0.7f);
                break;
            case 2:
                t = engine::Tween::Rotate(o.transform(), {0, 720, 0}, 0.9f,
                                          engine::RotateMode::Beyond360);
                break;
            case 3:
                // Only this kind has an update callback, so a quarter of the tweens also pay for
                // that call.
                t = engine::Tween::MoveY(o.transform(), 5.0f, 0.5f).OnUpdate([] {});
                break;
        }
        // Back and forth for ever, so every one is running in every measured frame.
        t.SetLoops(-1, engine::LoopType::Yoyo).OnComplete([] {});
    }
    // One clip is shared by all animators, so its keys exist once however many objects play it.
    auto clip = Chop();
    for (int i = 0; i < animators; ++i) {
        engine::Object& o = world.CreateObject("Woodcutter");
        engine::Object& body = o.CreateChild("Body");
        body.CreateChild("ArmR");
        body.CreateChild("ArmL");
        // Sits on the same object as the animator so that the clip's events find a handler there.
        o.AddComponent<ToolSwitch>();
        auto& a = o.AddComponent<engine::Animator>();
        a.states = {{"Cutting", clip, 1.0f}};
        a.Play("Cutting");
    }
    auto& tweenSystem = world.facility<engine::TweenSystem>();
    for (int i = 0; i < 10; ++i) world.Frame(kFrame);  // warm up
    std::uint64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        // The count is read on both sides of the frame alone, so allocations made by the benchmark
        // loop itself do not enter the sum.
        const std::uint64_t before = engine::AllocationCount();
        world.Frame(kFrame);
        allocations += engine::AllocationCount() - before;
        ++frames;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
    // Shows that the load lasted: fewer than the tweens created would mean that some ended during
    // the run.
    state.counters["running tweens"] = static_cast<double>(tweenSystem.activeCount());
}
BENCHMARK(BM_TweensAndAnimators)->Args({500, 50})->Unit(benchmark::kMicrosecond);

// The game screen's kind of interface: a bar, a grid of 12 buttons, a joystick being held.
class Finger : public engine::InputSource {
public:
    bool moving = true;  // false: held still, so nothing on the screen changes
    void Poll(std::uint64_t frame, engine::PointerState& s) override {
        // A moving finger goes from x = 200 to 239 and jumps back: frame 75 gives 75 % 40 = 35, so
        // x = 235. A still one stays at 220.
        s.position = {200.0f + (moving ? static_cast<float>(frame % 40) : 20.0f), 700.0f};
        // The press happens in frame 1 only; from then on the finger is held and never let go.
        if (frame == 1) {
            s.down = true;
            s.pressPosition = s.position;
        }
        s.held = true;
    }
};

void BM_UiFrame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::World world;
    Finger finger;
    finger.moving = state.range(0) != 0;
    // Set before the first frame runs, so that the press in frame 1 is not missed.
    world.SetInputSource(&finger);
    engine::Object& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::RectTransform>();
    // Makes a named child with an image and a rectangle and returns the rectangle; object() leads
    // back to the object for nesting or for further components.
    auto element = [&](const char* name, engine::Object& parent) -> engine::RectTransform& {
        engine::Object& o = world.CreateObject(name, &parent.transform());
        o.AddComponent<engine::Image>();
        return o.AddComponent<engine::RectTransform>();
    };
    engine::RectTransform& bar = element("Bar", canvas);
    // Both anchors have y = 1 and x runs from 0 to 1, so the bar spans the full width along one
    // edge.
    bar.anchorMin = {0, 1};
    bar.anchorMax = {1, 1};
    auto& fill = element("Fill", bar.object()).object().AddComponent<engine::Image>();
    fill.type = engine::ImageType::Filled;
    engine::RectTransform& panel = element("Panel", canvas);
    panel.sizeDelta = {900, 900};
    // Twelve buttons with a constraint of 3 make a grid of three by four.
    panel.object().AddComponent<engine::GridLayoutGroup>().constraintCount = 3;
    for (int i = 0; i < 12; ++i)
        element("Button", panel.object()).object().AddComponent<engine::Button>();
    engine::RectTransform& area = element("Joystick", canvas);
    area.anchorMin = {0, 0};
    area.anchorMax = {1, 0.6f};
    // The area covers 60% of the canvas height over the full width, so its image is kept from
    // catching the pointer.
    area.object().GetComponent<engine::Image>()->raycastTarget = false;
    engine::RectTransform& ring = element("Ring", area.object());
    ring.sizeDelta = {300, 300};
    engine::RectTransform& knob = element("Knob", ring.object());
    auto& stick = area.object().AddComponent<engine::FloatingJoystick>();
    // The ring is the parent of the knob, and both must exist before the stick is given them.
    stick.background = ring;
    stick.handle = knob;
    // These uncounted frames take in the press and the first building of the interface.
    for (int i = 0; i < 10; ++i) world.Frame(kFrame);
    std::uint64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        const std::uint64_t before = engine::AllocationCount();
        world.Frame(kFrame);
        allocations += engine::AllocationCount() - before;
        ++frames;
        // Reading the direction keeps the joystick's result in use. It falls after the allocation
        // count is taken but within the timed part.
        benchmark::DoNotOptimize(stick.Direction());
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
    // The mesh lists three vertices for each triangle, so 600 vertices would be 200 triangles.
    state.counters["triangles"] =
        static_cast<double>(world.facility<engine::EventSystem>().mesh().vertices.size() / 3);
}
// 1: the joystick's knob follows a moving finger (the mesh changes every frame); 0: the
// finger is held still (the mesh stays as it is).
BENCHMARK(BM_UiFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
