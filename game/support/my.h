#pragma once
// My: the game's toolbox of stateless helpers over scene objects, transforms, numbers and
// random values. Nothing here keeps data between calls. Random values come from the run's
// one generator (engine::Random); "frame time" is the current world's frame step.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/terrain/sprite_scale.h"
#include "game/support/material_blend.h"

namespace engine {
class Camera;
class MeshRenderer;
class Text;
class Terrain;
}  // namespace engine

enum class AnchorPresets : std::int32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    BottomLeft = 6,
    BottonCenter = 7,
    BottomRight = 8,
    BottomStretch = 9,
    VertStretchLeft = 10,
    VertStretchRight = 11,
    VertStretchCenter = 12,
    HorStretchTop = 13,
    HorStretchMiddle = 14,
    HorStretchBottom = 15,
    StretchAll = 16,
};

enum class PivotPresets : std::int32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};

class My {
public:
    My() = delete;

    // --- Random values -------------------------------------------------------------------
    // Float ranges include both ends; the int range excludes `max`.
    static float Ran(float min, float max);
    static int Ran(int min, int max);
    // x, then y, then z drawn, each in its range.
    static glm::vec3 RandomVector3(float XMin, float XMax, float YMin, float YMax, float ZMin,
                                   float ZMax);
    // A unit vector of values drawn in [-1, 1] (zero in the unlikely case they all are 0).
    static glm::vec3 RandomVector3();
    static glm::vec3 RandomVector3(float Power);
    static glm::vec2 RandomVector2();
    static glm::vec2 RandomVector2(float Power);
    static glm::vec2 RandomVector2(float XMin, float XMax, float YMin, float YMax);
    // True with probability `Percentage`, a fraction in [0, 1].
    static bool Rand(float Percentage);

