/*
 * A collection of static helpers: random values, nearest and farthest searches, hierarchy walks,
 * smooth turning and moving, terrain alignment, number texts, material modes and UI presets. Most
 * public overloads are thin and lead to one private routine, such as ClosestIn, FarestIn,
 * IndexOfBest or InterpolateStep, so a change in behaviour belongs there. The time-based helpers
 * take a single step per call from the current world's frame time and expect the caller to keep
 * the result and call again next frame. Helpers that must return an object throw std::out_of_range
 * when there is none, while the searches by name or tag in a hierarchy return null or an empty
 * list.
 */
#include "game/support/my.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <stdexcept>

#include "engine/core/number_text.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/terrain/terrain.h"

namespace {

// The two overloads let the search templates below work on transforms and objects alike.
glm::vec3 PositionOf(const engine::Transform& t) {
    return t.position();
}
glm::vec3 PositionOf(const engine::Object& o) {
    return o.transform().position();
}

// Linear search; index receives the place of the result. The comparison is strict, so of several
// at the same distance the first wins. The list must hold no null pointers, and an empty one
// throws because there is nothing to return.
template <class T>
T* ClosestIn(const std::vector<T*>& list, const glm::vec3& target, int& index) {
    if (list.empty()) throw std::out_of_range("My::Closest: the list is empty");
    // Stays 0 if no distance is below infinity, for example when positions are NaN, so the return
    // still picks a valid entry.
    index = 0;
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const float d = glm::distance(PositionOf(*list[i]), target);
        if (d < best) {
            best = d;
            index = static_cast<int>(i);
        }
    }
    return list[static_cast<std::size_t>(index)];
}

// The mirror of ClosestIn. Since best starts at 0, a list whose entries all stand on the target
// gives the first one.
template <class T>
T* FarestIn(const std::vector<T*>& list, const glm::vec3& target, int& index) {
    if (list.empty()) throw std::out_of_range("My::Farest: the list is empty");
    index = 0;
    float best = 0.0f;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const float d = glm::distance(PositionOf(*list[i]), target);
        if (d > best) {
            best = d;
            index = static_cast<int>(i);
        }
    }
    return list[static_cast<std::size_t>(index)];
}

// The rotation whose +Z is `forward` and whose +Y leans towards `up`; nullopt when either
// is degenerate.
std::optional<glm::quat> LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float length = glm::length(forward);
    // The negated comparison also rejects NaN, which would pass a plain "length <= 1e-6f" test.
    if (!(length > 1e-6f) || !std::isfinite(length)) return std::nullopt;
    const glm::vec3 z = forward / length;
    // The cross product vanishes when up and forward are parallel, as no sideways axis is defined
    // then. Its length is divided out because up need not be perpendicular to forward.
    glm::vec3 x = glm::cross(up, z);
    const float xLength = glm::length(x);
    if (!(xLength > 1e-6f)) return std::nullopt;
    x /= xLength;
    // Already of unit length, since z and x are perpendicular unit vectors; it is up with its part
    // along forward taken out.
    const glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

// Frame time of the current world; 0 outside a world.
float FrameTime() {
    // Zero makes the helpers that use it stand still instead of reading a clock that has no world.
    return engine::World::TryCurrent() ? engine::Time::deltaTime() : 0.0f;
}

// Text of a number with `decimals` decimals and a point, whatever the locale.
std::string Fixed(double value, int decimals) {
    // The largest double has 309 digits before the point, so with a sign and the few decimals
    // asked for here it fits. The text is not null-terminated, hence the end pointer below.
    char buffer[400];
    auto result = engine::ToCharsFixed(buffer, buffer + sizeof buffer, value, decimals);
    if (result.ec != std::errc()) return "0";
    return std::string(buffer, result.ptr);
}

// Whole-number text rounding halves away from zero, the way the score display always has.
std::string WholeNumber(double value) {
    double rounded = std::round(value);
    // Rounding -0.4 gives negative zero, which compares equal to 0.0 but would print with a sign.
    if (rounded == 0.0) rounded = 0.0;  // no "-0"
    return Fixed(rounded, 0);
}

