#pragma once
// AnimationClip: keyframed local transforms of named child parts, and events at times.
// A content asset:
//
//   {"type": "AnimationClip", "loop": true, "length": 0.8,
//    "tracks": [{"path": "Body/ArmR", "rotation": [[0, [0, 0, 0]], [0.4, [-80, 0, 0]]]}],
//    "events": [{"time": 0.3, "handler": "EnableTool", "argument": 1}]}
//
// A track's `path` names a child of the animated object ("" is the object itself). Each
// channel (position, rotation as Euler degrees, scale) is a list of [time, [x, y, z]] keys
// in rising time order; values between keys are linear (Euler angles too, so a swing
// through -80° goes the way it is written), and hold before the first and after the last
// key. A channel without keys leaves that part of the transform alone.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/content/codec.h"
#include "engine/core/asset.h"

namespace engine {

struct Vec3Key {
    float time = 0.0f;  ///< [s] >= 0
    glm::vec3 value{0.0f};
};

struct Vec3Curve {
    std::vector<Vec3Key> keys;  // rising time

    bool empty() const { return keys.empty(); }
    glm::vec3 Sample(float time) const;  // keys must not be empty
};

template <>
struct Codec<Vec3Curve> : ValueCodec<Vec3Curve> {
    static void Read(Vec3Curve& out, const Value& v, ReadContext& ctx);
    static void Write(const Vec3Curve& in, Writer& w);
};

struct AnimationTrack {
    std::string path;  ///< child path from the animated object, "" for itself
    Vec3Curve position;
    Vec3Curve rotation;  ///< Euler degrees
    Vec3Curve scale;

    template <class B>
    static void Describe(B& type) {
        type.Field("path", &AnimationTrack::path);
        type.Field("position", &AnimationTrack::position);
        type.Field("rotation", &AnimationTrack::rotation);
        type.Field("scale", &AnimationTrack::scale);
    }
};

struct AnimationEvent {
    float time = 0.0f;    ///< [s] 0..length
    std::string handler;  ///< OnMessage name on the animated object's components
    int argument = 0;

    template <class B>
    static void Describe(B& type) {
        type.Field("time", &AnimationEvent::time);
        type.Field("handler", &AnimationEvent::handler);
        type.Field("argument", &AnimationEvent::argument);
    }
};

class AnimationClip : public Asset {
public:
    bool loop = false;
    float length = 1.0f;  ///< [s] > 0
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // any order

    // A problem with the clip's numbers, or empty when it is sound.
    std::string Problem() const;
    std::string LoadProblem() const override { return Problem(); }
    // Logs, once for this clip, that no component handled event `index`.
    void ReportUnhandled(std::size_t index, const std::string& objectName) const;

    template <class B>
    static void Describe(B& type) {
        type.Field("loop", &AnimationClip::loop);
        type.Field("length", &AnimationClip::length);
        type.Field("tracks", &AnimationClip::tracks);
        type.Field("events", &AnimationClip::events);
    }

private:
    mutable std::vector<bool> unhandledReported_;
};

// One track of a clip sampled at one time: what an animator sets the track's part to.
struct TrackSample {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};      ///< from the Euler sample
    glm::quat unitRotation{1.0f, 0.0f, 0.0f, 0.0f};  ///< glm::normalize(rotation)
    glm::vec3 scale{1.0f};

    // The channels of `track` that have keys, at `time`; the others keep their values.
    void Sample(const AnimationTrack& track, float time);
};

// Clips sampled at the times animators asked for since the last Clear. The animators of a
// crowd often play one clip in step (everyone who starts running at the same touch), so a
// (clip, time) is sampled once a frame, not once per character. Fixed tables: once they are
// full, or for a clip of more tracks than kMaxTracks, Get answers null and the caller samples
// for itself. It never allocates after construction.
class ClipSampleCache {
public:
    ClipSampleCache();
    // The samples of every track of `clip` at `time`, one per track, or null.
    const TrackSample* Get(const AnimationClip& clip, float time);
    // Forgets everything (clips may be changed between frames).
    void Clear() {
        ++epoch_;
        entries_ = 0;
        used_ = 0;
    }

    static constexpr std::size_t kSlots = 512;         // a power of two
    static constexpr std::size_t kMaxEntries = 256;    // at most half the slots in use
    static constexpr std::size_t kMaxSamples = 2048;   // tracks of all entries together
    static constexpr std::size_t kMaxTracks = 32;

private:
    struct Slot {
        const AnimationClip* clip = nullptr;
        std::uint32_t timeBits = 0;
        std::uint32_t first = 0;  // index of its first sample
        std::uint64_t epoch = 0;  // in use when equal to the cache's
    };
    std::vector<Slot> slots_;
    std::vector<TrackSample> samples_;
    std::uint64_t epoch_ = 1;
    std::size_t entries_ = 0;
    std::size_t used_ = 0;
};

}  // namespace engine
