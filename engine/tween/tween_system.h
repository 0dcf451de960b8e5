#pragma once
// TweenSystem: the running tweens of a world (a facility), advanced after Update with the
// frame's game time. Tweens live in a pool of slots that only grows; an ended tween frees
// its slot for the next one, so a steady game allocates nothing here.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/facility.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_callback.h"

namespace engine {

class World;

class TweenSystem : public Facility {
public:
    explicit TweenSystem(World& world);
    ~TweenSystem() override;
    int Order() const override { return 0; }

    std::size_t activeCount() const { return active_; }
    std::size_t capacity() const { return count_; }

    void AfterUpdate(World& world) override;
    void SceneUnloaded(World& world) override;

    // Advances every running tween by `seconds` (AfterUpdate passes the frame's time).
    void Advance(float seconds);

private:
    friend class Tween;

    enum class Kind : std::uint8_t {
        Position,
        LocalPosition,
        Height,
        Scale,
        Rotation,
        LocalRotation,
        AnchoredPosition,
        UiPosition,
        Alpha,
        Value,
    };
    struct Slot {
        std::uint32_t generation = 0;
        bool active = false;
        bool started = false;
        bool hasTarget = false;
        bool targetIsComponent = false;
        bool beyond360 = false;
        Kind kind = Kind::Value;
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        int loops = 1;
        int loopsDone = 0;
        Ref<Tracked> target;
        Tween::ColorOf colorOf = nullptr;
        glm::vec4 from{0.0f}, to{0.0f}, end{0.0f};  // `end` as given; `to` as resolved at start
        float duration = 0.0f;
        float elapsed = 0.0f;      // negative while delayed
        std::uint64_t serial = 0;  // order of creation: walks skip tweens made during them
        TweenCallback<void()> onComplete, onUpdate;
        TweenCallback<void(float)> onValue;
    };
    static constexpr std::uint32_t kChunk = 128;

    Tween Create(Kind kind, Tracked* target, bool targetIsComponent, glm::vec4 end, float duration);
    Slot* Find(std::uint32_t index, std::uint32_t generation);
    int Kill(Tracked& target, bool isObject, bool complete);
    void KillSlot(std::uint32_t index, bool complete);
    // Reads the start value; false when the target is gone.
    bool Begin(Slot& s);
    void Apply(Slot& s, float share);
    float FinalShare(const Slot& s) const;
    // Frees the slot and then runs its completion.
    void Finish(std::uint32_t index, bool runCompletion);
    void Free(Slot& s, std::uint32_t index);

    Slot& At(std::uint32_t index) { return chunks_[index / kChunk][index % kChunk]; }
    void Grow();

    World& world_;
    // Slots in chunks that never move, so callbacks may make tweens while others run.
    std::vector<std::unique_ptr<Slot[]>> chunks_;
    std::uint32_t count_ = 0;
    std::uint64_t nextSerial_ = 1;
    std::vector<std::uint32_t> free_;
    std::size_t active_ = 0;
};

}  // namespace engine