// Cuts towards zero (2.9 gives 2, -2.9 gives -2) and limits the range first, because casting a NaN
// or a value that does not fit is undefined behaviour.
std::int32_t ToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Pads to at least two digits and cuts nothing: 7 becomes "07", 125 stays "125".
std::string TwoDigits(std::int32_t value) {
    std::string text = std::to_string(value);
    if (value <= 9) text.insert(text.begin(), '0');
    return text;
}

}  // namespace

// --- Random values ---------------------------------------------------------------------

float My::Ran(float min, float max) {
    return engine::Random::Range(min, max);
}
int My::Ran(int min, int max) {
    return engine::Random::Range(min, max);
}

// Drawn into named values so the generator is always asked in the order x, y, z; as arguments of a
// function call the order would be unspecified.
glm::vec3 My::RandomVector3(float XMin, float XMax, float YMin, float YMax, float ZMin,
                            float ZMax) {
    const float x = Ran(XMin, XMax);
    const float y = Ran(YMin, YMax);
    const float z = Ran(ZMin, ZMax);
    return {x, y, z};
}

// A direction of length 1: a point in the cube from -1 to 1 is scaled to unit length. A draw
// within 1e-5 of the centre gives the zero vector, which avoids dividing by almost nothing, so
// callers cannot rely on length 1 absolutely.
glm::vec3 My::RandomVector3() {
    const glm::vec3 v = RandomVector3(-1, 1, -1, 1, -1, 1);
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : glm::vec3(0.0f);
}

// Power becomes the length of the vector, apart from the rare zero draw.
glm::vec3 My::RandomVector3(float Power) {
    return RandomVector3() * Power;
}

glm::vec2 My::RandomVector2() {
    const glm::vec2 v = RandomVector2(-1, 1, -1, 1);
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : glm::vec2(0.0f);
}

glm::vec2 My::RandomVector2(float Power) {
    return RandomVector2() * Power;
}

glm::vec2 My::RandomVector2(float XMin, float XMax, float YMin, float YMax) {
    const float x = Ran(XMin, XMax);
    const float y = Ran(YMin, YMax);
    return {x, y};
}

// The argument is compared as it stands, with no division by 100, so it has to be on the same
// scale as Random::Value().
bool My::Rand(float Percentage) {
    return engine::Random::Value() < Percentage;
}

// --- Searches by distance --------------------------------------------------------------

engine::Transform* My::Closest(const std::vector<engine::Transform*>& List,
                               const engine::Transform& Target) {
    int index = 0;
    return ClosestIn(List, Target.position(), index);
}
engine::Transform* My::Closest(const engine::Transform& Target,
                               const std::vector<engine::Transform*>& List) {
    return Closest(List, Target);
}
engine::Transform* My::Closest(const engine::Transform& Target,
                               const std::vector<engine::Transform*>& List, int& index) {
    return ClosestIn(List, Target.position(), index);
}
engine::Transform* My::Closest(const std::vector<engine::Transform*>& List,
                               const engine::Transform& Target, int& index) {
    return ClosestIn(List, Target.position(), index);
}
engine::Object* My::Closest(const engine::Object& Target,
                            const std::vector<engine::Object*>& List) {
    int index = 0;
    return ClosestIn(List, PositionOf(Target), index);
}
engine::Object* My::Closest(const std::vector<engine::Object*>& List,
                            const engine::Object& Target) {
    return Closest(Target, List);
}
engine::Object* My::Closest(const engine::Object& Target, const std::vector<engine::Object*>& List,
                            int& index) {
    return ClosestIn(List, PositionOf(Target), index);
}
engine::Object* My::Closest(const std::vector<engine::Object*>& List, const engine::Object& Target,
                            int& index) {
    return ClosestIn(List, PositionOf(Target), index);
}

