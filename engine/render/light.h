#pragma once
// Light: the scene's directional light (the first enabled one), shining along its
// object's +Z, with a shadow map, and the hemisphere ambient light of the scene.
//
// Content: {"type": "Light", "color": "#fff4e0", "intensity": 1.0, "shadows": true}

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {

class Light : public Component {
public:
    Color color = Color::FromHex(0xfff4e0);
    float intensity = 1.0f;  ///< >= 0
    bool shadows = true;
    float shadowStrength = 0.6f;   ///< 0 (no darkening) .. 1 (only ambient in shadow)
    float shadowDistance = 40.0f;  ///< [m] from the camera; casters beyond cast nothing
    Color ambientSky = Color::FromHex(0xbcdcf0);     ///< ambient from above
    Color ambientGround = Color::FromHex(0x8a7a5c);  ///< ambient from below
    float ambientIntensity = 0.55f;                  ///< >= 0

    // The current world's light, or null (then a soft default light is used).
    static Light* main();

    void OnEnable() override;
    void OnDisable() override;

    template <class B>
    static void Describe(B& type) {
        type.Field("color", &Light::color);
        type.Field("intensity", &Light::intensity);
        type.Field("shadows", &Light::shadows);
        type.Field("shadowStrength", &Light::shadowStrength);
        type.Field("shadowDistance", &Light::shadowDistance);
        type.Field("ambientSky", &Light::ambientSky);
        type.Field("ambientGround", &Light::ambientGround);
        type.Field("ambientIntensity", &Light::ambientIntensity);
    }
};

}  // namespace engine
