#pragma once
// LevelLook: the colours a level is seen in, set on the level template's root. When the
// level is placed it lights the scene with its own sun, ambient light and sky, and gives
// the ground under its locked tiles the level's own grass, so a tile opens in the colour
// of the ground around it. Each level thus looks a season of its own.
//
// Content: {"type": "LevelLook", "sunColor": "#ffe2b8", "sunIntensity": 0.8,
//           "skyTop": "#6aa7d8", "tileGround": "#a7c35a"}

#include "engine/core/color.h"
#include "engine/core/component.h"

class LevelLook : public engine::Component {
public:
    engine::Color sunColor = engine::Color::FromHex(0xfff4e0);
    float sunIntensity = 0.75f;  ///< >= 0
    engine::Color ambientSky = engine::Color::FromHex(0xbcdcf0);
    engine::Color ambientGround = engine::Color::FromHex(0x8a7a5c);
    engine::Color skyTop = engine::Color::FromHex(0x5db7de);
    engine::Color skyHorizon = engine::Color::FromHex(0xd9f0fb);
    engine::Color skyGround = engine::Color::FromHex(0x7cc36a);  ///< below the horizon
    engine::Color tileGround = engine::Color::FromHex(0x7cc36a);  ///< an opened tile's grass

    // Lights the scene and colours the tiles under this object.
    void Apply();
    void Start() override { Apply(); }

    template <class B>
    static void Describe(B& type) {
        type.Field("sunColor", &LevelLook::sunColor);
        type.Field("sunIntensity", &LevelLook::sunIntensity);
        type.Field("ambientSky", &LevelLook::ambientSky);
        type.Field("ambientGround", &LevelLook::ambientGround);
        type.Field("skyTop", &LevelLook::skyTop);
        type.Field("skyHorizon", &LevelLook::skyHorizon);
        type.Field("skyGround", &LevelLook::skyGround);
        type.Field("tileGround", &LevelLook::tileGround);
    }
};
