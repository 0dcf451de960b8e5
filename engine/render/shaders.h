#pragma once
// The renderer's shader sources. Each is written once for both GLSL 3.30 core (desktop)
// and GLSL ES 3.00 (phones); the version line and the ES precision defaults are put in
// front when the program is built (see ShaderPrelude in renderer.cpp).

namespace engine::shaders {

inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uUseVertexColor;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec4 vShadowPos;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    mat3 m = mat3(iModel);
    // The inverse transpose of a rotation and scale is the matrix divided by scale squared.
    vec3 scale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal / max(scale2, vec3(1e-12)));
    vColor = iColor * mix(vec4(1.0), aColor, uUseVertexColor);
    vUv = aUv;
    vShadowPos = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kLitFragment = R"(
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadowPos;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uShadowStrength;
uniform float uShadowTexel;
layout(location = 0) out vec4 fragColor;

float Shadow(float bias) {
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    float sum = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            sum += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel,
                                            p.z - bias));
    return sum / 9.0;
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float facing = dot(n, uToLight);
    float direct = max(facing, 0.0);
    if (direct > 0.0) {
        float bias = 0.0015 + 0.003 * (1.0 - facing);
        direct *= mix(1.0, Shadow(bias), uShadowStrength);
    }
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec4 base = vColor * texture(uTexture, vUv);
    fragColor = vec4(base.rgb * (ambient + uLightColor * direct), base.a);
}
)";

inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 iModel;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (iModel * vec4(aPosition, 1.0));
}
)";

inline constexpr const char* kDepthFragment = R"(
void main() {
}
)";

// The two passes over the whole screen (the sky, the edge filter) hand their fragments the
// same two varyings as the unlit shader, in its order: a point (vec2), then a colour (vec4).
// A software rasteriser builds its triangle set-up once per such interface, so the three
// share one. The colour is the attribute aTint, which no array feeds: the context's
// constant white (the pictures are as they would be without it). A constant or a uniform
// would not do: the linker moves those into the fragment shader and drops the varying.
inline constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec4 aTint;
out vec2 vNdc;
out vec4 vColor;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    vColor = aTint;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
in vec4 vColor;
uniform mat4 uInverseViewProj;
uniform vec3 uCameraPosition;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.6))
                          : mix(uHorizon, uGround, min(-dir.y * 6.0, 1.0));
    fragColor = vec4(c, 1.0) * vColor;
}
)";

// Billboards, particles, world-space text and the UI: textured, coloured, unlit.
inline constexpr const char* kUnlitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kUnlitFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

// The world's picture onto the screen: its edges smoothed by looking at the brightness of
// the neighbouring pixels and blending along the edge (a post filter, so the screen needs
// no multisampled buffers). With uSmooth 0 the picture is copied as it is.
inline constexpr const char* kEdgeVertex = R"(
layout(location = 0) in vec4 aTint;
out vec2 vUv;
out vec4 vColor;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    vColor = aTint;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kEdgeFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uScene;
uniform vec2 uTexel;
uniform int uSmooth;
layout(location = 0) out vec4 fragColor;
float Luma(vec3 c) {
    return dot(c, vec3(0.299, 0.587, 0.114));
}
void main() {
    vec3 m = texture(uScene, vUv).rgb;
    if (uSmooth == 0) {
        fragColor = vec4(m, 1.0) * vColor;
        return;
    }
    vec3 nw = texture(uScene, vUv + vec2(-1.0, -1.0) * uTexel).rgb;
    vec3 ne = texture(uScene, vUv + vec2(1.0, -1.0) * uTexel).rgb;
    vec3 sw = texture(uScene, vUv + vec2(-1.0, 1.0) * uTexel).rgb;
    vec3 se = texture(uScene, vUv + vec2(1.0, 1.0) * uTexel).rgb;
    float lNw = Luma(nw), lNe = Luma(ne), lSw = Luma(sw), lSe = Luma(se), lM = Luma(m);
    float lMin = min(lM, min(min(lNw, lNe), min(lSw, lSe)));
    float lMax = max(lM, max(max(lNw, lNe), max(lSw, lSe)));
    // Flat areas and fine texture stay as they are: only real edges are blended.
    if (lMax - lMin < max(1.0 / 24.0, lMax * 0.125)) {
        fragColor = vec4(m, 1.0) * vColor;
        return;
    }
    // Across the edge's gradient is the way the edge runs; blend along it.
    vec2 dir = vec2(-((lNw + lNe) - (lSw + lSe)), (lNw + lSw) - (lNe + lSe));
    float reduce = max((lNw + lNe + lSw + lSe) * (0.25 / 8.0), 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uScene, vUv + dir * (1.0 / 3.0 - 0.5)).rgb +
                    texture(uScene, vUv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uScene, vUv - dir * 0.5).rgb +
                               texture(uScene, vUv + dir * 0.5).rgb);
    float lB = Luma(b);
    fragColor = vec4((lB < lMin || lB > lMax) ? a : b, 1.0) * vColor;
}
)";

}  // namespace engine::shaders
