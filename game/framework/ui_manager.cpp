/*
 * Keeps one process-wide table of the scene's screens, found by game state or by exact class, and
 * uses it to open and close them and to dress the shared background. Awake() fills the table from
 * the scene, so lookups find nothing before a manager has been created. OpenScreen() goes through
 * the whole table, then hands the chosen screen's picture to ChangeBackground(), which remembers
 * it and passes it to the background's image.
 */
#include "game/framework/ui_manager.h"

#include <string>

#include "engine/core/enum_names.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/framework/class_name.h"

namespace Tessam {
namespace {

struct UIState {
    std::vector<std::pair<EGamestate, engine::Ref<UIScreen>>> stateScreens;
    std::vector<std::pair<std::type_index, engine::Ref<UIScreen>>> uiScreens;
    engine::Ref<engine::Object> background;
    std::shared_ptr<engine::Sprite> backgroundSprite;
    engine::Color backgroundColor;
};

// Created on first use and never deleted, so the references and the sprite in it are not torn down
// during static destruction at exit.
UIState& S() {
    static UIState& state = *new UIState();
    return state;
}

// Null means either that the state has no entry or that its registered screen no longer exists.
// Awake() refuses duplicates, so the first match is the only one.
UIScreen* FindByState(EGamestate type) {
    for (auto& [t, s] : S().stateScreens)
        if (t == type) return s.get();
    return nullptr;
}

// Screens draw on canvases of order 0 and up; the background lies under all of them.
constexpr int kBackgroundSortingOrder = -100;

// The image that shows the background's picture. A background authored as a bare object
// gets a full-screen image (and a canvas of its own when it is outside one).
engine::Image* BackgroundImage() {
    engine::Object* background = S().background.get();
    if (!background) return nullptr;
    // An authored image is used as it stands: no canvas is added and its rectangle is left alone.
    if (auto* image = background->GetComponent<engine::Image>()) return image;
    if (!background->GetComponentInParent<engine::Canvas>()) {
        background->AddComponent<engine::Canvas>().sortingOrder = kBackgroundSortingOrder;
    }
    // Anchors on opposite corners with no extra size make the rectangle follow its parent's: under
    // a 1920 x 1080 canvas it is 1920 x 1080. An authored rectangle is kept.
    if (!background->GetComponent<engine::RectTransform>()) {
        auto& rect = background->AddComponent<engine::RectTransform>();
        rect.anchorMin = {0.0f, 0.0f};
        rect.anchorMax = {1.0f, 1.0f};
        rect.sizeDelta = {0.0f, 0.0f};
    }
    return &background->AddComponent<engine::Image>();
}

UIScreen& Require(EGamestate type) {
    if (UIScreen* s = FindByState(type)) return *s;
    throw std::out_of_range("UIManager: no screen is registered for state " +
                            engine::EnumName(type));
}

}  // namespace

void UIManager::Awake() {
    // Collected in a local first, so a duplicate throws while the shared tables are still
    // untouched.
    UIState fresh;
    for (UIScreen* screen : engine::FindObjectsOfType<UIScreen>()) {
        for (auto& [t, s] : fresh.stateScreens)
            if (t == screen->Type())
                throw std::logic_error("UIManager: two screens for state " + engine::EnumName(t) +
                                       " (\"" + s->object().name() + "\" and \"" +
                                       screen->object().name() + "\")");
        fresh.stateScreens.emplace_back(screen->Type(), engine::Ref<UIScreen>(screen));
        const std::type_index cls = typeid(*screen);
        // Plain UIScreen objects may be many, so they can't be told apart by class and are found
        // by state alone.
        if (cls == typeid(UIScreen)) continue;
        for (auto& [c, s] : fresh.uiScreens)
            if (c == cls)
                throw std::logic_error("UIManager: two screens of class " + ClassName(cls));
        fresh.uiScreens.emplace_back(cls, engine::Ref<UIScreen>(screen));
    }
    auto& s = S();
    s.stateScreens = std::move(fresh.stateScreens);
    s.uiScreens = std::move(fresh.uiScreens);
    // Runs after both tables are in place, so a Subscribe() override can already look up other
    // screens.
    for (std::size_t i = 0; i < s.stateScreens.size(); ++i)
        if (UIScreen* screen = s.stateScreens[i].second.get()) screen->Subscribe();
    s.background = backgroundScreen;
}

// Closing comes first because Close() may activate elements that the new screen's Open() must
// hide: one in both lists ends up hidden.
void UIManager::OpenScreen(EGamestate type) {
    auto& s = S();
    for (std::size_t i = 0; i < s.stateScreens.size(); ++i)
        if (UIScreen* screen = s.stateScreens[i].second.get()) screen->Close();
    UIScreen* screen = FindByState(type);
    if (!screen) return;
    screen->Open();
    if (s.background) s.background->SetActive(screen->UseBackground());
    // Done even when the screen doesn't use the background, so the hidden image and the stored
    // picture still change.
    ChangeBackground(screen->BackgroundSprite(), screen->BackgroundColor());
}

void UIManager::OpenScreenAdditionaly(EGamestate type) {
    Require(type).Open();
}

void UIManager::CloseScreen(EGamestate type) {
    Require(type).Close();
}

UIScreen& UIManager::GetUIScreen(EGamestate type) {
    return Require(type);
}

void UIManager::ChangeBackground(std::shared_ptr<engine::Sprite> sprite) {
    ChangeBackground(std::move(sprite), engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
}

void UIManager::ChangeBackground(std::shared_ptr<engine::Sprite> sprite, engine::Color color) {
    // Stored before the image is looked up, so the picture is remembered even without a background
    // object.
    S().backgroundSprite = std::move(sprite);
    S().backgroundColor = color;
    if (engine::Image* image = BackgroundImage()) {
        image->sprite = S().backgroundSprite;
        image->color = color;
    }
}

engine::Object* UIManager::Background() {
    return S().background.get();
}
const std::shared_ptr<engine::Sprite>& UIManager::BackgroundSprite() {
    return S().backgroundSprite;
}
engine::Color UIManager::BackgroundColor() {
    return S().backgroundColor;
}

std::vector<UIScreen*> UIManager::Screens() {
    std::vector<UIScreen*> out;
    for (auto& [t, s] : S().stateScreens)
        if (UIScreen* live = s.get()) out.push_back(live);
    return out;
}

// Compares exact classes, which the downcast in GetUIScreen<T>() relies on; asking for a base
// class doesn't find a derived screen.
UIScreen* UIManager::FindByClass(std::type_index type) {
    for (auto& [c, s] : S().uiScreens)
        if (c == type) return s.get();
    return nullptr;
}

void UIManager::ResetProcessState() {
    S() = UIState();
}

}  // namespace Tessam
