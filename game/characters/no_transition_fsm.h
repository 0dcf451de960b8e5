#pragma once
// NoTransitionFSM<TKey, TState>: a character's state machine. It keeps its states in a
// dictionary and changes state without a transition table, without enter or exit calls
// and without logging. States are shared (one behaviour asset serves every character that
// lists it), so the machine holds them by shared_ptr.

#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

#include "engine/core/world.h"

template <class TKey, class TState>
class NoTransitionFSM {
public:
    NoTransitionFSM() : self_(std::make_shared<NoTransitionFSM*>(this)) {}
    ~NoTransitionFSM() { *self_ = nullptr; }
    NoTransitionFSM(const NoTransitionFSM&) = delete;
    NoTransitionFSM& operator=(const NoTransitionFSM&) = delete;

    // Throws std::invalid_argument when the key is already present (nothing changes).
    void AddState(TKey key, std::shared_ptr<TState> state) {
        if (!states.emplace(key, std::move(state)).second) {
            throw std::invalid_argument("NoTransitionFSM: a state is already added under this key");
        }
    }
    // Throws std::out_of_range for an absent key.
    TState& GetState(TKey key) const { return *states.at(key); }
    bool FindState(TKey key) const { return states.find(key) != states.end(); }

    // Makes states[key] current. An absent key throws std::out_of_range and keeps the old
    // state and key. Changing to the current key again changes nothing.
    void ChangeState(TKey key) {
        state = states.at(key);
        currentStateKey = key;
    }
    // The same change, `delay` seconds of real time later (>= 0), on the main thread,
    // whatever happens in between. A machine destroyed meanwhile is left alone.
    void ChangeState(TKey key, float delay) {
        std::weak_ptr<NoTransitionFSM*> weak = self_;
        engine::Delay(delay, [weak, key] {
            if (auto self = weak.lock(); self && *self) (*self)->ChangeState(key);
        });
    }
    // Sets the first state; does nothing once a state is set. An absent key throws
    // std::out_of_range.
    void SetState(TKey key) {
        if (state) return;
        state = states.at(key);
        currentStateKey = key;
    }
    TKey GetCurrentState() const { return currentStateKey; }

    // The current state; none until the first SetState or ChangeState.
    const std::shared_ptr<TState>& State() const { return state; }

private:
    std::shared_ptr<TState> state;
    TKey currentStateKey{};
    std::map<TKey, std::shared_ptr<TState>> states;
    std::shared_ptr<NoTransitionFSM*> self_;  // what a deferred change finds the machine by
};
