/*
 * Plays an animator's states: Play picks one and stores the pose the parts are in, then each
 * Advance moves the playhead, fires the events it passed and poses the parts, blended from the
 * stored pose while the fade lasts. Parts are looked up by path once per state and clip, and their
 * transform pointers are kept until the world's structure version changes. Event handlers may call
 * Play in the middle of an Advance; the serial number that each switch raises tells the running
 * Advance to stop.
 */
#include "engine/animation/animator.h"

#include <cmath>

#include "engine/animation/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

namespace {
const std::string kNone;
constexpr int kMaxLoopsPerStep = 16;  // a stall never fires a loop's events more often
}  // namespace

void Animator::Bind() {
    for (std::size_t s = 0; s < states.size(); ++s) BindState(s);
}

Animator::Bound& Animator::Rebind(std::size_t s) {
    if (bound_.size() != states.size()) bound_.resize(states.size());
    Bound& b = bound_[s];
    const AnimationClip* clip = states[s].clip.get();
    if (b.clip == clip && (clip || b.parts.empty())) return b;
    b.clip = clip;
    b.parts.clear();
    b.fadeFrom.clear();
    b.transforms.clear();
    // Makes PartTransforms fetch the pointers again, even if the world's structure version has not
    // moved since the old clip.
    b.takenAt = kNotTaken;
    if (!clip) {
        Log::Error("Animator on \"" + object().name() + "\": state \"" + states[s].name +
                   "\" has no clip");
        return b;
    }
    const std::string problem = clip->Problem();
    if (!problem.empty()) Log::Error("Animation clip \"" + clip->path() + "\": " + problem);
    // All three lists get one entry per track, so an index means the same track in each; a path
    // that is not found leaves a null part, which posing skips.
    b.parts.resize(clip->tracks.size());
    b.fadeFrom.resize(clip->tracks.size());
    b.transforms.resize(clip->tracks.size());
    for (std::size_t t = 0; t < clip->tracks.size(); ++t) {
        const std::string& path = clip->tracks[t].path;
        Transform* part = path.empty() ? &transform() : transform().Find(path);
        if (!part) {
            Log::Error("Animation clip \"" + clip->path() + "\": field tracks[" +
                       std::to_string(t) + "].path: \"" + path + "\" names no child of \"" +
                       object().name() + "\"");
            continue;
        }
        b.parts[t] = &part->object();
    }
    return b;
}

void Animator::Awake() {
    Bind();
    // A Play made before waking wins over the default state.
    if (current_ < 0 && !defaultState.empty()) Play(defaultState);
}

void Animator::OnEnable() {
    if (World* w = object().world()) w->facility<AnimationSystem>().Register(*this);
}

void Animator::OnDisable() {
    if (World* w = object().world())
        if (auto* sys = w->findFacility<AnimationSystem>()) sys->Unregister(*this);
}

bool Animator::HasState(std::string_view state) const {
    for (const AnimatorState& s : states)
        if (s.name == state) return true;
    return false;
}

const std::string& Animator::currentState() const {
    // The range check covers states removed since Play; kNone lives as long as the program, so the
    // returned reference stays valid.
    return current_ >= 0 && static_cast<std::size_t>(current_) < states.size()
               ? states[static_cast<std::size_t>(current_)].name
               : kNone;
}

void Animator::Play(std::string_view state) {
    int found = -1;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) {
            found = static_cast<int>(i);
            break;
        }
    if (found < 0) {
        // A wrong name asked for every frame is logged once; a different wrong name or any known
        // one arms the warning again.
        if (lastMissing_ != state) {
            lastMissing_ = std::string(state);
            Log::Warning("Animator on \"" + object().name() + "\" has no state \"" +
                         std::string(state) + "\"");
        }
        return;
    }
    lastMissing_.clear();
    if (found == current_) return;
    const bool first = current_ < 0;
    current_ = found;
    time_ = 0.0f;
    justStarted_ = true;
    ++playSerial_;
    Bound& b = BindState(static_cast<std::size_t>(found));
    // Takes the pose as it is now, even halfway through another fade, so a switch in mid-blend
    // does not jump.
    for (std::size_t i = 0; i < b.parts.size(); ++i)
        if (Object* part = b.parts[i].get()) {
            const Transform& t = part->transform();
            b.fadeFrom[i] = {t.localPosition(), t.localRotation(), t.localScale()};
        }
    fadeElapsed_ = 0.0f;
    fadeDuration_ = first ? 0.0f : (crossFade > 0.0f ? crossFade : 0.0f);
}