engine::Transform* My::Farest(const engine::Transform& Target,
                              const std::vector<engine::Transform*>& List) {
    int index = 0;
    return FarestIn(List, Target.position(), index);
}
engine::Transform* My::Farest(const engine::Transform& Target,
                              const std::vector<engine::Transform*>& List, int& index) {
    return FarestIn(List, Target.position(), index);
}
engine::Object* My::Farest(const engine::Object& Target, const std::vector<engine::Object*>& List) {
    int index = 0;
    return FarestIn(List, PositionOf(Target), index);
}
engine::Object* My::Farest(const engine::Object& Target, const std::vector<engine::Object*>& List,
                           int& index) {
    return FarestIn(List, PositionOf(Target), index);
}

// --- Hierarchy -------------------------------------------------------------------------

engine::Transform* My::FindChildByName(engine::Transform& Parent, std::string_view Name) {
    std::deque<engine::Transform*> queue{&Parent};
    while (!queue.empty()) {
        engine::Transform* t = queue.front();
        queue.pop_front();
        if (t->object().name() == Name) return t;
        queue.insert(queue.end(), t->children().begin(), t->children().end());
    }
    return nullptr;
}

// The same walk as FindChildByName, Parent included, but matching the tag.
engine::Transform* My::FindChildByTag(engine::Transform& Parent, std::string_view Tag) {
    std::deque<engine::Transform*> queue{&Parent};
    while (!queue.empty()) {
        engine::Transform* t = queue.front();
        queue.pop_front();
        if (t->object().CompareTag(Tag)) return t;
        queue.insert(queue.end(), t->children().begin(), t->children().end());
    }
    return nullptr;
}

// Unlike FindChildByTag, this starts at the children, so obj itself is never in the result. Name
// is compared with the tag.
std::vector<engine::Transform*> My::FindChildrenByTag(engine::Transform& obj,
                                                      std::string_view Name) {
    std::vector<engine::Transform*> out;
    for (engine::Transform* child : obj.children()) FindChildrenByTagRecursion(*child, Name, out);
    return out;
}

// Parents come before their children in out, and the walk goes on below a match, so nested matches
// are all collected. It appends and does not clear out.
void My::FindChildrenByTagRecursion(engine::Transform& obj, std::string_view Name,
                                    std::vector<engine::Transform*>& out) {
    if (obj.object().CompareTag(Name)) out.push_back(&obj);
    for (engine::Transform* child : obj.children()) FindChildrenByTagRecursion(*child, Name, out);
}

std::vector<engine::Transform*> My::FindChildrenByName(engine::Transform& obj,
                                                       std::string_view Name) {
    std::vector<engine::Transform*> out;
    for (engine::Transform* child : obj.children()) FindChildrenByNameRecursion(*child, Name, out);
    return out;
}

void My::FindChildrenByNameRecursion(engine::Transform& obj, std::string_view Name,
                                     std::vector<engine::Transform*>& out) {
    if (obj.object().name() == Name) out.push_back(&obj);
    for (engine::Transform* child : obj.children()) FindChildrenByNameRecursion(*child, Name, out);
}

// Built from the object upwards by putting each parent in front, giving for example
// "Root/Panel/Button". Siblings with the same name get the same path.
std::string My::PathOf(const engine::Object& obj) {
    std::string path = obj.name();
    for (const engine::Transform* t = obj.transform().parent(); t; t = t->parent())
        path = t->object().name() + "/" + path;
    return path;
}

engine::Transform& My::FindGameobject(std::string_view name) {
    engine::Object* found = engine::World::Current().Find(name);
    if (!found)
        throw std::out_of_range("My::FindGameobject: no active object named \"" +
                                std::string(name) + "\"");
    return found->transform();
}

void My::SetLayerRecursively(engine::Object& obj, int newLayer) {
    obj.SetLayer(newLayer);
    for (engine::Transform* child : obj.transform().children())
        SetLayerRecursively(child->object(), newLayer);
}

