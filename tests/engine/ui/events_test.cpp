#include <functional>
#include <string>
#include <vector>

#include "tests/engine/ui/ui_fixture.h"

#include "engine/render/text.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"

namespace engine::test {
namespace events_test {

// Two buttons that overlap in the middle; "Front" is drawn later, so it is on top.
class ClickTest : public UiTest {
protected:
    ClickTest() {
        back = &MakeButton("Back", {-100, 0});
        front = &MakeButton("Front", {100, 0});
        // A label-like image over everything that lets the pointer through.
        RectTransform& glass = Fixed("Glass", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 1000});
        glass.object().AddComponent<Image>().raycastTarget = false;
        Frame();
    }
    Button& MakeButton(const char* name, glm::vec2 at) {
        RectTransform& rt = Fixed(name, {0.5f, 0.5f}, {0.5f, 0.5f}, at, {300, 200});
        rt.object().AddComponent<Image>();
        Button& b = rt.object().AddComponent<Button>();
        b.onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    // Screen pixels of a canvas point relative to the centre (540 × 960 screen: half scale).
    glm::vec2 At(float x, float y) const { return {270 + x * 0.5f, 480 - y * 0.5f}; }
    void Tap(glm::vec2 down, glm::vec2 up) {
        pointer.Down(down);
        Frame();
        pointer.Up(up);
        Frame();
    }

    Button* back = nullptr;
    Button* front = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(ClickTest, PressAndReleaseOnTheSameTopmostButtonClicksOnlyIt) {
    struct Case {
        const char* name;
        glm::vec2 down, up;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"overlap: the one on top", At(0, 0), At(0, 0), {"Front"}},
        {"only the back one is under the pointer", At(-200, 0), At(-200, 0), {"Back"}},
        {"released on another button", At(-200, 0), At(200, 0), {}},
        {"released off every button", At(200, 0), At(200, 300), {}},
        {"pressed on nothing, released on a button", At(0, 400), At(200, 0), {}},
    };
    for (const Case& c : cases) {
        clicks.clear();
        Tap(c.down, c.up);
        EXPECT_EQ(clicks, c.want) << c.name;
    }
}

TEST_F(ClickTest, APressIsWhereItWentDownWhereverThePointerIsAtTheEndOfTheFrame) {
    // A press and a move in one frame (a pointer that jumps and presses, a harness, a drag
    // that starts at once): the press point is the press event's own.
    struct Case {
        const char* name;
        std::vector<glm::vec2> frame;  ///< move, down, then moves, in one frame
        glm::vec2 up;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"jumped onto a button and pressed", {At(0, 400), At(-200, 0)}, At(-200, 0), {"Back"}},
        {"pressed on a button, moved off", {At(0, 400), At(-200, 0), At(0, 400)}, At(-200, 0),
         {"Back"}},
        {"pressed on nothing, moved onto a button", {At(-200, 0), At(0, 400), At(200, 0)},
         At(200, 0), {}},
    };
    for (const Case& c : cases) {
        clicks.clear();
        pointer.Move(c.frame[0]);
        pointer.Down(c.frame[1]);
        for (std::size_t i = 2; i < c.frame.size(); ++i) pointer.Move(c.frame[i]);
        Frame();
        EXPECT_EQ(front->isPressed() || back->isPressed(), !c.want.empty()) << c.name;
        pointer.Up(c.up);
        Frame();
        EXPECT_EQ(clicks, c.want) << c.name;
    }
}

TEST_F(ClickTest, DisabledOrHiddenButtonsNeverClick) {
    front->interactable = false;
    Tap(At(0, 0), At(0, 0));  // the front one still takes the press: nothing under it clicks
    EXPECT_TRUE(clicks.empty());
    front->interactable = true;
    front->object().SetActive(false);
    Tap(At(0, 0), At(0, 0));
    EXPECT_EQ(clicks, std::vector<std::string>{"Back"});
}

TEST_F(ClickTest, HeldButtonShowsThePressedTint) {
    pointer.Down(At(200, 0));
    Frame();
    EXPECT_TRUE(front->isPressed());
    EXPECT_EQ(front->tint(), front->pressedColor);
    pointer.Up(At(200, 0));
    Frame();
    EXPECT_FALSE(front->isPressed());
    EXPECT_EQ(front->tint(), Color{});
}

TEST_F(ClickTest, AListenerMayChangeTheListenersAndAThrowingOneIsLogged) {
    front->onClick.AddListener([this] {
        front->onClick.RemoveAllListeners();
        throw std::runtime_error("boom");
    });
    Tap(At(200, 0), At(200, 0));
    EXPECT_EQ(clicks, std::vector<std::string>{"Front"});
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Exception in Button.onClick on \"Front\": boom"));
    Tap(At(200, 0), At(200, 0));
    EXPECT_EQ(clicks, std::vector<std::string>{"Front"});  // no listeners left
}

