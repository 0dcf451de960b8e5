#include "engine/animation/animation_clip.h"

#include <cmath>

#include "engine/core/log.h"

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

void AnimationClip::ReportUnhandled(std::size_t index, const std::string& objectName) const {
    if (unhandledReported_.size() < events.size()) unhandledReported_.resize(events.size(), false);
    if (index >= events.size() || unhandledReported_[index]) return;
    unhandledReported_[index] = true;
    Log::Warning("Animation clip \"" + path() + "\": event \"" + events[index].handler + "\" at " +
                 std::to_string(events[index].time) + " s: no component on \"" + objectName +
                 "\" handles it");
}

}  // namespace engine