// True when the layer's bit is already in the mask, so adding it changes nothing. Layer 3 is bit
// 8: mask 12 (8 + 4) contains it, mask 4 does not. Keeping the low five bits holds the shift below
// 32, beyond which it would be undefined.
bool My::IsLayer(const engine::Object& other, std::uint32_t mask) {
    const std::uint32_t bit = 1u << (static_cast<std::uint32_t>(other.layer()) & 31u);
    return mask == (mask | bit);
}

bool My::IsLayer(const engine::Transform& other, std::uint32_t mask) {
    return IsLayer(other.object(), mask);
}

// --- Transforms ------------------------------------------------------------------------

engine::Transform& My::SetVisibleByScale(engine::Transform& Target, bool status) {
    Target.SetLocalScale(status ? glm::vec3(1.0f) : glm::vec3(0.0f));
    return Target;
}

void My::LookAtSmooth(engine::Transform& Object, const engine::Transform& Target,
                      float SmoothSpeed) {
    LookAtSmooth(Object, Target.position(), SmoothSpeed);
}

// Object is turned fully to the point to learn the wanted rotation, then put back, and finally
// turned part of the way. With a frame of 0.02 s and a speed of 5 the share is 0.1, a tenth of
// what remains, so the turn slows as it nears the target.
void My::LookAtSmooth(engine::Transform& Object, const glm::vec3& Point, float SmoothSpeed) {
    const glm::quat current = Object.rotation();
    Object.LookAt(Point);
    glm::quat wanted = Object.rotation();
    Object.SetRotation(current);
    const float t = std::clamp(FrameTime() * SmoothSpeed, 0.0f, 1.0f);
    // A quaternion and its negative are the same rotation; with a negative dot product the blend
    // would take the longer arc.
    if (glm::dot(current, wanted) < 0.0f) wanted = -wanted;  // the short way round
    const glm::quat blended = current * (1.0f - t) + wanted * t;
    // A weighted sum of two unit quaternions is shorter than 1, so it must be normalized to be a
    // rotation again.
    Object.SetRotation(glm::normalize(blended));
}

// Height is ignored: points one above the other are at distance 0.
float My::DistanceXZ(const glm::vec3& pos, const glm::vec3& point) {
    return glm::distance(glm::vec2(pos.x, pos.z), glm::vec2(point.x, point.z));
}
float My::DistanceXZ(const engine::Transform& trans, const glm::vec3& point) {
    return DistanceXZ(trans.position(), point);
}
float My::DistanceXZ(const engine::Transform& transA, const engine::Transform& transB) {
    return DistanceXZ(transA.position(), transB.position());
}

// A straight line from start to end with an arc of 4 * height * t * (1 - t) on top. The arc is 0
// at both ends, 0.75 of height at t = 0.25 and the full height at 0.5. Only the straight part uses
// the clamped t; beyond 1 the arc goes on downwards, reaching -3 * height at 1.5.
glm::vec3 My::Parabola(const glm::vec3& start, const glm::vec3& end, float height, float t) {
    const float clamped = std::clamp(t, 0.0f, 1.0f);
    const float arc = 4.0f * height * t - 4.0f * height * t * t;
    const glm::vec3 along = glm::mix(start, end, clamped);
    return {along.x, along.y + arc, along.z};
}

// --- Terrain ---------------------------------------------------------------------------

namespace {
// Used by the overloads that take no terrain; those given one never come here and so cannot throw
// for this reason.
const engine::Terrain& ActiveTerrain() {
    const engine::Terrain* terrain = engine::Terrain::activeTerrain();
    if (!terrain) throw std::out_of_range("My: there is no active terrain");
    return *terrain;
}
}  // namespace

glm::vec3 My::SampleNormal(const glm::vec3& position) {
    return SampleNormal(position, ActiveTerrain());
}

