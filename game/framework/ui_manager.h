#pragma once
// UIManager: the process-wide registry of the scene's screens, rebuilt when the manager is
// created, and the exclusive and additional opening of screens for the game states.
//
// The shared background is an object that is shown or hidden for the exclusive screen; its
// image draws the picture (sprite and colour) last given to ChangeBackground. A background
// authored without an image gets a full-screen one, on a canvas under every screen.

#include <memory>
#include <stdexcept>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/color.h"
#include "engine/core/world.h"
#include "game/framework/class_name.h"
#include "game/framework/e_gamestate.h"
#include "game/framework/ui_screen.h"

namespace Tessam {

class UIManager : public engine::Component {
public:
    engine::Ref<engine::Object> backgroundScreen;  ///< the full-screen background picture

    // Closes every screen, then opens the one of `type` (if any) and shows or hides the
    // background for it and sets its picture. A state without a screen leaves all closed.
    static void OpenScreen(EGamestate type);
    // Opens the screen of `type` on top; std::out_of_range when it has none.
    static void OpenScreenAdditionaly(EGamestate type);
    static void CloseScreen(EGamestate type);
    static UIScreen& GetUIScreen(EGamestate type);
    // The screen whose class is exactly T (never UIScreen itself).
    template <class T>
    static T& GetUIScreen();
    static void ChangeBackground(std::shared_ptr<engine::Sprite> sprite);
    static void ChangeBackground(std::shared_ptr<engine::Sprite> sprite, engine::Color color);

    static engine::Object* Background();
    static const std::shared_ptr<engine::Sprite>& BackgroundSprite();
    static engine::Color BackgroundColor();
    // The live registered screens, in registration order.
    static std::vector<UIScreen*> Screens();

    // Registers every screen on an active object of the scene and calls its Subscribe().
    // Two screens of one state or of one subclass are a std::logic_error.
    void Awake() override;

    template <class B>
    static void Describe(B& type) {
        type.Field("backgroundScreen", &UIManager::backgroundScreen);
    }

private:
    friend void ResetProcessStateForTests();
    static UIScreen* FindByClass(std::type_index type);
    static void ResetProcessState();
};

template <class T>
T& UIManager::GetUIScreen() {
    if (UIScreen* s = FindByClass(typeid(T))) return static_cast<T&>(*s);
    throw std::out_of_range("UIManager: no screen of class " + ClassName(typeid(T)) +
                            " is registered");
}

}  // namespace Tessam