    // Fisher–Yates from the end; fewer than two elements draw nothing.
    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& items) {
        ShuffleRange(items.data(), items.size());
        return items;
    }
    template <class T, std::size_t N>
    static std::array<T, N>& Shuffle(std::array<T, N>& items) {
        ShuffleRange(items.data(), N);
        return items;
    }

    // --- Searches by distance ------------------------------------------------------------
    // The nearest element to Target's position (the first of equally near ones). Throws
    // std::out_of_range for an empty list.
    static engine::Transform* Closest(const std::vector<engine::Transform*>& List,
                                      const engine::Transform& Target);
    static engine::Transform* Closest(const engine::Transform& Target,
                                      const std::vector<engine::Transform*>& List);
    static engine::Transform* Closest(const engine::Transform& Target,
                                      const std::vector<engine::Transform*>& List, int& index);
    static engine::Transform* Closest(const std::vector<engine::Transform*>& List,
                                      const engine::Transform& Target, int& index);
    static engine::Object* Closest(const engine::Object& Target,
                                   const std::vector<engine::Object*>& List);
    static engine::Object* Closest(const std::vector<engine::Object*>& List,
                                   const engine::Object& Target);
    static engine::Object* Closest(const engine::Object& Target,
                                   const std::vector<engine::Object*>& List, int& index);
    static engine::Object* Closest(const std::vector<engine::Object*>& List,
                                   const engine::Object& Target, int& index);
    // The farthest element (the first of equally far ones; index 0 when all are at 0).
    static engine::Transform* Farest(const engine::Transform& Target,
                                     const std::vector<engine::Transform*>& List);
    static engine::Transform* Farest(const engine::Transform& Target,
                                     const std::vector<engine::Transform*>& List, int& index);
    static engine::Object* Farest(const engine::Object& Target,
                                  const std::vector<engine::Object*>& List);
    static engine::Object* Farest(const engine::Object& Target,
                                  const std::vector<engine::Object*>& List, int& index);

    // --- Hierarchy -----------------------------------------------------------------------
    // Breadth first over Parent and its descendants, Parent first, inactive ones too;
    // null when none is named so (case-sensitive).
    static engine::Transform* FindChildByName(engine::Transform& Parent, std::string_view Name);
    // Breadth first like FindChildByName, by tag.
    static engine::Transform* FindChildByTag(engine::Transform& Parent, std::string_view Tag);
    // Every descendant (not obj itself) with that tag / name, inactive ones too, depth
    // first: a transform before its children, an earlier sibling's subtree first.
    static std::vector<engine::Transform*> FindChildrenByTag(engine::Transform& obj,
                                                             std::string_view Name);
    static std::vector<engine::Transform*> FindChildrenByName(engine::Transform& obj,
                                                              std::string_view Name);
    // "Level1/NewGround/Label": the names from the hierarchy's root down to obj.
    static std::string PathOf(const engine::Object& obj);
    // The transform of the current world's first active object with that name. Throws
    // std::out_of_range when there is none.
    static engine::Transform& FindGameobject(std::string_view name);
    // Sets the layer of obj and every descendant.
    static void SetLayerRecursively(engine::Object& obj, int newLayer);
    // Whether `mask` holds the object's layer bit.
    static bool IsLayer(const engine::Transform& other, std::uint32_t mask);
    static bool IsLayer(const engine::Object& other, std::uint32_t mask);

    // --- Transforms ----------------------------------------------------------------------
    // Local scale (1, 1, 1) when shown, (0, 0, 0) when hidden; returns Target.
    static engine::Transform& SetVisibleByScale(engine::Transform& Target, bool status);
    // Turns a step of frame time × SmoothSpeed (at most all the way) towards the target.
    static void LookAtSmooth(engine::Transform& Object, const engine::Transform& Target,
                             float SmoothSpeed);
    static void LookAtSmooth(engine::Transform& Object, const glm::vec3& Point, float SmoothSpeed);
    // Straight-line distance with both heights set to 0.
    static float DistanceXZ(const glm::vec3& pos, const glm::vec3& point);
    static float DistanceXZ(const engine::Transform& trans, const glm::vec3& point);
    static float DistanceXZ(const engine::Transform& transA, const engine::Transform& transB);
    // x and z lerp with t clamped to [0, 1]; y adds an arc of `height` at t = 0.5.
    static glm::vec3 Parabola(const glm::vec3& start, const glm::vec3& end, float height, float t);

    // --- Terrain -------------------------------------------------------------------------
    // The interpolated surface normal under a world position; without a terrain, the
    // active one (std::out_of_range when there is none).
    static glm::vec3 SampleNormal(const glm::vec3& position);
    static glm::vec3 SampleNormal(const glm::vec3& position, const engine::Terrain& terrain);
    // Tilts the transform onto the surface (forward kept along it) and, with SetHeight,
    // puts it on the surface. A forward straight along the normal keeps the rotation.
    static void PlaceOnTerrain(engine::Transform& transform, bool SetHeight);
    static void PlaceOnTerrain(engine::Transform& transform, const engine::Terrain& terrain,
                               bool SetHeight);
    // The rotation PlaceOnTerrain gives for a forward direction over a surface normal.
    static glm::quat AlongSurface(const glm::quat& rotation, const glm::vec3& normal);
    // The same against any collider on the mask: a line cast from Range above to Range
    // below. On a hit, SetAngles tilts onto the hit normal and SetHeight takes the hit's
    // height; on no hit the height becomes NormalHeight whatever SetHeight says.
    static void PlaceOnLevel(engine::Transform& transform, std::uint32_t TerrainMask, float Range,
                             float NormalHeight, bool SetHeight, bool SetAngles);

    // --- Pointer and camera queries --------------------------------------------------------
    // The scene object under the pointer (or a screen point, x and y in pixels), on a ray
    // from the main camera (or Cam) against every collider with no distance limit; null
    // when nothing is hit or there is no camera. The forms with `point` store the hit point,
    // or (-1000, -1000, -1000) when nothing is hit.
    static engine::Object* RayCast();
    static engine::Object* RayCast(const engine::Camera& Cam);
    static engine::Object* RayCast(const glm::vec3& ScreenPoint);
    static engine::Object* RayCast(glm::vec3& point);
    static engine::Object* RayCast(const glm::vec3& ScreenPoint, glm::vec3& point);
    // Whether the pointer is over a UI raycast target.
    static bool PointerOverUI();

    // --- Label counters and tween effects -------------------------------------------------
    // Shows and returns the next integer of a label counting towards `count` (see
    // ScoreLerpValue). The label must hold an integer: other text is std::invalid_argument.
    static std::string ScoreLerp(engine::Text& txt, float count, float t);
    // Counts the label's integer to NewValue over `time` seconds, shown on every step.
    static void TextScore(engine::Text& Target, std::int32_t NewValue, float time);
    // Flies Target along a parabola of `height` to Point's current place over `time`
    // seconds, following Point if it moves; then destroys Target's object with `destroy`.
    static void ParaMove(engine::Transform& Target, engine::Transform& Point, float time,
                         float height, bool destroy);
    // Fades every image and text label of the target and below it to transparent.
    static void Fade(engine::Transform& target, float time);
    // The object's own mesh renderer first, then its children's, depth first.
    static std::vector<engine::MeshRenderer*> GetMeshRendererRecursively(engine::Transform& obj);
    // Whether the target's renderer bounds (or those of every mesh below it) meet the main
    // camera's (or the given camera's) view; false without a camera.
    static bool IsVisible(const engine::Object& target);
    static bool IsVisible(const engine::Object& target, const engine::Camera& camera);

    // --- Numbers -------------------------------------------------------------------------
    // Sums in index order; the int sum wraps around like 32-bit arithmetic.
    static std::int32_t Summ(const std::vector<std::int32_t>& IntList);
    static float Summ(const std::vector<float>& FloatList);
    // Index of the first smallest / largest element; -1 for an empty list.
    static int Minimal(const std::vector<std::int32_t>& list);
    static int Minimal(const std::vector<float>& list);
    static int Maximal(const std::vector<std::int32_t>& list);
    static int Maximal(const std::vector<float>& list);
    template <class List>
    static int Smallest(const List& list) {
        return Minimal(list);
    }
    template <class List>
    static int Biggest(const List& list) {
        return Maximal(list);
    }
    // 1, 1, 2, 3, 5, ...: 1 for n <= 2; wraps around past 32 bits.
    static std::int32_t Fib(int n);

    // --- Formatting ----------------------------------------------------------------------
    // Short number text with a point as the decimal separator whatever the locale:
    // 989, 0.9k, 1.5k, 151k, 1.2M, ... up to the suffix "bz", past which the number grows.
    static std::string ScoreShow(double Score);
    static std::string ScoreShow(float Score) { return ScoreShow(static_cast<double>(Score)); }
    static std::string ScoreShow(int Score) { return ScoreShow(static_cast<double>(Score)); }
    // The suffixes of ScoreShow, in order: "", "k", "M", "B", "T", "aa" ... "bz".
    static const std::array<std::string_view, 57>& ScoreSuffixes();
    // The next integer a counting display shows on its way from `shown` to `count` at
    // t in [0, 1]: the lerp rounded half to even, always at least one step closer.
    static std::int32_t ScoreLerpValue(std::int32_t shown, float count, float t);
    // "mm:ss" of Timer seconds, then " " and the frame rate with FPSShow. Result is unused.
    static std::string TimeMinSec(const std::string& Result, float Timer, bool FPSShow);
    // Does nothing.
    template <class T>
    static void Log(const T&) {}

    // --- Interpolation -------------------------------------------------------------------
    // One frame's step of a value going from Start to End in TimeTo seconds; the caller
    // stores the result back into Target. Smooth eases in and out. A Target outside the
    // way from Start to End starts over from Start; the result never passes End.
    static float Interpolate(float Target, float Start, float End, float TimeTo, bool Smooth);
    // Percent: how far along Target was before the step (1 once End is reached).
    static float Interpolate(float Target, float Start, float End, float TimeTo, float& Percent,
                             bool Smooth);
    static glm::vec2 Interpolate(const glm::vec2& Target, const glm::vec2& Start,
                                 const glm::vec2& End, float TimeTo, bool Smooth);
    static glm::vec3 Interpolate(const glm::vec3& Target, const glm::vec3& Start,
                                 const glm::vec3& End, float TimeTo, bool Smooth);
    static glm::quat Interpolate(const glm::quat& Target, const glm::quat& Start,
                                 const glm::quat& End, float TimeTo, bool Smooth);

    // --- Rendering settings --------------------------------------------------------------
    // A new sprite of width × height holding src rescaled with that filter (CPU filtering).
    static std::shared_ptr<engine::Sprite> TextureScale(const engine::Sprite& src, int width,
                                                        int height, engine::FilterMode mode);
    static void MaterialToOpaqueMode(MaterialBlend& material);
    static void MaterialToFadeMode(MaterialBlend& material);

    // --- UI layout presets ---------------------------------------------------------------
    struct Anchors {
        glm::vec2 min;
        glm::vec2 max;
    };
    // The anchors a preset sets; none for BottomStretch, which only moves the rectangle.
    static std::optional<Anchors> AnchorsOf(AnchorPresets preset);
    static glm::vec2 PivotOf(PivotPresets preset);
    // Moves a UI rectangle (engine::RectTransform) to (offsetX, offsetY) from its anchors,
    // then sets the preset's anchors; BottomStretch only moves it.
    template <class Rect>
    static void SetAnchor(Rect& source, AnchorPresets allign, int offsetX, int offsetY) {
        source.anchoredPosition =
            glm::vec2(static_cast<float>(offsetX), static_cast<float>(offsetY));
        if (auto anchors = AnchorsOf(allign)) {
            source.anchorMin = anchors->min;
            source.anchorMax = anchors->max;
        }
    }
    template <class Rect>
    static void SetPivot(Rect& source, PivotPresets preset) {
        source.pivot = PivotOf(preset);
    }

private:
    static void FindChildrenByTagRecursion(engine::Transform& obj, std::string_view Name,
                                           std::vector<engine::Transform*>& out);
    static void FindChildrenByNameRecursion(engine::Transform& obj, std::string_view Name,
                                            std::vector<engine::Transform*>& out);
    template <class T>
    static void ShuffleRange(T* items, std::size_t count) {
        for (std::size_t n = count; n >= 2; --n) {
            auto k = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(n)));
            std::swap(items[k], items[n - 1]);
        }
    }
};