glm::vec3 My::SampleNormal(const glm::vec3& position, const engine::Terrain& terrain) {
    // Terrain without data counts as flat ground.
    if (!terrain.terrainData) return {0.0f, 1.0f, 0.0f};
    const glm::vec2 uv = terrain.Normalized(position);
    return terrain.terrainData->GetInterpolatedNormal(uv.x, uv.y);
}

// Takes the part along the normal out of the forward direction and looks along the rest, so the
// heading is kept while the object tilts. The normal must have length 1. Forward (0, 0, 1) on
// normal (0, 0.8, 0.6) leaves (0, -0.48, 0.64), that is (0, -0.6, 0.8) once normalized. If forward
// runs along the normal nothing is left, and the rotation is returned unchanged.
glm::quat My::AlongSurface(const glm::quat& rotation, const glm::vec3& normal) {
    const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 projected = forward - normal * glm::dot(normal, forward);
    return LookRotation(projected, normal).value_or(rotation);
}

void My::PlaceOnTerrain(engine::Transform& transform, bool SetHeight) {
    PlaceOnTerrain(transform, ActiveTerrain(), SetHeight);
}

void My::PlaceOnTerrain(engine::Transform& transform, const engine::Terrain& terrain,
                        bool SetHeight) {
    const glm::vec3 position = transform.position();
    transform.SetRotation(AlongSurface(transform.rotation(), SampleNormal(position, terrain)));
    // x and z are kept, so the height and the normal above are taken at the same spot.
    if (SetHeight) transform.SetPosition({position.x, terrain.SampleHeight(position), position.z});
}

// --- Numbers ---------------------------------------------------------------------------

std::int32_t My::Summ(const std::vector<std::int32_t>& IntList) {
    // Added as unsigned because signed overflow is undefined: a sum past the largest int32 wraps
    // round to the negative end instead.
    std::uint32_t sum = 0;
    for (std::int32_t value : IntList) sum += static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>(sum);
}

float My::Summ(const std::vector<float>& FloatList) {
    float sum = 0.0f;
    for (float value : FloatList) sum += value;
    return sum;
}

namespace {
// The first pass finds the best value, the second the first place that holds it, so for {4, 2, 2}
// the smallest is reported at index 1. An empty list gives -1, and callers must check for it
// before indexing.
template <class T, class Better>
int IndexOfBest(const std::vector<T>& list, T start, Better better) {
    T best = start;
    for (T value : list)
        if (better(value, best)) best = value;
    // Equality with start counts too, so a list holding nothing but the start value itself still
    // gives index 0.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == best) return static_cast<int>(i);
    return -1;
}
}  // namespace

// The start value is the worst one possible, so that any smaller entry replaces it; the Maximal
// overloads start from the other end of the range.
int My::Minimal(const std::vector<std::int32_t>& list) {
    return IndexOfBest(list, std::numeric_limits<std::int32_t>::max(), std::less<>());
}
int My::Minimal(const std::vector<float>& list) {
    return IndexOfBest(list, std::numeric_limits<float>::max(), std::less<>());
}
int My::Maximal(const std::vector<std::int32_t>& list) {
    return IndexOfBest(list, std::numeric_limits<std::int32_t>::min(), std::greater<>());
}
int My::Maximal(const std::vector<float>& list) {
    // lowest() and not min(): for a float, min() is the smallest positive number and would beat
    // every negative entry.
    return IndexOfBest(list, std::numeric_limits<float>::lowest(), std::greater<>());
}

// Counts from Fib(1) = Fib(2) = 1, and n below 1 also gives 1. For n = 5 the loop runs three
// times: 2, 3, 5. Fib(46) is the last that fits an int32; larger ones wrap, which unsigned
// arithmetic keeps defined.
std::int32_t My::Fib(int n) {
    std::uint32_t result = 1, previous = 1;
    for (int i = 3; i <= n; ++i) {
        const std::uint32_t next = result + previous;
        previous = result;
        result = next;
    }
    return static_cast<std::int32_t>(result);
}

// --- Formatting ------------------------------------------------------------------------

