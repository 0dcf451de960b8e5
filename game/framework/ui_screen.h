#pragma once
// UIScreen: the screen of one game state. The component sits on an object that stays
// active; its `screen` object (by default the first child) is what opens and closes.

#include <memory>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/color.h"
#include "engine/core/world.h"
#include "game/framework/e_gamestate.h"

namespace Tessam {

class IUIElement {
public:
    virtual ~IUIElement() = default;
    virtual void Refresh() = 0;
};

class IUIScreen : public IUIElement {
public:
    virtual EGamestate Type() const = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
};

class UIScreen : public engine::Component, public IUIScreen {
public:
    // Deactivates elementsToHideOnOpen, then activates the screen object.
    void Open() override;
    // Activates elementsToShowOnHide, then deactivates the screen object.
    void Close() override;
    void Refresh() override {}
    // Hooks widgets and signals; called once per scene load by the UIManager's creation.
    virtual void Subscribe() {}

    EGamestate Type() const override { return type; }
    bool UseBackground() const { return useBackground; }
    engine::Color BackgroundColor() const { return backgroundColor; }
    const std::shared_ptr<engine::Sprite>& BackgroundSprite() const { return backgroundSprite; }
    bool IsOpen() const;

    // Takes the screen object from the first child when getScreenFromChild is set; a
    // screen without one is a std::logic_error.
    void Awake() override;

    template <class B>
    static void Describe(B& type) {
        type.Field("state", &UIScreen::type);  // "type" names the component class
        type.Field("getScreenFromChild", &UIScreen::getScreenFromChild);
        type.Field("screen", &UIScreen::screen);
        type.Field("useBackground", &UIScreen::useBackground);
        type.Field("backgroundColor", &UIScreen::backgroundColor);
        type.Field("backgroundSprite", &UIScreen::backgroundSprite);
        type.Field("hideElementsOnOpen", &UIScreen::hideElementsOnOpen);
        type.Field("showElementsOnHide", &UIScreen::showElementsOnHide);
        type.Field("elementsToHideOnOpen", &UIScreen::elementsToHideOnOpen);
        type.Field("elementsToShowOnHide", &UIScreen::elementsToShowOnHide);
    }

    // Set in the scene.
    EGamestate type = EGamestate::Loading;  ///< one screen per state
    bool getScreenFromChild = true;
    engine::Ref<engine::Object> screen;  ///< set in the scene only without getScreenFromChild
    bool useBackground = false;  ///< show the shared background while this screen is exclusive
    engine::Color backgroundColor;
    std::shared_ptr<engine::Sprite> backgroundSprite;
    bool hideElementsOnOpen = false;  ///< authoring flag only; the list applies when filled
    bool showElementsOnHide = false;  ///< likewise
    std::vector<engine::Ref<engine::Object>> elementsToHideOnOpen;
    std::vector<engine::Ref<engine::Object>> elementsToShowOnHide;
};

}  // namespace Tessam
