/*
 * Draws a world with OpenGL, in passes that build on each other. The constructor compiles the
 * shaders and makes the shared buffers. Draw then picks a camera and a light, sorts the meshes
 * into instanced batches, fills the shadow map, and draws sky, meshes, labels and particles into
 * an off-screen picture; that picture is put on the screen and the interface goes on top. State
 * holds the GL names and the scratch vectors, which are refilled from frame to frame. Meshes and
 * textures are uploaded on first use and again once marked as changed. The GL work needs its
 * context current on the calling thread.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/asset.h"
#include "engine/core/object.h"
#include "engine/core/texture_pixels.h"
#include "engine/core/world.h"
#include "engine/platform/gl.h"
#include "engine/render/camera.h"
#include "engine/render/font_atlas.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_scene.h"
#include "engine/render/shaders.h"
#include "engine/render/text.h"
#include "engine/render/ui_batch.h"

namespace engine {

namespace {

// Side of the square shadow map in texels. The texture's storage, the shadow viewport, the texel
// size given to the lit shader and the memory count all derive from it, so change it here alone.
constexpr int kShadowMapSize = 1024;

// Desktop builds the shared sources as GLSL 3.30 core; an ES context as GLSL ES 3.00.
std::string ShaderPrelude(bool es) {
    // GLSL wants the #version line before anything else, so this text goes in front of the shared
    // source. ES fragment shaders have no default precision for floats or for shadow samplers, so
    // both are declared.
    return es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                "precision highp sampler2DShadow;\n"
              : "#version 330 core\n";
}

// Compiles one shader stage and returns its name, which the caller must delete. On failure the
// shader is deleted here and the driver's log goes into the exception, as in "the lit vertex
// shader does not compile: ...".
GLuint Compile(GLenum kind, const char* source, bool es, const char* name) {
    const std::string text = ShaderPrelude(es) + source;
    const char* sources[] = {text.c_str()};
    GLuint shader = gl::CreateShader(kind);
    gl::ShaderSource(shader, 1, sources, nullptr);
    gl::CompileShader(shader);
    GLint ok = 0;
    gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // GL cuts a longer log to this size and ends it with a zero, so it can be appended as a C
        // string.
        char log[2048] = {};
        gl::GetShaderInfoLog(shader, sizeof log, nullptr, log);
        gl::DeleteShader(shader);
        throw std::runtime_error(std::string("the ") + name +
                                 (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                                 " shader does not compile: " + log);
    }
    return shader;
}

// Builds a program from two stages and returns its name, owned by the caller. Throws with the
// driver's log when a stage does not compile or the two do not fit together.
GLuint Link(const char* vertex, const char* fragment, bool es, const char* name) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, es, name);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, es, name);
    GLuint program = gl::CreateProgram();
    gl::AttachShader(program, vs);
    gl::AttachShader(program, fs);
    gl::LinkProgram(program);
    // A shader that is still attached is only marked for deletion here; GL frees it together with
    // the program, so the program's destructor call is enough.
    gl::DeleteShader(vs);
    gl::DeleteShader(fs);
    GLint ok = 0;
    gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetProgramInfoLog(program, sizeof log, nullptr, log);
        gl::DeleteProgram(program);
        throw std::runtime_error(std::string("the ") + name + " shaders do not link: " + log);
    }
    return program;
}

// Per-instance data, copied byte for byte into the instance buffer: four matrix columns of 16
// bytes, then the colour, 80 bytes in all. DrawBatches points attributes 4 to 8 at this layout, so
// the two must change together.
struct Instance {
    glm::mat4 model;
    glm::vec4 color;
};

// Corner of a label glyph or a particle, already in world space. The vertex layout made in
// CreateResources reads the colour as four floats in a row.
struct UnlitVertex {
    glm::vec3 position;
    glm::vec2 uv;
    Color color;
};

// GPU copy of one mesh. The weak pointer leaves the mesh's lifetime to its owners, and it lets
// MeshFor and SceneUnloaded tell when the mesh behind the copy is gone.
struct GpuMesh {
    std::weak_ptr<const MeshData> source;
    std::uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    std::size_t bytes = 0;
};

// GPU copy of one sprite. A stale entry keeps its GL name, so new pixels go into the same texture
// and the old picture stays usable until they arrive.
struct GpuTexture {
    GLuint name = 0;
    bool stale = false;
    std::size_t bytes = 0;
};

// The three ways the batches are drawn: into the shadow map (the casters), opaque (seen and
// drawn in full), and blended after the rest (seen and partly drawn: alpha below 1).
enum class BatchPass { Shadow, Opaque, Fading };
constexpr std::size_t kBatchPasses = 3;

// Renderers that share mesh, texture and vertex colour setting, drawn with one instanced call per
// pass. The pointers are plain keys that keep nothing alive.
struct Batch {
    const MeshData* mesh = nullptr;
    const Sprite* texture = nullptr;
    bool vertexColors = true;
    std::array<std::vector<Instance>, kBatchPasses> instances;  // by BatchPass
    std::array<std::size_t, kBatchPasses> offsets{};            // into the instance buffer
    std::vector<Instance>& of(BatchPass pass) { return instances[static_cast<std::size_t>(pass)]; }
};

// A run of consecutive vertices in unlitVertices that share a texture and go out in one draw call.
struct UnlitCommand {
    const Sprite* texture;  // null: white
    std::uint32_t first, count;
};

// A point p lies on the inner side when dot(n, p) + d >= 0. With n of unit length that sum is the
// distance to the plane.
struct Plane {
    glm::vec3 n;
    float d;
};

// The six planes of a view-projection (normals inwards).
void FrustumPlanes(const glm::mat4& m, Plane out[6]) {
    // glm indexes by column first, so a row is collected across the four columns. A clip-space
    // point is inside when -w <= x <= w, and likewise for y and z; each of these bounds is row3
    // plus or minus another row.
    const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    const glm::vec4 p[6] = {row3 + row0, row3 - row0, row3 + row1,
                            row3 - row1, row3 + row2, row3 - row2};
    for (int i = 0; i < 6; ++i) {
        // Dividing by the normal's length turns the plane's value into a real distance, which
        // SphereInside compares with a radius.
        const float len = glm::length(glm::vec3(p[i]));
        out[i] = {glm::vec3(p[i]) / len, p[i].w / len};
    }
}

// False only when the sphere lies wholly behind one of the planes. With a centre 2 units outside a
// plane, a radius of 3 passes and a radius of 1 fails. A sphere just outside a corner can still
// pass, which costs a draw but loses nothing visible.
bool SphereInside(const Plane planes[6], const glm::vec3& c, float r) {
    for (int i = 0; i < 6; ++i)
        if (glm::dot(planes[i].n, c) + planes[i].d < -r) return false;
    return true;
}

glm::vec3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

}  // namespace

// Everything the renderer keeps between frames. The capacities record how large the GL buffers
// have grown, while the vectors hold what the current frame gathers.
struct Renderer::State {
    World* world = nullptr;
    bool es = false;
    glm::ivec2 viewport{540, 960};
    RenderStats stats;
    bool drawing = true;  // false: frames go by without a picture
    bool swizzles = true;  // the context swizzles textures' channels (not WebGL 2)

    GLuint litProgram = 0, depthProgram = 0, skyProgram = 0, unlitProgram = 0, edgeProgram = 0;
    GLint edgeScene = -1, edgeTexel = -1, edgeSmooth = -1;
    // The world is drawn into its own picture and depth, then onto the screen through the
    // edge filter; the window needs neither depth nor multisampled buffers.
    bool smoothEdges = true;
    GLuint worldFbo = 0, worldColor = 0, worldDepth = 0;
    glm::ivec2 worldSize{0, 0};
    std::size_t worldBytes = 0;
    void WorldTarget();
    struct {
        GLint viewProj, lightViewProj, useVertexColor, texture, shadowMap, toLight, lightColor,
            ambientSky, ambientGround, shadowStrength, shadowTexel;
    } lit{};
    GLint depthViewProj = -1;
    struct {
        GLint inverseViewProj, cameraPosition, top, horizon, ground;
    } sky{};
    GLint unlitMatrix = -1, unlitTexture = -1;

    GLuint emptyVao = 0;
    GLuint instanceBuffer = 0;
    std::size_t instanceCapacity = 0;  // in instances
    GLuint unlitVao = 0, unlitVbo = 0, uiVao = 0, uiVbo = 0;
    std::size_t unlitCapacity = 0, uiCapacity = 0;  // in vertices
    GLuint shadowMap = 0, shadowFbo = 0;
    GLuint whiteTexture = 0, dotTexture = 0;

    // Keyed by address, which a new mesh may reuse after an old one is freed; MeshFor therefore
    // checks the stored weak pointer too.
    std::unordered_map<const MeshData*, GpuMesh> meshes;
    // Keyed by the sprite's instance ID, the same key InvalidateTexture looks up.
    std::unordered_map<int, GpuTexture> textures;
    std::vector<Batch> batches;
    std::vector<Instance> instanceData;
    std::vector<UnlitVertex> unlitVertices;
    std::vector<UnlitCommand> unlitCommands;
    std::vector<std::uint8_t> pixelRow;

    void CreateResources();
    GpuMesh& MeshFor(const std::shared_ptr<const MeshData>& mesh);
    GLuint Texture(const Sprite* sprite, GLuint fallback);
    std::size_t fixedTextureBytes = 0;  // the white texture, the dot, the shadow map
    Batch& BatchFor(const MeshData* mesh, const Sprite* texture, bool vertexColors);
    void DrawBatches(BatchPass pass);
    void AddUnlitQuad(const Sprite* texture, const glm::vec3 corners[4], const glm::vec4& uv,
                      const Color& color);
    void CollectWorldLabels(const RenderScene& scene, const Camera& camera);
    void CollectParticles(const RenderScene& scene, const Camera& camera);
    void DrawUnlit(const glm::mat4& matrix);
    void DrawUi(const UiBatch& batch);
};

// A texture from pixels made ready for it; `smooth` filters it (with its mipmaps when it
// has them), else it is drawn texel by texel. A white texture's one channel is its alpha and
// its colour is white: a context that can swizzle keeps it in one byte a texel, one that
// cannot (WebGL 2) is given it as RGBA. Returns the bytes it takes.
std::size_t UploadTexture(GLuint name, const TexturePixels& pixels, bool smooth, bool swizzles) {
    const bool white = pixels.channels == 1;
    const bool oneByte = white && swizzles;
    const GLenum internal = oneByte ? GL_R8 : GL_RGBA8, format = oneByte ? GL_RED : GL_RGBA;
    gl::BindTexture(GL_TEXTURE_2D, name);
    // Rows are packed without padding. GL's default alignment of 4 would misread a one-byte level
    // 3 texels wide, whose rows take 3 bytes.
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> rgba;
    for (int level = 0; level < pixels.levels; ++level) {
        const std::uint8_t* texels = pixels.bytes.data() + pixels.offset(level);
        const std::size_t count =
            std::size_t(pixels.levelWidth(level)) * std::size_t(pixels.levelHeight(level));
        if (white && !oneByte) {
            // Filled with 255 so that just the alpha has to be written: a coverage of 128 becomes
            // 255, 255, 255, 128.
            rgba.assign(count * 4, 255);
            for (std::size_t i = 0; i < count; ++i) rgba[i * 4 + 3] = texels[i];
            texels = rgba.data();
        }
        gl::TexImage2D(GL_TEXTURE_2D, level, internal, pixels.levelWidth(level),
                       pixels.levelHeight(level), 0, format, GL_UNSIGNED_BYTE, texels);
    }
    // Set in both cases, because the name may be refilled after InvalidateTexture with pixels of
    // the other kind, and a swizzle left from before would scramble the channels.
    if (swizzles) {
        const GLint swizzle[4] = {oneByte ? GL_ONE : GL_RED, oneByte ? GL_ONE : GL_GREEN,
                                  oneByte ? GL_ONE : GL_BLUE, oneByte ? GL_RED : GL_ALPHA};
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
    }
    // GL otherwise expects levels down to 1 x 1; with a mipmap filter and a shorter chain the
    // texture would count as incomplete and could not be sampled properly.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, pixels.levels - 1);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                      !smooth             ? GL_NEAREST
                      : pixels.levels > 1 ? GL_LINEAR_MIPMAP_LINEAR
                                          : GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Counts what was handed to GL: 1000 coverage bytes expanded to RGBA count as 4000, while the
    // other two cases are uploaded as they are.
    return oneByte || !white ? pixels.bytes.size() : pixels.bytes.size() * 4;
}

// Makes a new texture from RGBA pixels; the caller owns the returned name. The byte count is
// overwritten, not added to, so the caller does the summing.
GLuint MakeTexture(int width, int height, const std::uint8_t* rgba, bool smooth, bool mipmapped,
                   bool swizzles, std::size_t& bytes) {
    GLuint name = 0;
    gl::GenTextures(1, &name);
    bytes = UploadTexture(name, MakeTexturePixels(width, height, rgba, mipmapped), smooth,
                          swizzles);
    return name;
}

// Makes what does not depend on the scene: programs, uniform locations, buffers, shadow map and
// the two stand-by textures. It must run once, before anything is drawn. The version string is
// read first, since both the shader prelude and the texture uploads depend on it.
void Renderer::State::CreateResources() {
    const auto* version = reinterpret_cast<const char*>(gl::GetString(GL_VERSION));
    // ES contexts say "OpenGL ES" in their version string, while desktop ones start with the
    // number. No string at all is taken as desktop.
    es = version && std::string(version).find("OpenGL ES") != std::string::npos;
    // WebGL 2 speaks OpenGL ES 3.0 without texture swizzles.
    swizzles = !(version && std::string(version).find("WebGL") != std::string::npos);

    litProgram = Link(shaders::kLitVertex, shaders::kLitFragment, es, "lit");
    // Locations are looked up once, since they stay fixed after linking. A uniform the linker
    // dropped gives -1, which the glUniform calls ignore.
    lit.viewProj = gl::GetUniformLocation(litProgram, "uViewProj");
    lit.lightViewProj = gl::GetUniformLocation(litProgram, "uLightViewProj");
    lit.useVertexColor = gl::GetUniformLocation(litProgram, "uUseVertexColor");
    lit.texture = gl::GetUniformLocation(litProgram, "uTexture");
    lit.shadowMap = gl::GetUniformLocation(litProgram, "uShadowMap");
    lit.toLight = gl::GetUniformLocation(litProgram, "uToLight");
    lit.lightColor = gl::GetUniformLocation(litProgram, "uLightColor");
    lit.ambientSky = gl::GetUniformLocation(litProgram, "uAmbientSky");
    lit.ambientGround = gl::GetUniformLocation(litProgram, "uAmbientGround");
    lit.shadowStrength = gl::GetUniformLocation(litProgram, "uShadowStrength");
    lit.shadowTexel = gl::GetUniformLocation(litProgram, "uShadowTexel");
    depthProgram = Link(shaders::kDepthVertex, shaders::kDepthFragment, es, "shadow");
    depthViewProj = gl::GetUniformLocation(depthProgram, "uViewProj");
    skyProgram = Link(shaders::kSkyVertex, shaders::kSkyFragment, es, "sky");
    sky.inverseViewProj = gl::GetUniformLocation(skyProgram, "uInverseViewProj");
    sky.cameraPosition = gl::GetUniformLocation(skyProgram, "uCameraPosition");
    sky.top = gl::GetUniformLocation(skyProgram, "uTop");
    sky.horizon = gl::GetUniformLocation(skyProgram, "uHorizon");
    sky.ground = gl::GetUniformLocation(skyProgram, "uGround");
    unlitProgram = Link(shaders::kUnlitVertex, shaders::kUnlitFragment, es, "unlit");
    unlitMatrix = gl::GetUniformLocation(unlitProgram, "uMatrix");
    unlitTexture = gl::GetUniformLocation(unlitProgram, "uTexture");
    edgeProgram = Link(shaders::kEdgeVertex, shaders::kEdgeFragment, es, "edge");
    edgeScene = gl::GetUniformLocation(edgeProgram, "uScene");
    edgeTexel = gl::GetUniformLocation(edgeProgram, "uTexel");
    edgeSmooth = gl::GetUniformLocation(edgeProgram, "uSmooth");
    // The screen passes' tint (see shaders.h): white, from no array.
    gl::VertexAttrib4f(0, 1.0f, 1.0f, 1.0f, 1.0f);

    // The sky and edge passes take no vertex arrays, but a core profile draws nothing unless some
    // vertex array object is bound.
    gl::GenVertexArrays(1, &emptyVao);
    gl::GenBuffers(1, &instanceBuffer);

    // Unlit world geometry: position 3, uv 2, colour 4; the UI: position 2, uv 2, colour 4.
    const auto unlitLayout = [](GLuint& vao, GLuint& vbo, int positionSize, GLsizei stride,
                                std::size_t uvOffset, std::size_t colorOffset) {
        gl::GenVertexArrays(1, &vao);
        gl::GenBuffers(1, &vbo);
        // The vertex array object remembers which buffer was bound when each pointer was set.
        // Later uploads refill the same buffer name, so the layout never has to be set again.
        gl::BindVertexArray(vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, vbo);
        gl::EnableVertexAttribArray(0);
        gl::VertexAttribPointer(0, positionSize, GL_FLOAT, GL_FALSE, stride, nullptr);
        gl::EnableVertexAttribArray(1);
        gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<const void*>(uvOffset));
        gl::EnableVertexAttribArray(2);
        gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<const void*>(colorOffset));
    };
    unlitLayout(unlitVao, unlitVbo, 3, sizeof(UnlitVertex), offsetof(UnlitVertex, uv),
                offsetof(UnlitVertex, color));
    unlitLayout(uiVao, uiVbo, 2, sizeof(UiVertex), offsetof(UiVertex, uv),
                offsetof(UiVertex, color));
    gl::BindVertexArray(0);

    // Shadow map: a depth texture compared in the shader (sampler2DShadow).
    gl::GenTextures(1, &shadowMap);
    gl::BindTexture(GL_TEXTURE_2D, shadowMap);
    // 16 bits resolve the light's box to millimetres, at half the memory of 24 (stored in 32).
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowMapSize, kShadowMapSize, 0,
                   GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    // With the comparison below switched on, linear filtering may blend the results of
    // neighbouring comparisons, which softens the shadow's edge.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup returns the result of a test instead of a depth: it passes when the tested depth is
    // at most the stored one, so nothing nearer to the light covers the point.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl::GenFramebuffers(1, &shadowFbo);
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    // The framebuffer has depth alone. Without switching colour drawing and reading off, older
    // desktop GL reports it as incomplete.
    const GLenum none = GL_NONE;
    gl::DrawBuffers(1, &none);
    gl::ReadBuffer(GL_NONE);
    if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the shadow map framebuffer is incomplete");
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    std::size_t bytes = 0;
    whiteTexture = MakeTexture(1, 1, white, false, false, swizzles, bytes);
    // The shadow map takes 2 bytes a texel: 1024 * 1024 * 2 = 2,097,152 bytes. Both it and the
    // texture keep their size for the renderer's life.
    fixedTextureBytes = bytes + std::size_t(kShadowMapSize) * kShadowMapSize * 2;
    // A soft round dot for particles without a texture.
    constexpr int kDot = 32;
    // Starts as opaque white; the loop below changes the alpha alone, so a particle's own colour
    // comes through unaltered.
    std::vector<std::uint8_t> dot(kDot * kDot * 4, 255);
    for (int y = 0; y < kDot; ++y)
        for (int x = 0; x < kDot; ++x) {
            // The texel's centre mapped to -1..1 across the dot: x = 0 gives 0.5 / 32 * 2 - 1 =
            // -0.96875, and x = 31 gives the same with a plus sign.
            const float dx = (x + 0.5f) / kDot * 2.0f - 1.0f, dy = (y + 0.5f) / kDot * 2.0f - 1.0f;
            // Fully opaque up to two thirds of the radius, then falling to nothing at the rim: a
            // distance of 0.5 gives 1.5, clamped to 1; 0.9 gives 0.3; the corners lie beyond 1 and
            // clamp to 0.
            const float a = std::clamp((1.0f - std::sqrt(dx * dx + dy * dy)) * 3.0f, 0.0f, 1.0f);
            dot[(y * kDot + x) * 4 + 3] = static_cast<std::uint8_t>(a * 255.0f);
        }
    // Mipmapped, so the dot stays smooth when a particle covers fewer than 32 pixels.
    dotTexture = MakeTexture(kDot, kDot, dot.data(), true, true, swizzles, bytes);
    fixedTextureBytes += bytes;

    // GL keeps an error flag until it is read, so one check here catches a failure in the calls
    // above.
    if (const GLenum error = gl::GetError(); error != GL_NO_ERROR)
        throw std::runtime_error("OpenGL error " + std::to_string(error) +
                                 " while making the renderer's resources");
}

// The world's picture and depth at the viewport's size, made again when that changes.
void Renderer::State::WorldTarget() {
    // The common case: same size as last frame, nothing to do. Draw binds the framebuffer itself,
    // so leaving early without binding it is fine.
    if (worldFbo && worldSize == viewport) return;
    if (!worldFbo) {
        gl::GenFramebuffers(1, &worldFbo);
        gl::GenTextures(1, &worldColor);
        gl::GenRenderbuffers(1, &worldDepth);
    }
    // On a resize the names stay and just their storage is replaced. The old contents are lost,
    // which does not matter because Draw clears the target before using it.
    worldSize = viewport;
    gl::BindTexture(GL_TEXTURE_2D, worldColor);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, worldSize.x, worldSize.y, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, nullptr);
    // Linear: the edge filter reads between texels.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl::BindRenderbuffer(GL_RENDERBUFFER, worldDepth);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, worldSize.x, worldSize.y);
    gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl::BindFramebuffer(GL_FRAMEBUFFER, worldFbo);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, worldColor, 0);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, worldDepth);
    if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the world's framebuffer is incomplete");
    // At 540 x 960 this is 540 * 960 * 8 = 4,147,200 bytes.
    worldBytes = std::size_t(worldSize.x) * worldSize.y * 8;  // colour and depth, 4 bytes each
}

// Returns the GPU copy of a mesh, uploading it when there is none yet or it is out of date. Draw
// calls this while gathering, so DrawBatches can simply look the mesh up afterwards.
GpuMesh& Renderer::State::MeshFor(const std::shared_ptr<const MeshData>& mesh) {
    GpuMesh& g = meshes[mesh.get()];
    // The version catches a mesh edited in place; comparing the owner catches a different mesh at
    // a recycled address, whose version number might happen to match.
    if (g.vao && g.version == mesh->version() && g.source.lock() == mesh) return g;
    if (!g.vao) {
        gl::GenVertexArrays(1, &g.vao);
        gl::GenBuffers(1, &g.vbo);
        gl::GenBuffers(1, &g.ibo);
    }
    g.source = mesh;
    g.version = mesh->version();
    g.indexCount = static_cast<GLsizei>(mesh->indices.size());
    g.bytes =
        mesh->vertices.size() * sizeof(MeshVertex) + mesh->indices.size() * sizeof(std::uint32_t);
    // The index buffer binding is stored in the vertex array object, so the object has to be bound
    // before the buffers are.
    gl::BindVertexArray(g.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    gl::BufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)),
                   mesh->vertices.data(), GL_STATIC_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                   mesh->indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    gl::EnableVertexAttribArray(3);
    gl::VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
    // Four matrix columns and the colour, advancing once per instance instead of once per vertex.
    // Their pointers are missing here because they depend on where a batch starts in the instance
    // buffer; DrawBatches sets them.
    for (GLuint i = 4; i <= 8; ++i) {
        gl::EnableVertexAttribArray(i);
        gl::VertexAttribDivisor(i, 1);
    }
    // Unbound so that a later index buffer binding cannot slip into this mesh's vertex array
    // object.
    gl::BindVertexArray(0);
    return g;
}

// Returns the GL texture of a sprite, uploading its pixels when it has none yet or is marked
// stale. A null sprite gives the fallback. An upload binds the texture on the active unit, so the
// draw passes select unit 0 first and leave the shadow map on unit 1 in place.
GLuint Renderer::State::Texture(const Sprite* sprite, GLuint fallback) {
    if (!sprite) return fallback;
    GpuTexture& t = textures[sprite->GetInstanceID()];
    if (t.name && !t.stale) return t.name;
    auto* owned = const_cast<Sprite*>(sprite);
    // Pixels can be read lazily, through a function the sprite carries. It runs just when there
    // are no pixels yet, and is dropped either way so that it is not run a second time.
    if (owned->unreadPixels) {
        if (owned->rgba.empty()) owned->rgba = owned->unreadPixels();
        owned->unreadPixels = nullptr;
    }
    // The upload reads width * height * 4 bytes, so a shorter buffer is treated as no pixels at
    // all. A 16 x 16 sprite needs 1024 bytes.
    const bool hasPixels = sprite->width > 0 && sprite->height > 0 &&
                           sprite->rgba.size() >= std::size_t(sprite->width) * sprite->height * 4;
    // With nothing to upload, an older picture is still better than the fallback. The entry is not
    // marked done, so the next call tries again.
    if (!sprite->texturePixels && !hasPixels) return t.name ? t.name : fallback;
    if (!t.name) gl::GenTextures(1, &t.name);
    // With mipmaps wherever it is drawn: the world shows it at every size, and the UI, which
    // draws it near its size, reads the first level. Pixels made ahead are used as they are.
    t.bytes = owned->texturePixels
                  ? UploadTexture(t.name, *owned->texturePixels, true, swizzles)
                  : UploadTexture(t.name,
                                  MakeTexturePixels(sprite->width, sprite->height,
                                                    sprite->rgba.data(), true),
                                  true, swizzles);
    t.stale = false;
    // The texture holds the pixels now: the sprite's copies go. Whoever gives a sprite new
    // pixels calls InvalidateTexture, and they are uploaded (and let go) again.
    std::vector<std::uint8_t>().swap(owned->rgba);
    owned->texturePixels.reset();
    return t.name;
}

// Finds the batch for this combination or adds one, by a linear search. The reference holds only
// until the next call, since adding a batch can move the others in memory.
Batch& Renderer::State::BatchFor(const MeshData* mesh, const Sprite* texture, bool vertexColors) {
    for (Batch& b : batches)
        if (b.mesh == mesh && b.texture == texture && b.vertexColors == vertexColors) return b;
    Batch& b = batches.emplace_back();
    b.mesh = mesh;
    b.texture = texture;
    b.vertexColors = vertexColors;
    return b;
}

// Draws one pass's share of the batches, one instanced call per batch. The caller has already
// selected the program, blending and depth state, and has filled the instance buffer and the
// offsets.
void Renderer::State::DrawBatches(BatchPass pass) {
    const bool shadowPass = pass == BatchPass::Shadow;
    for (Batch& b : batches) {
        const std::vector<Instance>& list = b.of(pass);
        if (list.empty()) continue;
        // Batches outlive the frame, but their lists are refilled in Draw, which also calls
        // MeshFor for what it adds; a batch with instances therefore normally finds its mesh.
        auto found = meshes.find(b.mesh);
        if (found == meshes.end()) continue;
        GpuMesh& g = found->second;
        gl::BindVertexArray(g.vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        // The start of this batch's instances in bytes. With an offset of 3 instances the base is
        // 3 * 80 = 240, so the matrix columns start at 240, 256, 272 and 288 and the colour at
        // 304.
        const std::size_t base = b.offsets[static_cast<std::size_t>(pass)] * sizeof(Instance);
        for (GLuint i = 0; i < 4; ++i)
            gl::VertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                    reinterpret_cast<const void*>(base + i * sizeof(glm::vec4)));
        gl::VertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                reinterpret_cast<const void*>(base + offsetof(Instance, color)));
        // The shadow pass runs with another program, to which the lit program's uniform locations
        // do not apply.
        if (!shadowPass) {
            gl::ActiveTexture(GL_TEXTURE0);
            gl::BindTexture(GL_TEXTURE_2D, Texture(b.texture, whiteTexture));
            gl::Uniform1f(lit.useVertexColor, b.vertexColors ? 1.0f : 0.0f);
        }
        gl::DrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                  static_cast<GLsizei>(list.size()));
        stats.drawCalls++;
        // Shadow casters add to the draw calls but not to the triangles, so a mesh that is both
        // seen and casting is counted once.
        if (!shadowPass) stats.triangles += std::uint64_t(g.indexCount / 3) * list.size();
    }
}

void Renderer::State::AddUnlitQuad(const Sprite* texture, const glm::vec3 c[4], const glm::vec4& uv,
                                   const Color& color) {
    // A new command starts only when the texture changes, so the order of the quads is kept and
    // neighbours with the same texture share a call. After two quads of one texture, a third with
    // another starts at vertex 12.
    if (unlitCommands.empty() || unlitCommands.back().texture != texture)
        unlitCommands.push_back({texture, static_cast<std::uint32_t>(unlitVertices.size()), 0});
    // c: top-left, top-right, bottom-right, bottom-left.
    const UnlitVertex tl{c[0], {uv.x, uv.y}, color}, tr{c[1], {uv.z, uv.y}, color};
    const UnlitVertex br{c[2], {uv.z, uv.w}, color}, bl{c[3], {uv.x, uv.w}, color};
    // Two triangles that share the diagonal from top left to bottom right. Six plain vertices are
    // used, as the draw call takes no index buffer.
    unlitVertices.push_back(tl);
    unlitVertices.push_back(bl);
    unlitVertices.push_back(br);
    unlitVertices.push_back(tl);
    unlitVertices.push_back(br);
    unlitVertices.push_back(tr);
    unlitCommands.back().count += 6;
}

// Turns the world's labels into textured quads, one per visible glyph. The glyph positions come
// from the font's layout and are carried into the world by the label's own matrix.
void Renderer::State::CollectWorldLabels(const RenderScene& scene, const Camera& camera) {
    if (scene.texts().empty()) return;
    const FontAtlas& font = FontAtlas::Default();
    const Sprite* atlas = font.sprite().get();
    for (const Text* text : scene.texts()) {
        // Not under the interface's bars: a far price near the top of the view would
        // otherwise show through the resource bar. One nearing a bar fades as it goes.
        const float visibility = WorldLabelDrawn(*text, camera, scene);
        if (visibility <= 0.0f) continue;
        // A copy, so that fading changes this frame's colour and not the label's.
        Color color = text->color;
        color.a *= visibility;
        const float size = text->worldLineHeight();
        if (size <= 0.0f) continue;
        // The measured width places the line sideways: 3 units wide, it starts at -1.5 when
        // centred, at 0 when aligned left and at -3 when aligned right.
        const float width = font.Measure(text->text, size);
        float left = -width * 0.5f;
        if (text->alignment == TextAlignment::Left) left = 0.0f;
        if (text->alignment == TextAlignment::Right) left = -width;
        // Half a line above the object, so the line is centred on it vertically.
        const float top = size * 0.5f;
        const glm::mat4& m = text->transform().localToWorldMatrix();
        // Emits the whole text once, moved by an offset within the label's plane. It is shared by
        // the outline's copies and the label itself.
        const auto glyphs = [&](glm::vec2 offset, const Color& color) {
            font.Layout(text->text, size, [&](const GlyphQuad& q) {
                const float x0 = left + q.rect.x + offset.x, x1 = x0 + q.rect.z;
                // Layout counts y downwards from the top of the line, the label's plane upwards
                // from its middle, hence the subtractions. For a line height of 2, a glyph 0.5
                // down and 1 high runs from y = 0.5 to y = -0.5.
                const float y0 = top - q.rect.y + offset.y, y1 = y0 - q.rect.w;
                const glm::vec3 corners[4] = {glm::vec3(m * glm::vec4(x0, y0, 0.0f, 1.0f)),
                                              glm::vec3(m * glm::vec4(x1, y0, 0.0f, 1.0f)),
                                              glm::vec3(m * glm::vec4(x1, y1, 0.0f, 1.0f)),
                                              glm::vec3(m * glm::vec4(x0, y1, 0.0f, 1.0f))};
                AddUnlitQuad(atlas, corners, q.uv, color);
            });
        };
        // The outline: the glyphs in the outline colour, pushed out in eight directions and
        // drawn first, so the label itself covers their middle.
        if (text->outlineColor.a > 0.0f) {
            Color outline = text->outlineColor;
            // The label's alpha already includes its visibility here, so the outline fades along
            // with the text.
            outline.a *= color.a;
            const float w = std::clamp(text->outlineWidth, 0.0f, 0.3f) * size;
            // Half the square root of 2, so the diagonal copies are pushed out exactly as far as
            // the straight ones.
            constexpr float kDiagonal = 0.70710678f;
            const glm::vec2 directions[8] = {{1, 0},
                                             {-1, 0},
                                             {0, 1},
                                             {0, -1},
                                             {kDiagonal, kDiagonal},
                                             {-kDiagonal, kDiagonal},
                                             {kDiagonal, -kDiagonal},
                                             {-kDiagonal, -kDiagonal}};
            // An outlined label costs nine times the quads of a plain one, eight copies and the
            // text.
            for (const glm::vec2& d : directions) glyphs(d * w, outline);
        }
        glyphs(glm::vec2(0.0f), color);
    }
}

// Turns live particles into quads that face the camera: their sides run along the camera's right
// and up directions, whichever way the particle system's object is turned.
void Renderer::State::CollectParticles(const RenderScene& scene, const Camera& camera) {
    const glm::vec3 right = camera.transform().right(), up = camera.transform().up();
    for (const ParticleSystem* system : scene.particleSystems()) {
        for (const ParticleSystem::Particle& p : system->particles()) {
            // The corners lie half the size away from the centre on both axes. A particle that has
            // shrunk to nothing is skipped.
            const float h = system->SizeOf(p) * 0.5f;
            if (h <= 0.0f) continue;
            const glm::vec3 r = right * h, u = up * h;
            const glm::vec3 corners[4] = {p.position - r + u, p.position + r + u,
                                          p.position + r - u, p.position - r - u};
            AddUnlitQuad(system->texture ? system->texture.get() : nullptr, corners,
                         {0.0f, 0.0f, 1.0f, 1.0f}, system->ColorOf(p));
        }
    }
}

// Uploads the gathered labels and particles in one go and draws them run by run, in the order they
// were added. The caller sets blending and depth state.
void Renderer::State::DrawUnlit(const glm::mat4& matrix) {
    if (unlitVertices.empty()) return;
    gl::UseProgram(unlitProgram);
    gl::UniformMatrix4fv(unlitMatrix, 1, GL_FALSE, glm::value_ptr(matrix));
    gl::Uniform1i(unlitTexture, 0);
    gl::BindVertexArray(unlitVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, unlitVbo);
    // The GL buffer follows the vector's capacity, which grows in larger steps than its size and
    // does not shrink when the vector is cleared.
    if (unlitVertices.size() > unlitCapacity) unlitCapacity = unlitVertices.capacity();
    // Allocating without data first gives the driver a chance to hand out fresh memory instead of
    // waiting until the last frame's draws have finished with the old contents.
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(unlitCapacity * sizeof(UnlitVertex)),
                   nullptr, GL_STREAM_DRAW);
    gl::BufferSubData(GL_ARRAY_BUFFER, 0,
                      static_cast<GLsizeiptr>(unlitVertices.size() * sizeof(UnlitVertex)),
                      unlitVertices.data());
    gl::ActiveTexture(GL_TEXTURE0);
    for (const UnlitCommand& c : unlitCommands) {
        // Particles without a texture are soft dots; labels always have the atlas.
        gl::BindTexture(GL_TEXTURE_2D, Texture(c.texture, dotTexture));
        gl::DrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
        stats.drawCalls++;
        stats.triangles += c.count / 3;
    }
}

// Draws the interface with the same program as the labels; just the matrix and the vertex layout
// differ. A command without a sprite samples the white texture, so its vertex colours appear as
// they are.
void Renderer::State::DrawUi(const UiBatch& batch) {
    if (batch.vertices().empty()) return;
    gl::UseProgram(unlitProgram);
    // Screen pixels, origin top left, y down.
    const glm::mat4 pixels = glm::ortho(0.0f, static_cast<float>(viewport.x),
                                        static_cast<float>(viewport.y), 0.0f, -1.0f, 1.0f);
    gl::UniformMatrix4fv(unlitMatrix, 1, GL_FALSE, glm::value_ptr(pixels));
    gl::Uniform1i(unlitTexture, 0);
    gl::BindVertexArray(uiVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo);
    const std::size_t count = batch.vertices().size();
    // Grows at least twofold, so an interface that gains a few vertices per frame does not resize
    // its buffer each time: from a capacity of 600, a need of 606 gives 1200.
    if (count > uiCapacity) uiCapacity = std::max(count, uiCapacity * 2);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCapacity * sizeof(UiVertex)), nullptr,
                   GL_STREAM_DRAW);
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(UiVertex)),
                      batch.vertices().data());
    gl::ActiveTexture(GL_TEXTURE0);
    for (const UiBatch::Command& c : batch.commands()) {
        gl::BindTexture(GL_TEXTURE_2D, Texture(c.sprite, whiteTexture));
        gl::DrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
        stats.drawCalls++;
        stats.triangles += c.count / 3;
    }
}

// --- Renderer --------------------------------------------------------------------------------

Renderer::Renderer(World& world) : state_(std::make_unique<State>()) {
    state_->world = &world;
    state_->viewport = world.screenSize();
    // Compiles shaders and makes GL objects, so a GL context must be current when a renderer is
    // constructed.
    state_->CreateResources();
}

// Frees the GL objects by name, which needs the same context current as when they were made. The
// State itself goes afterwards with its unique pointer.
Renderer::~Renderer() {
    State& s = *state_;
    for (auto& [mesh, g] : s.meshes) {
        gl::DeleteVertexArrays(1, &g.vao);
        gl::DeleteBuffers(1, &g.vbo);
        gl::DeleteBuffers(1, &g.ibo);
    }
    for (auto& [id, t] : s.textures) gl::DeleteTextures(1, &t.name);
    // GL ignores the name 0 in deletes, so the world target may be listed even when no frame with
    // a camera ever created it.
    const GLuint textures[] = {s.shadowMap, s.whiteTexture, s.dotTexture, s.worldColor};
    gl::DeleteTextures(4, textures);
    const GLuint framebuffers[] = {s.shadowFbo, s.worldFbo};
    gl::DeleteFramebuffers(2, framebuffers);
    gl::DeleteRenderbuffers(1, &s.worldDepth);
    const GLuint buffers[] = {s.instanceBuffer, s.unlitVbo, s.uiVbo};
    gl::DeleteBuffers(3, buffers);
    const GLuint arrays[] = {s.emptyVao, s.unlitVao, s.uiVao};
    gl::DeleteVertexArrays(3, arrays);
    for (GLuint p : {s.litProgram, s.depthProgram, s.skyProgram, s.unlitProgram, s.edgeProgram})
        gl::DeleteProgram(p);
}

void Renderer::SetViewport(glm::ivec2 size) {
    // At least one pixel each way, so a window reported as 0 x 0 becomes 1 x 1 and the division by
    // the target's size in Draw stays valid.
    state_->viewport = glm::max(size, glm::ivec2(1));
}
glm::ivec2 Renderer::viewport() const {
    return state_->viewport;
}
void Renderer::SetSmoothEdges(bool on) {
    state_->smoothEdges = on;
}
bool Renderer::smoothEdges() const {
    return state_->smoothEdges;
}
const RenderStats& Renderer::stats() const {
    return state_->stats;
}

std::uint32_t Renderer::TextureFor(const Sprite& sprite) {
    // With 0 as the fallback, a sprite that has no pixels and was never uploaded gives 0, GL's
    // name for no texture.
    return state_->Texture(&sprite, 0);
}

// Marks a sprite's texture for a new upload at its next use. A sprite not seen before needs no
// mark, since its first use uploads it anyway.
void Renderer::InvalidateTexture(const Sprite& sprite) {
    auto found = state_->textures.find(sprite.GetInstanceID());
    if (found != state_->textures.end()) found->second.stale = true;
}

// Frees the GPU copies of meshes that nobody owns any more. Meshes still held elsewhere, such as
// by a shared pointer in code, keep theirs and need no second upload.
void Renderer::SceneUnloaded(World&) {
    State& s = *state_;
    for (auto it = s.meshes.begin(); it != s.meshes.end();) {
        if (it->second.source.expired()) {
            gl::DeleteVertexArrays(1, &it->second.vao);
            gl::DeleteBuffers(1, &it->second.vbo);
            gl::DeleteBuffers(1, &it->second.ibo);
            // Erasing returns the next entry, so the iterator is advanced in the other branch
            // alone.
            it = s.meshes.erase(it);
        } else {
            ++it;
        }
    }
    // Batches hold plain pointers to meshes and sprites that may have gone with the scene. They
    // are built again as the next frame gathers.
    s.batches.clear();
}

// While off, Draw returns at once, so the picture and the statistics stay as the last drawn frame
// left them.
void Renderer::SetDrawing(bool on) {
    state_->drawing = on;
}

// Draws one frame: choose camera and light, gather instances, then shadow map, sky, meshes, labels
// and particles, edge filter and interface. The order matters, because later passes read the
// shadow map, test against the depth or blend over colours that earlier ones wrote.
void Renderer::Draw(World& world) {
    State& s = *state_;
    if (!s.drawing) return;  // without reading the clock: a browser's costs a call out of wasm
    const auto started = std::chrono::steady_clock::now();
    s.stats.drawCalls = 0;
    s.stats.triangles = 0;
    s.stats.instances = 0;
    s.stats.culled = 0;

    RenderScene& scene = world.facility<RenderScene>();
    Camera* camera = nullptr;
    // The first enabled camera tagged "MainCamera" wins; failing that, the first enabled camera of
    // any tag is used.
    for (Camera* c : scene.cameras())
        if (c->object().CompareTag("MainCamera")) {
            camera = c;
            break;
        }
    if (!camera && !scene.cameras().empty()) camera = scene.cameras().front();
    const Light* light = scene.lights().empty() ? nullptr : scene.lights().front();

    // Without a camera the screen shows the clear colour and the UI; with one, the world
    // goes into its own target first.
    if (camera) s.WorldTarget();
    gl::BindFramebuffer(GL_FRAMEBUFFER, camera ? s.worldFbo : 0);
    gl::Viewport(0, 0, s.viewport.x, s.viewport.y);
    // Clearing obeys the depth mask, so writing must be on here, for this clear and for the shadow
    // map's.
    gl::DepthMask(GL_TRUE);
    gl::ClearColor(0.36f, 0.72f, 0.87f, 1.0f);
    gl::Clear(camera ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT);

    if (camera) {
        const glm::mat4 viewProj = camera->viewProjection();
        Plane frustum[6];
        FrustumPlanes(viewProj, frustum);

        // The light's view: an orthographic box around the part of the view that casts.
        const glm::vec3 toLight =
            light ? -light->transform().forward() : glm::normalize(glm::vec3(-0.4f, 1.0f, -0.3f));
        // At strength 0 shadows would not show, so the whole shadow pass is skipped. The default
        // light used when the scene has none casts no shadows either.
        const bool shadows = light && light->shadows && light->shadowStrength > 0.0f;
        glm::mat4 lightViewProj(1.0f);
        Plane lightBox[6];
        if (shadows) {
            const Transform& ct = camera->transform();
            // Shadows never reach beyond the camera's far plane. The box is centred halfway along
            // this reach, in front of the camera.
            const float reach = std::min(light->shadowDistance, camera->farClipPlane);
            const glm::vec3 centre = ct.position() + ct.forward() * (reach * 0.5f);
            // Widens with the view's angle. For a reach of 40, a half angle of 30 degrees and a
            // portrait screen, the radius is 20 / cos(30) = 23.1. The floor of 0.3 keeps it finite
            // for very wide views, at most 66.7 for that reach.
            const float radius = reach * 0.5f /
                                 std::max(std::cos(glm::radians(camera->halfVerticalView()) *
                                                   std::max(camera->aspect(), 1.0f)),
                                          0.3f);
            // A light straight overhead is parallel to the usual up vector, which would leave the
            // view matrix undefined, so Z takes its place.
            const glm::vec3 up =
                std::abs(toLight.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
            glm::mat4 lightView = glm::lookAtLH(centre + toLight * (radius + 60.0f), centre, up);
            // Move in whole shadow-map texels so edges do not crawl when the camera moves.
            const float texel = 2.0f * radius / kShadowMapSize;
            glm::vec4 origin = lightView * glm::vec4(centre, 1.0f);
            const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
            lightView =
                glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) *
                lightView;
            // The light's eye sits radius + 60 from the centre and the box is twice that deep, so
            // it reaches equally far on both sides. With a radius of 20 the eye is 80 away and the
            // far side is at 160. Tall casters between the light and the view are thus still
            // caught.
            lightViewProj =
                glm::orthoLH_NO(-radius, radius, -radius, radius, 0.1f, 2.0f * radius + 120.0f) *
                lightView;
            FrustumPlanes(lightViewProj, lightBox);
        }

        // Gather the instances, culled by the camera (and by the light box for casters).
        for (Batch& b : s.batches) {
            // Emptied but not freed, so the lists keep their memory and a steady scene gathers
            // without allocating.
            for (std::vector<Instance>& list : b.instances) list.clear();
        }
        bool fading = false;
        for (const MeshRenderer* r : scene.meshRenderers()) {
            const std::shared_ptr<const MeshData>& mesh = r->mesh.mesh;
            if (!mesh || mesh->indices.empty()) continue;
            const glm::mat4& model = r->transform().localToWorldMatrix();
            // The lengths of the matrix's first three columns are the scales along the object's
            // axes. The largest is used so that the bounding sphere encloses an unevenly scaled
            // mesh: a unit box scaled (1, 2, 1) gets a radius of 0.87 * 2 = 1.73.
            const float scale =
                std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                          glm::length(glm::vec3(model[2]))});
            if (scale <= 1e-6f) continue;  // scale zero hides
            // A mesh going with a world label (a price's coin) is left out and fades with it;
            // a house in the way of the player is faded.
            const float drawn = MeshDrawnFraction(*r, *camera, scene);
            if (drawn <= 0.0f) continue;
            const glm::vec3 centre = glm::vec3(model * glm::vec4(mesh->boundsCenter(), 1.0f));
            const float radius = glm::length(mesh->boundsExtents()) * scale;
            const bool seen = SphereInside(frustum, centre, radius);
            // Tested against the light's box and not the camera's view, so an object outside the
            // picture can still throw its shadow into it.
            const bool casts = shadows && r->castShadows && SphereInside(lightBox, centre, radius);
            // Counts what the camera does not see, including meshes that are kept as casters.
            if (!seen) s.stats.culled++;
            if (!seen && !casts) continue;
            // Uploaded now, before the instance buffer is bound below, because an upload changes
            // GL's buffer bindings.
            s.MeshFor(mesh);
            const Instance instance{model,
                                    {r->color.r, r->color.g, r->color.b, r->color.a * drawn}};
            Batch& b = s.BatchFor(mesh.get(), r->texture.get(), r->vertexColors);
            // A mesh can join two lists: one for how it is seen, one for its shadow. A fading mesh
            // still casts.
            if (seen)
                b.of(drawn < 1.0f ? BatchPass::Fading : BatchPass::Opaque).push_back(instance);
            if (casts) b.of(BatchPass::Shadow).push_back(instance);
            fading = fading || (seen && drawn < 1.0f);
        }
        s.instanceData.clear();
        for (Batch& b : s.batches) {
            for (std::size_t pass = 0; pass < kBatchPasses; ++pass) {
                // The lists are laid end to end in one buffer. A batch with 2 casters, 3 opaque
                // and no fading instances gets the offsets 0, 2 and 5, and the next batch starts
                // at 5.
                b.offsets[pass] = s.instanceData.size();
                s.instanceData.insert(s.instanceData.end(), b.instances[pass].begin(),
                                      b.instances[pass].end());
            }
            s.stats.instances += static_cast<std::uint32_t>(b.of(BatchPass::Opaque).size() +
                                                            b.of(BatchPass::Fading).size());
        }
        gl::BindBuffer(GL_ARRAY_BUFFER, s.instanceBuffer);
        if (s.instanceData.size() > s.instanceCapacity)
            s.instanceCapacity = std::max(s.instanceData.size(), s.instanceCapacity * 2);
        // Storage is renewed before filling, as in DrawUnlit. The buffer must be complete before
        // the first pass, since the three mesh passes all read from it.
        gl::BufferData(GL_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(s.instanceCapacity * sizeof(Instance)), nullptr,
                       GL_STREAM_DRAW);
        if (!s.instanceData.empty())
            gl::BufferSubData(GL_ARRAY_BUFFER, 0,
                              static_cast<GLsizeiptr>(s.instanceData.size() * sizeof(Instance)),
                              s.instanceData.data());

        // 1. Shadow map.
        if (shadows) {
            gl::BindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
            gl::Viewport(0, 0, kShadowMapSize, kShadowMapSize);
            gl::Clear(GL_DEPTH_BUFFER_BIT);
            gl::Enable(GL_DEPTH_TEST);
            gl::DepthFunc(GL_LESS);
            // Both sides of a surface are drawn, so flat one-sided meshes such as the quad cast a
            // shadow whichever side the light meets.
            gl::Disable(GL_CULL_FACE);
            gl::Enable(GL_POLYGON_OFFSET_FILL);
            // Pushes the stored depths slightly away from the light. Without it, rounding would
            // make lit surfaces shadow themselves in stripes.
            gl::PolygonOffset(1.5f, 2.0f);
            gl::UseProgram(s.depthProgram);
            gl::UniformMatrix4fv(s.depthViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
            s.DrawBatches(BatchPass::Shadow);
            gl::Disable(GL_POLYGON_OFFSET_FILL);
            // Back to the world's target, which was cleared at the start and is not cleared again.
            gl::BindFramebuffer(GL_FRAMEBUFFER, s.worldFbo);
            gl::Viewport(0, 0, s.viewport.x, s.viewport.y);
        }

        // 2. Sky, then the lit meshes.
        gl::Disable(GL_DEPTH_TEST);
        // The sky fills the screen without touching the depth, so whatever is drawn later covers
        // it regardless of distance.
        gl::DepthMask(GL_FALSE);
        gl::Disable(GL_BLEND);
        gl::UseProgram(s.skyProgram);
        gl::UniformMatrix4fv(s.sky.inverseViewProj, 1, GL_FALSE,
                             glm::value_ptr(glm::inverse(viewProj)));
        const glm::vec3 eye = camera->transform().position();
        gl::Uniform3fv(s.sky.cameraPosition, 1, glm::value_ptr(eye));
        const glm::vec3 top = Rgb(camera->skyTop), horizon = Rgb(camera->skyHorizon),
                        ground = Rgb(camera->skyGround);
        gl::Uniform3fv(s.sky.top, 1, glm::value_ptr(top));
        gl::Uniform3fv(s.sky.horizon, 1, glm::value_ptr(horizon));
        gl::Uniform3fv(s.sky.ground, 1, glm::value_ptr(ground));
        gl::BindVertexArray(s.emptyVao);
        // One triangle without vertex data, made in the vertex shader; three corners are enough to
        // cover the screen.
        gl::DrawArrays(GL_TRIANGLES, 0, 3);
        s.stats.drawCalls++;

        gl::Enable(GL_DEPTH_TEST);
        gl::DepthFunc(GL_LESS);
        gl::DepthMask(GL_TRUE);
        gl::Enable(GL_CULL_FACE);
        gl::CullFace(GL_BACK);
        // The view is left-handed (the camera's +X is the screen's right), which mirrors
        // the meshes' counter-clockwise winding.
        gl::FrontFace(GL_CW);
        gl::UseProgram(s.litProgram);
        gl::UniformMatrix4fv(s.lit.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        // Depth maps to 0..1 in the shadow texture.
        gl::UniformMatrix4fv(s.lit.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
        gl::Uniform1i(s.lit.texture, 0);
        gl::Uniform1i(s.lit.shadowMap, 1);
        gl::Uniform3fv(s.lit.toLight, 1, glm::value_ptr(toLight));
        // Without a light in the scene, fixed soft values stand in for the light and for both
        // halves of the ambient.
        const glm::vec3 lightColor = light ? Rgb(light->color) * light->intensity : glm::vec3(0.6f);
        const float ambientIntensity = light ? light->ambientIntensity : 0.55f;
        const glm::vec3 ambientSky =
            (light ? Rgb(light->ambientSky) : glm::vec3(0.74f, 0.86f, 0.94f)) * ambientIntensity;
        const glm::vec3 ambientGround =
            (light ? Rgb(light->ambientGround) : glm::vec3(0.54f, 0.48f, 0.36f)) * ambientIntensity;
        gl::Uniform3fv(s.lit.lightColor, 1, glm::value_ptr(lightColor));
        gl::Uniform3fv(s.lit.ambientSky, 1, glm::value_ptr(ambientSky));
        gl::Uniform3fv(s.lit.ambientGround, 1, glm::value_ptr(ambientGround));
        gl::Uniform1f(s.lit.shadowStrength,
                      shadows ? std::clamp(light->shadowStrength, 0.0f, 1.0f) : 0.0f);
        gl::Uniform1f(s.lit.shadowTexel, 1.0f / kShadowMapSize);
        // The shadow map goes on unit 1 and stays there, while DrawBatches switches to unit 0 for
        // the mesh textures.
        gl::ActiveTexture(GL_TEXTURE1);
        gl::BindTexture(GL_TEXTURE_2D, s.shadowMap);
        s.DrawBatches(BatchPass::Opaque);
        // Meshes partly drawn (a coin fading with its price near the bars): over the rest,
        // blended, depth tested but not written, so what lies behind them shows through.
        if (fading) {
            // The colour is mixed by the mesh's alpha. The target's alpha adds up as coverage
            // instead: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
            gl::Enable(GL_BLEND);
            gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                  GL_ONE_MINUS_SRC_ALPHA);
            gl::DepthMask(GL_FALSE);
            s.DrawBatches(BatchPass::Fading);
            // Restored at once, since the depth mask also governs later clears and draws.
            gl::DepthMask(GL_TRUE);
            gl::Disable(GL_BLEND);
        }
        // Back to the usual winding and no culling, so labels and particles show from both sides.
        gl::FrontFace(GL_CCW);
        gl::Disable(GL_CULL_FACE);

        // 3. Labels and particles: blended, depth tested, not written.
        s.unlitVertices.clear();
        s.unlitCommands.clear();
        // Labels go in before particles, and with no depth written the draw order decides, so
        // particles blend over labels.
        s.CollectWorldLabels(scene, *camera);
        s.CollectParticles(scene, *camera);
        gl::Enable(GL_BLEND);
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl::DepthMask(GL_FALSE);
        s.DrawUnlit(viewProj);
        gl::DepthMask(GL_TRUE);

        // The interface's new pictures go to the driver now, while it still draws the world:
        // the edge filter below waits for the world's picture (the first frame uploads them all).
        if (const UiBatch* ui = world.findFacility<UiBatch>())
            for (const UiBatch::Command& c : ui->commands()) s.Texture(c.sprite, s.whiteTexture);

        // The world onto the screen, its edges smoothed.
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        // The picture covers the whole screen and replaces what is there, so neither depth nor
        // blending is wanted.
        gl::Disable(GL_DEPTH_TEST);
        gl::Disable(GL_BLEND);
        gl::UseProgram(s.edgeProgram);
        gl::ActiveTexture(GL_TEXTURE0);
        gl::BindTexture(GL_TEXTURE_2D, s.worldColor);
        gl::Uniform1i(s.edgeScene, 0);
        // The size of one texel in texture coordinates, the step from a pixel to its neighbour:
        // 1/540 by 1/960 for a target of that size.
        gl::Uniform2f(s.edgeTexel, 1.0f / static_cast<float>(s.worldSize.x),
                      1.0f / static_cast<float>(s.worldSize.y));
        // Even with smoothing off the picture passes through this program, since it is what brings
        // the world to the screen.
        gl::Uniform1i(s.edgeSmooth, s.smoothEdges ? 1 : 0);
        gl::BindVertexArray(s.emptyVao);
        gl::DrawArrays(GL_TRIANGLES, 0, 3);
        s.stats.drawCalls++;
    }

    // 4. The UI on top.
    if (const UiBatch* ui = world.findFacility<UiBatch>()) {
        // Set again here because without a camera none of the passes above has run, and GL would
        // still have whatever state was left before.
        gl::Disable(GL_DEPTH_TEST);
        gl::Enable(GL_BLEND);
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        s.DrawUi(*ui);
    }
    gl::Disable(GL_BLEND);
    gl::BindVertexArray(0);
    s.stats.textureBytes = s.fixedTextureBytes + s.worldBytes;
    for (const auto& [id, t] : s.textures) s.stats.textureBytes += t.bytes;
    s.stats.meshBytes = (s.instanceCapacity * sizeof(Instance)) +
                        (s.unlitCapacity * sizeof(UnlitVertex)) + (s.uiCapacity * sizeof(UiVertex));
    for (const auto& [mesh, g] : s.meshes) s.stats.meshBytes += g.bytes;
    // Time spent on the CPU issuing the calls. GL queues its work, so the time the GPU takes is
    // not fully in it.
    s.stats.drawMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
}

// Reads the screen back as RGBA with the top row first. Call it after Draw and before the window
// swaps its buffers, since a swap may leave the back buffer undefined.
void Renderer::ReadPixels(std::vector<std::uint8_t>& rgba) const {
    const State& s = *state_;
    const int w = s.viewport.x, h = s.viewport.y;
    rgba.resize(std::size_t(w) * h * 4);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows start at the bottom.
    std::vector<std::uint8_t> row(std::size_t(w) * 4);
    // Swaps rows from both ends towards the middle. With 5 rows, 0 and 4 change places, then 1 and
    // 3, and row 2 stays where it is.
    for (int y = 0; y < h / 2; ++y) {
        std::uint8_t* a = rgba.data() + std::size_t(y) * w * 4;
        std::uint8_t* b = rgba.data() + std::size_t(h - 1 - y) * w * 4;
        std::copy(a, a + row.size(), row.data());
        std::copy(b, b + row.size(), a);
        std::copy(row.data(), row.data() + row.size(), b);
    }
}

}  // namespace engine