// A facility that runs after the event system and counts its frames.
struct LaterFacility : Facility {
    explicit LaterFacility(World&) {}
    int Order() const override { return 200; }
    void AfterUpdate(World&) override { ++frames; }
    int frames = 0;
};

TEST_F(ClickTest, AClickMayStartTheFirstTweenOfTheWorld) {
    // The tween facility is created inside the event system's hook, while the world walks
    // its facilities; the one after it still runs once a frame.
    auto& later = world.facility<LaterFacility>();
    ASSERT_EQ(world.findFacility<TweenSystem>(), nullptr);
    front->onClick.AddListener(
        [this] { Tween::Scale(front->transform(), 1.2f, 0.2f).SetEase(Ease::Linear); });
    Tap(At(200, 0), At(200, 0));
    ASSERT_NE(world.findFacility<TweenSystem>(), nullptr);
    for (int i = 0; i < 15; ++i) Frame();
    EXPECT_FLOAT_EQ(front->transform().localScale().x, 1.2f);
    EXPECT_EQ(later.frames, 17);
}

TEST_F(ClickTest, PointerOverUiSeesOnlyRaycastTargets) {
    pointer.Move(At(0, 0));
    Frame();
    EXPECT_TRUE(PointerOverUI());
    pointer.Move(At(0, 400));  // only the glass, which lets the pointer through
    Frame();
    EXPECT_FALSE(PointerOverUI());
}

TEST_F(ClickTest, MeshDrawsInHierarchyOrder) {
    const UiMesh& mesh = world.facility<EventSystem>().mesh();
    ASSERT_EQ(mesh.vertices.size(), 18u);  // three rectangles
    // Back, then front, then the glass: each later one over the earlier.
    EXPECT_FLOAT_EQ(mesh.vertices[0].position.x, 145.0f);  // back: 270 + (-100 - 150) / 2
    EXPECT_FLOAT_EQ(mesh.vertices[6].position.x, 245.0f);  // front: 270 + (100 - 150) / 2
    EXPECT_FLOAT_EQ(mesh.vertices[12].position.x, 20.0f);  // glass: 270 - 500 / 2
}

TEST_F(UiTest, SafeAreaDefaultsToTheWholeScreen) {
    EventSystem& events = world.facility<EventSystem>();
    EXPECT_EQ(events.safeArea(), (UiRect{{0, 0}, {540, 960}}));
    events.SetSafeArea({{0, 40}, {540, 930}});
    EXPECT_EQ(events.safeArea(), (UiRect{{0, 40}, {540, 930}}));
}

TEST_F(UiTest, FilledImagesClampTheirAmountAndCoverTheirShare) {
    RectTransform& rt = Fixed("Bar", {0, 0}, {0, 0}, {0, 0}, {400, 100});
    Image& bar = rt.object().AddComponent<Image>();
    bar.type = ImageType::Filled;
    struct Case {
        float amount, want;
    };
    for (Case c : {Case{-0.5f, 0.0f}, Case{0.25f, 0.25f}, Case{1.7f, 1.0f}}) {
        bar.SetFillAmount(c.amount);
        EXPECT_FLOAT_EQ(bar.fillAmount(), c.want) << c.amount;
    }
    bar.SetFillAmount(0.25f);
    UiMesh mesh;
    mesh.AddImage(bar, {{0, 0}, {200, 50}}, Color{}, {100, 25});
    ASSERT_EQ(mesh.vertices.size(), 6u);
    float right = 0;
    for (const UiMeshVertex& v : mesh.vertices) right = std::max(right, v.position.x);
    EXPECT_FLOAT_EQ(right, 50.0f);
    // Radial: a quarter is two triangles (to the corner, then to the side's middle).
    bar.fillMethod = FillMethod::Radial360;
    mesh.Clear();
    mesh.AddImage(bar, {{0, 0}, {200, 50}}, Color{}, {100, 25});
    ASSERT_EQ(mesh.vertices.size(), 6u);
    EXPECT_FLOAT_EQ(mesh.vertices.back().position.x, 200.0f);  // right side, halfway down
    EXPECT_FLOAT_EQ(mesh.vertices.back().position.y, 25.0f);
    bar.SetFillAmount(0.0f);
    mesh.Clear();
    mesh.AddImage(bar, {{0, 0}, {200, 50}}, Color{}, {100, 25});
    EXPECT_TRUE(mesh.vertices.empty());
}