// Events due in the same step go out in list order, not time order.
void Animator::FireEvents(const AnimationClip& clip, float from, float to, std::uint64_t serial) {
    // Events with from < time <= to; `from` < 0 takes in events at 0.
    for (std::size_t i = 0; i < clip.events.size(); ++i) {
        const AnimationEvent& e = clip.events[i];
        if (!(e.time > from && e.time <= to)) continue;
        if (!object().SendMessage(e.handler, e.argument)) clip.ReportUnhandled(i, object().name());
        if (playSerial_ != serial || !isActiveAndEnabled()) return;  // the handler moved on
    }
}

void Animator::Advance(float seconds, ClipSampleCache* samples) {
    if (current_ < 0 || static_cast<std::size_t>(current_) >= states.size()) return;
    const AnimatorState& state = states[static_cast<std::size_t>(current_)];
    const AnimationClip* clip = state.clip.get();
    // The negated test refuses a NaN length too; a length of 0 would make the fmod below give NaN.
    if (!clip || !(clip->length > 0.0f)) return;
    BindState(static_cast<std::size_t>(current_));
    const float rate = (speed > 0.0f ? speed : 0.0f) * (state.speed > 0.0f ? state.speed : 0.0f);
    const std::uint64_t serial = playSerial_;
    // FireEvents leaves out events exactly at `from`, so a start at 0 would miss those at time 0;
    // -1 takes them in.
    float from = justStarted_ ? -1.0f : time_;
    justStarted_ = false;
    float to = time_ + seconds * rate;
    if (clip->loop) {
        int loops = 0;
        // With length 0.8, time 0.7 and a step of 0.3, `to` is 1.0: events after 0.7 up to 0.8
        // fire here, then `to` becomes 0.2 and the call after the loop fires those from 0 to 0.2.
        while (to >= clip->length && loops++ < kMaxLoopsPerStep) {
            FireEvents(*clip, from, clip->length, serial);
            if (playSerial_ != serial) return;
            to -= clip->length;
            from = -1.0f;
        }
        // Laps beyond the limit fire no events, but the remainder keeps the playhead at its right
        // place in the loop.
        if (to >= clip->length) to = std::fmod(to, clip->length);
    } else if (to > clip->length) {
        // Once time_ rests at the length, later steps run from the length to the length and fire
        // nothing.
        to = clip->length;
    }
    FireEvents(*clip, from, to, serial);
    // If a handler called Play, time_ and the fade already belong to the new state and must not be
    // overwritten.
    if (playSerial_ != serial) return;
    time_ = to;
    // Counted without the playback rate, so a cross-fade takes equally long at every speed.
    fadeElapsed_ += seconds;
    // Taken again: an event's handler may have given the state another clip.
    PoseParts(BindState(static_cast<std::size_t>(current_)),
              fadeDuration_ > 0.0f ? std::min(1.0f, fadeElapsed_ / fadeDuration_) : 1.0f, samples);
}

const std::vector<Transform*>& Animator::PartTransforms(Bound& b) {
    const World* w = object().world();
    // Without a world there is no version to compare, so the pointers are fetched on each call.
    if (w && b.takenAt == w->structureVersion()) return b.transforms;
    for (std::size_t i = 0; i < b.parts.size(); ++i) {
        Object* part = b.parts[i].get();
        b.transforms[i] = part ? &part->transform() : nullptr;
    }
    b.takenAt = w ? w->structureVersion() : kNotTaken;
    return b.transforms;
}

// `w` is the clip's share of the pose: 0.025 s into a 0.1 s fade it is 0.25, and the stored pose
// still gives three quarters.
void Animator::PoseParts(Bound& b, float w, ClipSampleCache* samples) {
    const AnimationClip& clip = *b.clip;
    const std::vector<Transform*>& parts = PartTransforms(b);
    const TrackSample* shared = samples ? samples->Get(clip, time_) : nullptr;
    TrackSample own;
    for (std::size_t i = 0; i < clip.tracks.size() && i < parts.size(); ++i) {
        Transform* t = parts[i];
        if (!t) continue;
        const AnimationTrack& track = clip.tracks[i];
        // `own` is reused from track to track, so a channel without keys holds an earlier track's
        // value; the empty() tests below keep it from being applied.
        if (!shared) own.Sample(track, time_);
        const TrackSample& sample = shared ? shared[i] : own;
        const Pose& start = b.fadeFrom[i];
        if (!track.position.empty()) {
            t->SetLocalPosition(w >= 1.0f ? sample.position
                                          : glm::mix(start.position, sample.position, w));
        }
        if (!track.rotation.empty()) {
            if (w >= 1.0f)
                t->SetLocalRotationNormalized(sample.unitRotation);
            else
                t->SetLocalRotation(glm::slerp(start.rotation, sample.rotation, w));
        }
        if (!track.scale.empty())
            t->SetLocalScale(w >= 1.0f ? sample.scale : glm::mix(start.scale, sample.scale, w));
    }
}

}  // namespace engine
