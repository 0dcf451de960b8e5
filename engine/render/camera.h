#pragma once
// Camera: a perspective (or orthographic) view of the world along the object's +Z.
//
// Screen points are pixels of World::screenSize() with the origin at the top left, y
// down: the same space as the pointer. Everything here works headless (the world's
// virtual screen), so the game can project and pick without a window.
//
// The main camera is the first enabled camera tagged "MainCamera", else the first enabled
// camera. Its sky colours paint the background as a vertical gradient.

#include <glm/glm.hpp>

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  ///< unit length
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;    ///< [deg] vertical, 1..179
    float nearClipPlane = 0.3f;   ///< [m] > 0
    float farClipPlane = 500.0f;  ///< [m] > near
    bool orthographic = false;
    float orthographicSize = 5.0f;  ///< [m] half the view's height when orthographic
    /// [width / height] >= 0: the screen shape the view is made for. On a narrower screen (a
    /// tall phone) the view keeps the width it has on that shape and the extra height shows
    /// more above, farther ahead; the bottom edge stays where it was. On a wider screen, and
    /// with 0, `fieldOfView` (or `orthographicSize`) holds as it is.
    float referenceAspect = 0.0f;
    Color skyTop = Color::FromHex(0x5db7de);
    Color skyHorizon = Color::FromHex(0xd9f0fb);
    Color skyGround = Color::FromHex(0x7cc36a);  ///< below the horizon

    // The current world's main camera, or null.
    static Camera* main();

    float aspect() const;           // width / height of the screen
    glm::ivec2 screenSize() const;  // [px] of the world this camera is in
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;
    // [deg] the widest angle from the view's axis to its top or bottom edge (perspective).
    float halfVerticalView() const;
    glm::mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }

    // x, y: screen pixels; z: distance in front of the camera [m] (negative behind it).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // The ray from the camera through a screen point (x, y in pixels; z ignored).
    Ray ScreenPointToRay(const glm::vec2& screen) const;

    void OnEnable() override;
    void OnDisable() override;

    template <class B>
    static void Describe(B& type) {
        type.Field("fieldOfView", &Camera::fieldOfView);
        type.Field("nearClipPlane", &Camera::nearClipPlane);
        type.Field("farClipPlane", &Camera::farClipPlane);
        type.Field("orthographic", &Camera::orthographic);
        type.Field("orthographicSize", &Camera::orthographicSize);
        type.Field("referenceAspect", &Camera::referenceAspect);
        type.Field("skyTop", &Camera::skyTop);
        type.Field("skyHorizon", &Camera::skyHorizon);
        type.Field("skyGround", &Camera::skyGround);
    }
};

}  // namespace engine
