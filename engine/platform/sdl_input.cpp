/*
 * Drains SDL's event queue on each Poll and turns it into pointer state, app events and two flags
 * the owner reads afterwards. Mouse and finger positions become drawable pixels and go through
 * ApplyPointerEvent, while `fingerDown_` and `state.held` keep a press with the device that began
 * it. Window and lifecycle events go to AppEvents. SetScreen has to follow a size change, or
 * positions are still scaled and clamped to the old size.
 */
#include "engine/platform/sdl_input.h"

#include "engine/platform/pointer_event.h"
#include "engine/platform/sdl_library.h"

namespace engine {

SdlInput::SdlInput(glm::ivec2 drawableSize, glm::vec2 pixelsPerPoint)
    : drawableSize_(drawableSize), pixelsPerPoint_(pixelsPerPoint) {}

void SdlInput::SetScreen(glm::ivec2 drawableSize, glm::vec2 pixelsPerPoint) {
    drawableSize_ = drawableSize;
    pixelsPerPoint_ = pixelsPerPoint;
}

// Reading clears the flag, so several size changes between two calls count as one.
bool SdlInput::TakeResized() {
    const bool was = resized_;
    resized_ = false;
    return was;
}

void SdlInput::Poll(std::uint64_t, PointerState& state) {
    using Kind = PointerEvent::Kind;
    // A captured mouse reports positions outside the window: kept on the screen.
    const auto mouseAt = [&](int x, int y) {
        // At 2 pixels per point a click at 100, 50 lands on 200, 100, and an x of -5 becomes 0.
        return ClampToScreen(glm::vec2(static_cast<float>(x) * pixelsPerPoint_.x,
                                       static_cast<float>(y) * pixelsPerPoint_.y),
                             drawableSize_);
    };
    // On a 1080 x 1920 screen, 0.5, 0.25 becomes 540, 480; an x of 1.0 would give 1080 and is
    // clamped to 1079.
    const auto fingerAt = [&](float x, float y) {
        return ClampToScreen(glm::vec2(x * static_cast<float>(drawableSize_.x),
                                       y * static_cast<float>(drawableSize_.y)),
                             drawableSize_);
    };
    const auto raise = [&](AppEvent event) {
        if (appEvents_) appEvents_->Raise(event);
    };
    // A window that goes out of sight never hears the finger lift: let go of it now, so
    // nothing walks on by itself when the game comes back.
    const auto letGo = [&] {
        // These events carry no position, so the release happens where the pointer last was. With
        // the finger forgotten, its later motion and lift are ignored.
        if (state.held) ApplyPointerEvent(state, Kind::Up, state.position);
        fingerDown_ = false;
    };
    SDL_Event e;
    // Events merge into one state: a down and an up read in the same call leave both flags set, so
    // a quick tap is not lost.
    while (Sdl().PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // Stays set once raised; nothing here clears it.
                quitRequested_ = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    // SDL sends this one for size changes made by the program as well as by the
                    // user.
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        resized_ = true;
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        quitRequested_ = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // Comes before the raise, so the release is already in `state` when
                        // listeners run.
                        letGo();
                        raise(AppEvent::FocusLost);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        raise(AppEvent::FocusGained);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        letGo();
                        raise(AppEvent::Minimised);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        raise(AppEvent::Restored);
                        break;
                    default:
                        break;
                }
                break;
            // A phone's app lifecycle. SDL also calls event watchers with these from the
            // system's thread; the game reads them here, on the main thread, instead.
            case SDL_APP_WILLENTERBACKGROUND:
                letGo();
                raise(AppEvent::WillEnterBackground);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                raise(AppEvent::DidEnterForeground);
                break;
            case SDL_APP_TERMINATING:
                raise(AppEvent::Quit);
                quitRequested_ = true;
                break;
            // A held key sends repeats; they are skipped so that one press gives one Back.
            case SDL_KEYDOWN:
                // Escape on a desktop is a phone's back key.
                if (!e.key.repeat &&
                    (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                    raise(AppEvent::Back);
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL can also report a touch as a mouse with this id. Taking those would handle
                // one touch twice, once here and once as a finger.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    fingerDown_)
                    break;
                ApplyPointerEvent(state, Kind::Down, mouseAt(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                // Without the finger check, letting go of the mouse button would end a press the
                // finger still holds.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    fingerDown_)
                    break;
                ApplyPointerEvent(state, Kind::Up, mouseAt(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) break;
                ApplyPointerEvent(state, Kind::Move, mouseAt(e.motion.x, e.motion.y));
                break;
            case SDL_FINGERDOWN:
                if (fingerDown_ || state.held) break;  // a second finger, or the mouse is down
                fingerDown_ = true;
                // Remembered so that motion and lift of other fingers can be told apart from this
                // one's.
                finger_ = e.tfinger.fingerId;
                ApplyPointerEvent(state, Kind::Down, fingerAt(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
                ApplyPointerEvent(state, Kind::Move, fingerAt(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                // Another finger lifting does not end the press, nor does a late lift after letGo
                // release twice.
                if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
                fingerDown_ = false;
                ApplyPointerEvent(state, Kind::Up, fingerAt(e.tfinger.x, e.tfinger.y));
                break;
            default:
                break;
        }
    }
}

}  // namespace engine