TEST_F(UiTest, ASimpleImageTurnsAboutItsPivotCounterclockwiseAsSeen) {
    RectTransform& rt = Fixed("Arrow", {0, 0}, {0, 0}, {0, 0}, {100, 20});
    Image& arrow = rt.object().AddComponent<Image>();
    struct Case {
        float degrees;
        glm::vec2 pivot, tip;  // where the rectangle's right middle (50, 10) goes
    };
    const Case cases[] = {
        {0, {0, 10}, {100, 10}},   // as laid out
        {90, {0, 10}, {0, -90}},   // up the screen (y runs down)
        {180, {0, 10}, {-100, 10}},
        {-90, {50, 10}, {50, 60}},  // down, about the middle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        arrow.rotation = c.degrees;
        UiMesh mesh;
        mesh.AddImage(arrow, {{0, 0}, {100, 20}}, Color{}, c.pivot);
        ASSERT_EQ(mesh.vertices.size(), 6u);
        // The middle of the right edge: halfway between the quad's top and bottom right.
        const glm::vec2 tip = (mesh.vertices[1].position + mesh.vertices[2].position) * 0.5f;
        EXPECT_NEAR(tip.x, c.tip.x, 1e-3f);
        EXPECT_NEAR(tip.y, c.tip.y, 1e-3f);
    }
}

}  // namespace events_test
}  // namespace engine::test

