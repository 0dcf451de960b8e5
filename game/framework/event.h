#pragma once
// Event<Args...>: a list of handlers raised together, in the order they subscribed.
//
// A handler is named by its owner (the subscribing object), so `Unsubscribe(owner)` takes
// back everything that owner added. Raising an event without subscribers does nothing.
// Handlers may subscribe, unsubscribe or clear while the event is being raised: a handler
// added during a raise is first called by the next raise, one removed is not called again.

#include <deque>
#include <functional>
#include <utility>

namespace Tessam {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    void Subscribe(const void* owner, Handler handler) {
        entries.push_back({owner, std::move(handler), false});
    }
    template <class C>
    void Subscribe(C& target, void (C::*method)(Args...)) {
        C* self = &target;
        Subscribe(self, [self, method](Args... args) { (self->*method)(args...); });
    }
    void Unsubscribe(const void* owner) {
        for (Entry& e : entries)
            if (e.owner == owner) e.removed = true;
        Compact();
    }
    void Clear() {
        for (Entry& e : entries) e.removed = true;
        Compact();
    }
    bool IsSubscribed(const void* owner) const {
        for (const Entry& e : entries)
            if (!e.removed && e.owner == owner) return true;
        return false;
    }
    bool HasSubscribers() const {
        for (const Entry& e : entries)
            if (!e.removed) return true;
        return false;
    }

    void Raise(Args... args) {
        const std::size_t count = entries.size();
        ++raising;
        struct Done {
            Event& event;
            ~Done() {
                --event.raising;
                event.Compact();
            }
        } done{*this};
        // A deque keeps its elements in place while handlers append to it.
        for (std::size_t i = 0; i < count && i < entries.size(); ++i)
            if (!entries[i].removed) entries[i].handler(args...);
    }

private:
    struct Entry {
        const void* owner;
        Handler handler;
        bool removed;
    };
    void Compact() {
        if (raising > 0) return;
        std::erase_if(entries, [](const Entry& e) { return e.removed; });
    }

    std::deque<Entry> entries;
    int raising = 0;
};

}  // namespace Tessam