const std::array<std::string_view, 57>& My::ScoreSuffixes() {
    static const std::array<std::string_view, 57> table = [] {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz";
        // Static because the views in the table point into it and must stay valid after the lambda
        // returns.
        static char pairs[52][3];
        std::array<std::string_view, 57> t{"", "k", "M", "B", "T"};
        for (int i = 0; i < 52; ++i) {
            // Entries 5 to 30 are "aa" to "az" and 31 to 56 are "ba" to "bz", which with the five
            // before them makes 57.
            pairs[i][0] = i < 26 ? 'a' : 'b';
            pairs[i][1] = letters[i % 26];
            pairs[i][2] = '\0';
            t[5 + i] = std::string_view(pairs[i], 2);
        }
        return t;
    }();
    return table;
}

// Shortens a score to a number and a suffix: 1234 gives "1.2k" and 123456 gives "123k". A new
// suffix starts at 990, not 1000, so 989 stays "989" and 990 becomes "0.9k". Negative scores never
// enter the loop and are written out in full.
std::string My::ScoreShow(double Score) {
    const auto& suffixes = ScoreSuffixes();
    double a = Score;
    std::size_t i = 0;
    // Past the last suffix the number is no longer scaled: it grows in front of "bz".
    while (i + 1 < suffixes.size() && a >= 990.0) {
        ++i;
        // Divides by 1000 but cuts to one decimal on the way, so a score is not shown higher than
        // it is: 1990 gives 19 / 10 = 1.9.
        a = std::floor(a / 100.0) / 10.0;
    }
    const bool whole = a == std::floor(a);
    // The decimal is left out for unscaled numbers, for whole ones ("2k", not "2.0k") and above
    // 100, where the number is long enough without it.
    const std::string number = (i == 0 || whole || a > 100.0) ? WholeNumber(a) : Fixed(a, 1);
    return number + std::string(suffixes[i]);
}

// One step of a counter running towards count. Rounding could hold it in place: from 10 towards 12
// with t = 0.1 the blend is 10.2, which rounds back to 10. In that case it moves by one, here to
// 11. The limit checks keep that extra step from overflowing.
std::int32_t My::ScoreLerpValue(std::int32_t shown, float count, float t) {
    const float clamped = std::clamp(t, 0.0f, 1.0f);
    const float lerped = static_cast<float>(shown) + (count - static_cast<float>(shown)) * clamped;
    std::int32_t next = ToInt(std::nearbyint(lerped));
    if (next == shown && count != static_cast<float>(next)) {
        if (count > static_cast<float>(next) && next < std::numeric_limits<std::int32_t>::max())
            ++next;
        else if (count < static_cast<float>(next) &&
                 next > std::numeric_limits<std::int32_t>::min())
            --next;
    }
    return next;
}

// Minutes are not turned into hours: 125.7 gives "02:05" and 3725 gives "62:05". Fractions of a
// second are cut, not rounded. With FPSShow the frame rate follows after a space, 50 for a frame
// of 0.02 s, or 0 when no frame time is available.
std::string My::TimeMinSec(const std::string& /*Result*/, float Timer, bool FPSShow) {
    const double rest = std::fmod(static_cast<double>(Timer), 60.0);
    const std::int32_t seconds = ToInt(rest);
    const std::int32_t minutes = ToInt((static_cast<double>(Timer) - rest) / 60.0);
    std::string text = TwoDigits(minutes) + ":" + TwoDigits(seconds);
    if (FPSShow) {
        const float frame = FrameTime();
        text += ' ';
        text += std::to_string(frame > 0.0f ? ToInt(1.0 / frame) : 0);
    }
    return text;
}

// --- Interpolation ---------------------------------------------------------------------