namespace engine::test {
namespace events_test {

// The mesh is built again exactly when something it shows changed.
TEST_F(UiTest, TheMeshIsBuiltAgainOnlyWhenSomethingInItChanged) {
    RectTransform& bar = Fixed("Bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 40});
    Image& image = bar.object().AddComponent<Image>();
    image.type = ImageType::Filled;
    Object& label = Element("Label").object();
    Text& text = label.AddComponent<Text>();
    text.text = "12";
    EventSystem& events = world.facility<EventSystem>();
    Frame();
    EXPECT_TRUE(events.meshRebuilt()) << "the first frame builds it";
    Frame();
    EXPECT_FALSE(events.meshRebuilt()) << "nothing changed";

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"moved", [&] { bar.anchoredPosition.x += 5; }},
        {"resized", [&] { bar.sizeDelta.y = 50; }},
        {"recoloured", [&] { image.color.a = 0.5f; }},
        {"filled", [&] { image.SetFillAmount(0.25f); }},
        {"image off", [&] { image.SetEnabled(false); }},
        {"image on", [&] { image.SetEnabled(true); }},
        {"relabelled", [&] { text.text = "13"; }},
        {"hidden", [&] { label.SetActive(false); }},
        {"shown", [&] { label.SetActive(true); }},
        {"added", [&] { Element("New").object().AddComponent<Image>(); }},
        {"canvas off", [&] { canvas->SetEnabled(false); }},
        {"canvas on", [&] { canvas->SetEnabled(true); }},
    };
    for (const Change& c : changes) {
        c.apply();
        Frame();
        EXPECT_TRUE(events.meshRebuilt()) << c.what;
        Frame();
        EXPECT_FALSE(events.meshRebuilt()) << c.what << ", then nothing";
    }
    image.SetFillAmount(0.25f);  // the same value again
    Frame();
    EXPECT_FALSE(events.meshRebuilt());
    EXPECT_EQ(events.mesh().batches.size(), 1u);
}

// Whatever changes, the mesh holds what building it afresh gives: the triangles of what only
// looks different are written again in place, and what makes more or fewer of them, or
// draws with another sprite, builds it all again.
TEST_F(UiTest, TheMeshChangedInPlaceIsTheMeshBuiltAfresh) {
    auto coin = std::make_shared<Sprite>(), gem = std::make_shared<Sprite>();
    Image& handle = Fixed("Handle", {0.5f, 0.5f}, {0.3f, 0.7f}, {0, 0}, {80, 40})
                        .object()
                        .AddComponent<Image>();
    Image& dial = Fixed("Dial", {0.2f, 0.2f}, {0.5f, 0.5f}, {0, 0}, {100, 100})
                      .object()
                      .AddComponent<Image>();
    dial.type = ImageType::Filled;
    dial.fillMethod = FillMethod::Radial360;
    dial.SetFillAmount(0.3f);
    Image& bar =
        Fixed("Bar", {0.8f, 0.2f}, {0.5f, 0.5f}, {0, 0}, {200, 30}).object().AddComponent<Image>();
    bar.type = ImageType::Filled;
    bar.fillMethod = FillMethod::Horizontal;
    bar.SetFillAmount(0.5f);
    bar.sprite = coin;
    Image& icon =
        Fixed("Icon", {0.8f, 0.8f}, {0.5f, 0.5f}, {0, 0}, {50, 50}).object().AddComponent<Image>();
    icon.sprite = coin;
    Text& label = Element("Label").object().AddComponent<Text>();
    EventSystem& events = world.facility<EventSystem>();
    Frame();

    const struct {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"moved",
         [&] { handle.GetComponent<RectTransform>()->anchoredPosition += glm::vec2(7, -3); }},
        {"turned", [&] { handle.rotation = 30.0f; }},
        {"recoloured",
         [&] {
             icon.color = Color{1, 0, 0, 1};
         }},
        {"filled within its first corner", [&] { dial.SetFillAmount(0.32f); }},
        {"filled past corners", [&] { dial.SetFillAmount(0.8f); }},
        {"a bar filled", [&] { bar.SetFillAmount(0.9f); }},
        {"another sprite", [&] { icon.sprite = gem; }},
        {"faded out", [&] { handle.color.a = 0.0f; }},
        {"faded in, moved",
         [&] {
             handle.color.a = 1.0f;
             icon.GetComponent<RectTransform>()->sizeDelta.x = 60;
         }},
        {"image off", [&] { bar.SetEnabled(false); }},
        {"relabelled", [&] { label.text = "7"; }},
        {"resized with the sprite back",
         [&] {
             icon.sprite = coin;
             dial.GetComponent<RectTransform>()->sizeDelta = {120, 90};
         }},
    };
    for (const auto& c : changes) {
        c.apply();
        Frame();
        EXPECT_TRUE(events.meshRebuilt()) << c.what;
        const UiMesh changed = events.mesh();
        Element("Probe");  // a new element: the next Draw builds the mesh afresh
        Frame();
        const UiMesh& fresh = events.mesh();
        ASSERT_EQ(changed.vertices.size(), fresh.vertices.size()) << c.what;
        for (std::size_t i = 0; i < fresh.vertices.size(); ++i) {
            EXPECT_EQ(changed.vertices[i].position, fresh.vertices[i].position)
                << c.what << " " << i;
            EXPECT_EQ(changed.vertices[i].uv, fresh.vertices[i].uv) << c.what << " " << i;
            EXPECT_EQ(changed.vertices[i].color, fresh.vertices[i].color) << c.what << " " << i;
        }
        ASSERT_EQ(changed.batches.size(), fresh.batches.size()) << c.what;
        for (std::size_t i = 0; i < fresh.batches.size(); ++i) {
            EXPECT_EQ(changed.batches[i].sprite, fresh.batches[i].sprite) << c.what;
            EXPECT_EQ(changed.batches[i].firstVertex, fresh.batches[i].firstVertex) << c.what;
            EXPECT_EQ(changed.batches[i].vertexCount, fresh.batches[i].vertexCount) << c.what;
        }
    }
}

