#pragma once
// MaterialBlend: how a material is blended into the frame, as the standard lit shader
// reads it. My::MaterialToOpaqueMode and My::MaterialToFadeMode set it; the renderer draws
// a material by it.

#include <set>
#include <string>

struct MaterialBlend {
    // Blend factors, by the numbers shaders use.
    enum Factor : int { Zero = 0, One = 1, SrcAlpha = 5, OneMinusSrcAlpha = 10 };

    std::string RenderType;          ///< the "RenderType" override tag; empty: the shader's
    int SrcBlend = One;              ///< "_SrcBlend"
    int DstBlend = Zero;             ///< "_DstBlend"
    int ZWrite = 1;                  ///< "_ZWrite": 1 writes depth, 0 does not
    std::set<std::string> Keywords;  ///< enabled shader keywords ("_ALPHABLEND_ON", ...)
    int RenderQueue = -1;            ///< -1: the shader's own queue; 3000: transparent

    void EnableKeyword(const std::string& keyword) { Keywords.insert(keyword); }
    void DisableKeyword(const std::string& keyword) { Keywords.erase(keyword); }
    bool IsKeywordEnabled(const std::string& keyword) const { return Keywords.count(keyword) > 0; }
};