namespace {
// Moves target, the current value, one frame from start towards end, for a trip of timeTo seconds;
// timeTo must not be 0. From 0 to 10 in 2 s with frames of 0.02 s the linear step is 0.1. The
// direction may be downwards, since diff carries the sign.
float InterpolateStep(float target, float start, float end, float timeTo, float* percent,
                      bool smooth) {
    const float diff = end - start;
    if (diff == 0.0f) {
        // Nothing to travel: already there.
        if (percent) *percent = 1.0f;
        return target;
    }
    const float dt = FrameTime();
    const bool outside =
        diff > 0.0f ? (target < start || target > end) : (target < end || target > start);
    // A value outside the range, on either side, restarts just after start, by a hundredth of a
    // linear step.
    if (outside) target = start + diff * dt / (timeTo * 100.0f);
    // Share of the way covered before this frame's step, so the reported percent trails the
    // returned value by one step until the end is passed.
    const float p = (target - start) / diff;
    if (percent) *percent = p;
    if (target != end) {
        float step = diff * dt;
        // Slow at both ends and double speed in the middle: the factor is 0.27 at p = 0, 0.8 at
        // 0.1 and 2 from 0.25 to 0.75. The floor of 0.27 gets it moving from p = 0, and these
        // numbers together keep the whole trip close to timeTo.
        if (smooth)
            step *= std::min({2.0f, std::max(0.27f, 8.0f * p), std::max(0.27f, 8.0f * (1.0f - p))});
        target += step / timeTo;
    }
    // A step past the end returns end exactly, so callers can compare with it for equality; from
    // then on calls leave the value there.
    if ((diff > 0.0f && target > end) || (diff < 0.0f && target < end)) {
        if (percent) *percent = 1.0f;
        return end;
    }
    return target;
}
}  // namespace

float My::Interpolate(float Target, float Start, float End, float TimeTo, bool Smooth) {
    return InterpolateStep(Target, Start, End, TimeTo, nullptr, Smooth);
}

float My::Interpolate(float Target, float Start, float End, float TimeTo, float& Percent,
                      bool Smooth) {
    return InterpolateStep(Target, Start, End, TimeTo, &Percent, Smooth);
}

// The axes travel separately, each with its own progress. An axis whose Start and End are equal
// keeps the value it has in Target.
glm::vec2 My::Interpolate(const glm::vec2& Target, const glm::vec2& Start, const glm::vec2& End,
                          float TimeTo, bool Smooth) {
    glm::vec2 out;
    for (int i = 0; i < 2; ++i) out[i] = Interpolate(Target[i], Start[i], End[i], TimeTo, Smooth);
    return out;
}

glm::vec3 My::Interpolate(const glm::vec3& Target, const glm::vec3& Start, const glm::vec3& End,
                          float TimeTo, bool Smooth) {
    glm::vec3 out;
    for (int i = 0; i < 3; ++i) out[i] = Interpolate(Target[i], Start[i], End[i], TimeTo, Smooth);
    return out;
}

// The components are moved like those of a vector, with w first as glm's quaternion constructor
// takes them.
glm::quat My::Interpolate(const glm::quat& Target, const glm::quat& Start, const glm::quat& End,
                          float TimeTo, bool Smooth) {
    return {Interpolate(Target.w, Start.w, End.w, TimeTo, Smooth),
            Interpolate(Target.x, Start.x, End.x, TimeTo, Smooth),
            Interpolate(Target.y, Start.y, End.y, TimeTo, Smooth),
            Interpolate(Target.z, Start.z, End.z, TimeTo, Smooth)};
}

// --- Rendering settings ----------------------------------------------------------------

std::shared_ptr<engine::Sprite> My::TextureScale(const engine::Sprite& src, int width, int height,
                                                 engine::FilterMode mode) {
    return engine::ScaleSprite(src, width, height, mode);
}

// Sets every field that MaterialToFadeMode sets, so switching back leaves nothing of the fade.
// Factors One and Zero replace what is in the frame by the material's colour.
void My::MaterialToOpaqueMode(MaterialBlend& material) {
    material.RenderType.clear();
    material.SrcBlend = MaterialBlend::One;
    material.DstBlend = MaterialBlend::Zero;
    material.ZWrite = 1;
    material.DisableKeyword("_ALPHATEST_ON");
    material.DisableKeyword("_ALPHABLEND_ON");
    material.DisableKeyword("_ALPHAPREMULTIPLY_ON");
    material.RenderQueue = -1;
}

