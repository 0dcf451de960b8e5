#pragma once
// Ref<T>: a reference to a scene object or component that may be destroyed.
//
// Every scene item (object or component) owns a small lifeline that outlives it while any
// Ref still points at it. Destroying the item cuts the lifeline, so every Ref to it tests
// false from then on. Single-threaded by design: the counts are plain integers.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace engine {

class Tracked;

struct Lifeline {
    Tracked* target = nullptr;
    std::uint32_t refs = 0;
};

// Base of everything a Ref can point at. Not copyable: identity is the point.
class Tracked {
public:
    Tracked();
    virtual ~Tracked();
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

    // Unique in the process, never reused; 0 means "none" in saved records.
    int GetInstanceID() const { return instanceId_; }

    Lifeline* lifeline() const { return lifeline_; }

private:
    Lifeline* lifeline_;
    int instanceId_;
};

namespace detail {
inline void Retain(Lifeline* l) {
    if (l) ++l->refs;
}
void Release(Lifeline* l);
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* item) : Ref(item ? item->lifeline() : nullptr, item) {}
    Ref(T& item) : Ref(&item) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    Ref(const Ref& other) : line_(other.line_), item_(other.item_) { detail::Retain(line_); }
    Ref(Ref&& other) noexcept
        : line_(std::exchange(other.line_, nullptr)), item_(std::exchange(other.item_, nullptr)) {}
    Ref& operator=(const Ref& other) {
        if (this != &other) {
            detail::Retain(other.line_);
            detail::Release(line_);
            line_ = other.line_;
            item_ = other.item_;
        }
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            detail::Release(line_);
            line_ = std::exchange(other.line_, nullptr);
            item_ = std::exchange(other.item_, nullptr);
        }
        return *this;
    }
    ~Ref() { detail::Release(line_); }

    // Null once the item is destroyed.
    T* get() const { return line_ && line_->target ? item_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    // Instance id of the item, or 0 when there is none (as saved records write it).
    int InstanceID() const {
        T* p = get();
        return p ? p->GetInstanceID() : 0;
    }

private:
    Ref(Lifeline* line, T* item) : line_(line), item_(item) { detail::Retain(line_); }

    Lifeline* line_ = nullptr;
    T* item_ = nullptr;
};

}  // namespace engine
