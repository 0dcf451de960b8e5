/*
 * Evaluates keyed animation curves at a point in time, and loads, writes and checks the data
 * behind them. TrackSample::Sample runs a track's curves through Vec3Curve::Sample, and
 * ClipSampleCache keeps the results of a whole clip so that a second request for the same clip and
 * time in a frame costs only a lookup. The codec enforces the rising key times on which the curve
 * search depends.
 */
#include "engine/animation/animation_clip.h"

#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

glm::vec3 Vec3Curve::Sample(float time) const {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    std::size_t hi = 1;
    while (hi < keys.size() && keys[hi].time < time) ++hi;
    const Vec3Key& a = keys[hi - 1];
    const Vec3Key& b = keys[hi];
    const float span = b.time - a.time;
    const float f = span > 0.0f ? (time - a.time) / span : 1.0f;
    return a.value + (b.value - a.value) * f;
}

void Codec<Vec3Curve>::Read(Vec3Curve& out, const Value& v, ReadContext& ctx) {
    if (!v.IsArray())
        ctx.Fail(std::string("expected [[time, [x, y, z]], ...], got ") + v.KindName());
    out.keys.clear();
    for (std::size_t i = 0; i < v.Size(); ++i) {
        auto scope = ctx.FieldScope(ctx.field() + "[" + std::to_string(i) + "]");
        Value key = v.At(i);
        if (!key.IsArray() || key.Size() != 2) ctx.Fail("a key is [time, [x, y, z]]");
        Vec3Key k;
        k.time = static_cast<float>(codec_detail::ReadNumber(key.At(0), ctx));
        k.value = codec_detail::ReadVector<3>(key.At(1), ctx);
        // Written as a negated comparison so that NaN is refused too. Equal times pass the next
        // check and make a step in the curve.
        if (!(k.time >= 0.0f) || !std::isfinite(k.time)) ctx.Fail("a key's time is >= 0");
        if (!out.keys.empty() && k.time < out.keys.back().time)
            ctx.Fail("keys are in rising time order");
        out.keys.push_back(k);
    }
}

void Codec<Vec3Curve>::Write(const Vec3Curve& in, Writer& w) {
    w.BeginArray();
    for (const Vec3Key& k : in.keys) {
        w.BeginArray();
        w.Float(k.time);
        Codec<glm::vec3>::Write(k.value, w);
        w.EndArray();
    }
    w.EndArray();
}

// Returns the first problem found, or an empty text if there is none. The length is checked first
// because the event times are measured against it; an event exactly at the end is allowed.
std::string AnimationClip::Problem() const {
    if (!(length > 0.0f) || !std::isfinite(length))
        return "field length: a clip lasts more than 0 s";
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (!(events[i].time >= 0.0f) || events[i].time > length)
            return "field events[" + std::to_string(i) + "].time: an event lies within 0..length";
        if (events[i].handler.empty())
            return "field events[" + std::to_string(i) + "].handler: an event names a handler";
    }
    return {};
}

// Warns once per event of the clip, not per object: the flags belong to the clip, so only the
// first object concerned is named.
void AnimationClip::ReportUnhandled(std::size_t index, const std::string& objectName) const {
    if (unhandledReported_.size() < events.size()) unhandledReported_.resize(events.size(), false);
    if (index >= events.size() || unhandledReported_[index]) return;
    unhandledReported_[index] = true;
    Log::Warning("Animation clip \"" + path() + "\": event \"" + events[index].handler + "\" at " +
                 std::to_string(events[index].time) + " s: no component on \"" + objectName +
                 "\" handles it");
}

// An empty curve leaves its field as it was, so a reused sample must be reset first, as
// ClipSampleCache::Get does.
void TrackSample::Sample(const AnimationTrack& track, float time) {
    if (!track.position.empty()) position = track.position.Sample(time);
    if (!track.rotation.empty()) {
        rotation = QuatFromEuler(track.rotation.Sample(time));
        unitRotation = glm::normalize(rotation);
    }
    if (!track.scale.empty()) scale = track.scale.Sample(time);
}

ClipSampleCache::ClipSampleCache() : slots_(kSlots), samples_(kMaxSamples) {}

// Returns one sample per track, in track order, or null if the clip has too many tracks or the
// cache is full.
const TrackSample* ClipSampleCache::Get(const AnimationClip& clip, float time) {
    const std::size_t tracks = clip.tracks.size();
    if (tracks > kMaxTracks) return nullptr;
    std::uint32_t bits;
    // The time is compared by its bits, so only exactly equal times share an entry.
    std::memcpy(&bits, &time, sizeof bits);
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&clip));
    const std::uint64_t hash =
        ((address >> 4) ^ (static_cast<std::uint64_t>(bits) << 20)) * 0x9E3779B97F4A7C15ull;
    // Probing wraps by the mask, which needs kSlots to be a power of two, and it ends only at a
    // match or a free slot, so some slot must stay free.
    for (std::size_t probe = static_cast<std::size_t>(hash >> 32);; ++probe) {
        Slot& slot = slots_[probe & (kSlots - 1)];
        // A slot from another epoch counts as free, so a new epoch empties the table without
        // clearing it.
        if (slot.epoch == epoch_) {
            if (slot.clip == &clip && slot.timeBits == bits) return &samples_[slot.first];
            continue;
        }
        // Free: this (clip, time) is new this frame.
        if (entries_ >= kMaxEntries || used_ + tracks > kMaxSamples) return nullptr;
        slot = {&clip, bits, static_cast<std::uint32_t>(used_), epoch_};
        ++entries_;
        TrackSample* samples = &samples_[used_];
        used_ += tracks;
        for (std::size_t t = 0; t < tracks; ++t) {
            samples[t] = TrackSample{};
            samples[t].Sample(clip.tracks[t], time);
        }
        return samples;
    }
}

}  // namespace engine