// Mixes by alpha: at 0.25 a quarter of the colour comes from the material and three quarters from
// what is already drawn. Depth is not written, so a see-through surface does not hide things drawn
// after it, and the later queue puts it behind the opaque ones in drawing order.
void My::MaterialToFadeMode(MaterialBlend& material) {
    material.RenderType = "Transparent";
    material.SrcBlend = MaterialBlend::SrcAlpha;
    material.DstBlend = MaterialBlend::OneMinusSrcAlpha;
    material.ZWrite = 0;
    material.DisableKeyword("_ALPHATEST_ON");
    material.EnableKeyword("_ALPHABLEND_ON");
    material.DisableKeyword("_ALPHAPREMULTIPLY_ON");
    material.RenderQueue = 3000;
}

// --- UI layout presets -----------------------------------------------------------------

std::optional<My::Anchors> My::AnchorsOf(AnchorPresets preset) {
    using P = AnchorPresets;
    switch (preset) {
        case P::TopLeft:
            return Anchors{{0, 1}, {0, 1}};
        case P::TopCenter:
            return Anchors{{0.5f, 1}, {0.5f, 1}};
        case P::TopRight:
            return Anchors{{1, 1}, {1, 1}};
        case P::MiddleLeft:
            return Anchors{{0, 0.5f}, {0, 0.5f}};
        case P::MiddleCenter:
            return Anchors{{0.5f, 0.5f}, {0.5f, 0.5f}};
        case P::MiddleRight:
            return Anchors{{1, 0.5f}, {1, 0.5f}};
        case P::BottomLeft:
            return Anchors{{0, 0}, {0, 0}};
        case P::BottonCenter:
            return Anchors{{0.5f, 0}, {0.5f, 0}};
        case P::BottomRight:
            return Anchors{{1, 0}, {1, 0}};
        // This preset has no anchors of its own, so callers must be ready for an empty result;
        // HorStretchBottom is the one that stretches along the bottom edge.
        case P::BottomStretch:
            return std::nullopt;
        case P::VertStretchLeft:
            return Anchors{{0, 0}, {0, 1}};
        case P::VertStretchRight:
            return Anchors{{1, 0}, {1, 1}};
        case P::VertStretchCenter:
            return Anchors{{0.5f, 0}, {0.5f, 1}};
        case P::HorStretchTop:
            return Anchors{{0, 1}, {1, 1}};
        case P::HorStretchMiddle:
            return Anchors{{0, 0.5f}, {1, 0.5f}};
        case P::HorStretchBottom:
            return Anchors{{0, 0}, {1, 0}};
        case P::StretchAll:
            return Anchors{{0, 0}, {1, 1}};
    }
    // Reached for a value outside the enum. The switch has no default, which lets compilers warn
    // when a new preset is not handled.
    return std::nullopt;
}

// Shares of the element's own size, from the bottom left as with the anchors. Here an unknown
// value falls back to the centre, so the caller always gets a usable pivot.
glm::vec2 My::PivotOf(PivotPresets preset) {
    using P = PivotPresets;
    switch (preset) {
        case P::TopLeft:
            return {0, 1};
        case P::TopCenter:
            return {0.5f, 1};
        case P::TopRight:
            return {1, 1};
        case P::MiddleLeft:
            return {0, 0.5f};
        case P::MiddleCenter:
            return {0.5f, 0.5f};
        case P::MiddleRight:
            return {1, 0.5f};
        case P::BottomLeft:
            return {0, 0};
        case P::BottomCenter:
            return {0.5f, 0};
        case P::BottomRight:
            return {1, 0};
    }
    return {0.5f, 0.5f};
}
