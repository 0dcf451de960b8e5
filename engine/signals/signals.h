#pragma once
// The signal hub: typed messages between the game's subsystems.
//
// A signal is a class of its own, named after what happened, with its payload types in
// order:
//
//     class UpdateInventory : public engine::Signal<ResourceType, int> {};
//
//     auto& updateInventory = engine::Signals::Get<UpdateInventory>();
//     updateInventory.Subscribe<&InventoryBar::OnUpdateInventory>(*this);
//     updateInventory.Dispatch(ResourceType::Wood, 3);
//
// A handler is an object and one of its member functions taking the payload, by value or
// by const&. The rules of a dispatch, and of changes made while one runs, are written out
// at the end of this file.

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

class Signals;

// What every signal shares: its handler list, kept sorted, and the bookkeeping that keeps
// a running dispatch safe while handlers change the list.
class SignalBase {
public:
    // Handlers subscribed now, those waiting for the running dispatch to end included.
    std::size_t HandlerCount() const { return liveCount; }

    virtual ~SignalBase() = default;
    SignalBase(const SignalBase&) = delete;
    SignalBase& operator=(const SignalBase&) = delete;

protected:
    SignalBase() = default;

    // The typed call of a handler, stored without its payload types.
    using ErasedInvoker = void (*)();

    struct Entry {
        void* object;
        const void* method;  // one address per member function: the other half of identity
        ErasedInvoker invoker;
        int order;
        bool live;  // false once unsubscribed during a dispatch, until the dispatch ends
    };

    // One distinct address per member function. Writable storage, so that no linker
    // folds two of them into one the way it may fold identical functions.
    template <auto Method>
    static inline char methodIdentity = 0;

    void Add(const Entry& entry);
    void Remove(const void* object, const void* method);

    std::size_t EntryCount() const { return entries.size(); }
    const Entry& EntryAt(std::size_t index) const { return entries[index]; }
    bool IsCleared() const { return cleared; }

    // Marks a dispatch of this signal as running while it lives.
    class DispatchScope {
    public:
        explicit DispatchScope(SignalBase& dispatched);
        ~DispatchScope();
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        SignalBase& signal;
    };

private:
    friend class Signals;

    void EndDispatch();
    void ApplyWaitingChanges();
    void Insert(const Entry& entry);
    bool HasLiveEntry(const void* object, const void* method) const;

    std::vector<Entry> entries;  // ascending order; equal orders latest first
    std::vector<Entry> waiting;  // subscribed during a dispatch, oldest first
    std::size_t liveCount = 0;
    std::size_t deadCount = 0;
    int dispatchDepth = 0;
    bool cleared = false;
};

template <typename... Args>
class Signal : public SignalBase {
public:
    // From the next dispatch on, calls `(handler.*Method)(payload...)`. Handlers run in
    // ascending `order`; among equal orders the one subscribed last runs first. The same
    // handler object with the same method subscribed again changes nothing, not even
    // its order.
    template <auto Method, typename Handler>
    void Subscribe(Handler& handler, int order = 0);

    // No effect when that handler object and method are not subscribed.
    template <auto Method, typename Handler>
    void Unsubscribe(Handler& handler);

    // Calls every handler before returning. Allocates nothing itself.
    void Dispatch(const Args&... payload);

private:
    using Invoker = void (*)(void* object, const Args&... payload);

    template <auto Method, typename Handler>
    static void Invoke(void* object, const Args&... payload) {
        std::invoke(Method, *static_cast<Handler*>(object), payload...);
    }

    template <typename Handler>
    static void* AddressOf(Handler& handler) {
        return const_cast<void*>(static_cast<const void*>(std::addressof(handler)));
    }
};

class Signals {
public:
    // The one instance of signal class T, made on first use. It lives until Clear().
    template <typename T>
    static T& Get();

    // Drops every signal with its handlers; Get() then makes fresh ones. A dispatch that
    // is running calls no further handler, and the dropped signals are freed only once no
    // dispatch of any signal is running.
    static void Clear();

private:
    friend class SignalBase;

    // Each signal class gets a slot in `instances` on first use.
    template <typename T>
    static std::size_t SlotOf() {
        static const std::size_t slot = nextSlot++;
        return slot;
    }
    static void DispatchEnded();

    static inline std::vector<std::unique_ptr<SignalBase>> instances;
    static inline std::vector<std::unique_ptr<SignalBase>> dropped;  // kept for dispatches
    static inline std::size_t nextSlot = 0;
    static inline int runningDispatches = 0;
};

// --- Implementation ---

template <typename... Args>
template <auto Method, typename Handler>
void Signal<Args...>::Subscribe(Handler& handler, int order) {
    static_assert(std::is_invocable_v<decltype(Method), Handler&, const Args&...>,
                  "the method must take the signal's payload, in order, by value or const&");
    Add({AddressOf(handler), &methodIdentity<Method>,
         reinterpret_cast<ErasedInvoker>(&Invoke<Method, Handler>), order, true});
}

template <typename... Args>
template <auto Method, typename Handler>
void Signal<Args...>::Unsubscribe(Handler& handler) {
    Remove(AddressOf(handler), &methodIdentity<Method>);
}

template <typename... Args>
void Signal<Args...>::Dispatch(const Args&... payload) {
    DispatchScope scope(*this);
    // The list neither grows nor moves until the outermost dispatch ends.
    const std::size_t count = EntryCount();
    for (std::size_t i = 0; i < count && !IsCleared(); ++i) {
        const Entry& entry = EntryAt(i);
        if (entry.live) reinterpret_cast<Invoker>(entry.invoker)(entry.object, payload...);
    }
}

template <typename T>
T& Signals::Get() {
    static_assert(std::is_base_of_v<SignalBase, T>, "a signal class derives from Signal<...>");
    const std::size_t slot = SlotOf<T>();
    if (slot >= instances.size()) instances.resize(slot + 1);
    std::unique_ptr<SignalBase>& instance = instances[slot];
    if (!instance) instance = std::make_unique<T>();
    return static_cast<T&>(*instance);
}

inline SignalBase::DispatchScope::DispatchScope(SignalBase& dispatched) : signal(dispatched) {
    ++signal.dispatchDepth;
    ++Signals::runningDispatches;
}

inline SignalBase::DispatchScope::~DispatchScope() {
    signal.EndDispatch();
}

// --- The rules of a dispatch ---
//
// Dispatch calls the handlers subscribed when it starts, in their order, on the calling
// thread. Handlers may change things while it runs:
// - Subscribe: the new handler is not called by the dispatch running now, only by later
//   ones.
// - Unsubscribe (itself or another handler): a handler unsubscribed before its turn is not
//   called; the others still are, each once.
// - Dispatch again, this signal or another: the inner dispatch runs in full before the
//   outer one goes on. Changes to the list made at any depth take effect when the
//   outermost dispatch of that signal ends.
// - Signals::Clear(): every running dispatch stops before its next handler. References
//   from Get() stay usable (their signals call nothing) until no dispatch is running;
//   after that they dangle.
// - Throw: the exception leaves Dispatch; the signal stays usable and changes made before
//   the throw take effect.
//
// Handlers are not owned: a handler object unsubscribes before it is destroyed. The hub
// is for the main thread only.

}  // namespace engine
