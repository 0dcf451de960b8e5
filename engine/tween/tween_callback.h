#pragma once
// TweenCallback<R(A...)>: a move-only callable kept inside the tween's slot. A callable of
// up to kInlineSize bytes (a lambda holding a few refs, pointers and numbers) is stored in
// place, so setting a completion allocates nothing; a larger one goes to the heap.

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature>
class TweenCallback;

template <class T>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};

template <class R, class... A>
class TweenCallback<R(A...)> {
public:
    static constexpr std::size_t kInlineSize = 64;

    TweenCallback() = default;
    TweenCallback(std::nullptr_t) {}
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TweenCallback> &&
             !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t> &&
             std::is_invocable_r_v<R, std::remove_cvref_t<F>&, A...>)
    TweenCallback(F&& f) {  // NOLINT: converts from any callable, like std::function
        Assign(std::forward<F>(f));
    }
    TweenCallback(TweenCallback&& other) noexcept { MoveFrom(other); }
    TweenCallback& operator=(TweenCallback&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    TweenCallback& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    TweenCallback(const TweenCallback&) = delete;
    TweenCallback& operator=(const TweenCallback&) = delete;
    ~TweenCallback() { Reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    R operator()(A... args) { return ops_->call(storage_, std::forward<A>(args)...); }
    // Whether the callable sits in place (no heap block of its own).
    bool isInline() const { return ops_ && ops_->inlined; }

private:
    struct Ops {
        R (*call)(void*, A&&...);
        void (*move)(void* to, void* from);  // move-constructs into `to`, destroys `from`
        void (*destroy)(void*);
        bool inlined;
    };
    template <class F>
    static constexpr bool kFits = sizeof(F) <= kInlineSize &&
                                  alignof(F) <= alignof(std::max_align_t) &&
                                  std::is_nothrow_move_constructible_v<F>;

    template <class F>
    static constexpr Ops kInlineOps{
        [](void* p, A&&... args) -> R {
            return (*std::launder(static_cast<F*>(p)))(std::forward<A>(args)...);
        },
        [](void* to, void* from) {
            F* f = std::launder(static_cast<F*>(from));
            ::new (to) F(std::move(*f));
            f->~F();
        },
        [](void* p) { std::launder(static_cast<F*>(p))->~F(); },
        true};
    template <class F>
    static constexpr Ops kHeapOps{
        [](void* p, A&&... args) -> R { return (**static_cast<F**>(p))(std::forward<A>(args)...); },
        [](void* to, void* from) { *static_cast<F**>(to) = *static_cast<F**>(from); },
        [](void* p) { delete *static_cast<F**>(p); },
        false};

    template <class F>
    void Assign(F&& f) {
        using Stored = std::remove_cvref_t<F>;
        // A null function pointer or an empty std::function stays an empty callback.
        if constexpr (std::is_pointer_v<Stored> || IsStdFunction<Stored>::value)
            if (!f) return;
        if constexpr (kFits<Stored>) {
            ::new (static_cast<void*>(storage_)) Stored(std::forward<F>(f));
            ops_ = &kInlineOps<Stored>;
        } else {
            *reinterpret_cast<Stored**>(storage_) = new Stored(std::forward<F>(f));
            ops_ = &kHeapOps<Stored>;
        }
    }
    void MoveFrom(TweenCallback& other) noexcept {
        if (!other.ops_) return;
        other.ops_->move(storage_, other.storage_);
        ops_ = std::exchange(other.ops_, nullptr);
    }
    void Reset() {
        if (ops_) std::exchange(ops_, nullptr)->destroy(storage_);
    }

    alignas(std::max_align_t) unsigned char storage_[kInlineSize];
    const Ops* ops_ = nullptr;
};

}  // namespace engine