// An element whose components change is gathered with the ones it has now, whatever else
// it kept: a gathering reads again only the objects whose components are not the ones it
// read last time.
TEST_F(UiTest, AnElementIsGatheredWithTheComponentsItHasNow) {
    Object& icon = Element("Icon").object();
    Object& label = Element("Label").object();
    label.AddComponent<Text>();
    EventSystem& events = world.facility<EventSystem>();
    Frame();
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"an image added", [&] { icon.AddComponent<Image>(); }},
        {"a button added", [&] { icon.AddComponent<Button>(); }},
        {"the image destroyed", [&] { world.Destroy(*icon.GetComponent<Image>()); }},
        {"the label's text destroyed, an image added",
         [&] {
             world.Destroy(*label.GetComponent<Text>());
             label.AddComponent<Image>();
         }},
        {"a new element elsewhere", [&] { Element("Other"); }},
        {"the icon made a canvas of its own", [&] { icon.AddComponent<Canvas>(); }},
    };
    for (const auto& step : steps) {
        step.change();
        Frame();  // marked for destruction: gone at the end of the frame
        Frame();
        for (const EventSystem::Element& e : events.elements()) {
            const Object& o = *e.object;
            EXPECT_EQ(e.rect, o.GetComponent<RectTransform>()) << step.what << ": " << o.name();
            EXPECT_EQ(e.image, o.GetComponent<Image>()) << step.what << ": " << o.name();
            EXPECT_EQ(e.button, o.GetComponent<Button>()) << step.what << ": " << o.name();
            EXPECT_EQ(e.text, o.GetComponent<Text>()) << step.what << ": " << o.name();
            EXPECT_EQ(e.graphic, o.GetComponent<Graphic>()) << step.what << ": " << o.name();
        }
    }
    bool iconAmongThem = false;
    for (const EventSystem::Element& e : events.elements())
        iconAmongThem = iconAmongThem || (e.object == &icon && e.parent >= 0);
    EXPECT_FALSE(iconAmongThem) << "a canvas of its own is not laid out in its parent";
}

// What the world switches on and off outside the interface leaves its elements and its mesh
// as they are; within it, what is switched shows in the elements at the next frame.
TEST_F(UiTest, SwitchingSomethingOutsideTheInterfaceLeavesItsMeshAsItIs) {
    Object& tree = world.CreateObject("Tree");
    Object& leaf = world.CreateObject("Leaf", &tree.transform());
    Object& panel = Fixed("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 40}).object();
    panel.AddComponent<Image>();
    Object& icon = Element("Icon", &panel).object();
    icon.AddComponent<Image>();
    icon.SetActive(false);
    Object& mark = Element("Mark", &icon).object();
    mark.AddComponent<Image>();
    mark.SetActive(false);
    EventSystem& events = world.facility<EventSystem>();
    Frame();
    const auto names = [&] {
        std::string out;
        for (const EventSystem::Element& e : events.elements()) out += e.object->name() + " ";
        return out;
    };
    ASSERT_EQ(names(), "Canvas Panel ");

    const struct {
        const char* what;
        std::function<void()> apply;
        bool rebuilt;
        const char* elements;
    } changes[] = {
        {"a tree in the world off", [&] { tree.SetActive(false); }, false, "Canvas Panel "},
        {"a leaf under it off", [&] { leaf.SetActive(false); }, false, "Canvas Panel "},
        {"the tree on", [&] { tree.SetActive(true); }, false, "Canvas Panel "},
        {"a mark under a hidden icon on", [&] { mark.SetActive(true); }, false, "Canvas Panel "},
        {"the icon shown", [&] { icon.SetActive(true); }, true, "Canvas Panel Icon Mark "},
        {"the icon and the tree hidden", [&] { icon.SetActive(false), tree.SetActive(false); },
         true, "Canvas Panel "},
        {"the icon shown, the mark hidden", [&] { icon.SetActive(true), mark.SetActive(false); },
         true, "Canvas Panel Icon "},
        {"the canvas's object off", [&] { canvasObject->SetActive(false); }, true, ""},
        {"the canvas's object on", [&] { canvasObject->SetActive(true); }, true,
         "Canvas Panel Icon "},
    };
    for (const auto& c : changes) {
        c.apply();
        Frame();
        EXPECT_EQ(events.meshRebuilt(), c.rebuilt) << c.what;
        EXPECT_EQ(names(), c.elements) << c.what;
    }
}

}  // namespace events_test
}  // namespace engine::test
