#pragma once
// FSMProcessor<TKey, TState>: states by key, each with the keys it may change to.
//
// A guarded change to a key that the current state does not allow writes the error line
// "Not allowed transition from {0} to {1}!" and changes nothing; an accepted one writes the
// information line "State changed to {0}!". Keys are written by member name for
// enumerations with registered names. A current key without an entry of allowed
// transitions (before the first state, or never registered) allows every change.
// Not copyable or movable: a delayed change refers to the machine that made it.

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace Tessam {

template <class TKey, class TState>
class FSMProcessor {
public:
    FSMProcessor() = default;
    FSMProcessor(const FSMProcessor&) = delete;
    FSMProcessor& operator=(const FSMProcessor&) = delete;

    // A key registered twice is a std::logic_error.
    void AddState(TKey key, TState state, std::vector<TKey> allowedTransitions) {
        if (FindState(key))
            throw std::logic_error("FSMProcessor: state " + KeyText(key) + " is added twice");
        AddTransition(key, std::move(allowedTransitions));
        states.emplace_back(key, std::move(state));
    }
    // A second call for the same key is a std::logic_error.
    void AddTransition(TKey key, std::vector<TKey> allowedTransitions) {
        if (FindTransitions(key))
            throw std::logic_error("FSMProcessor: the transitions of " + KeyText(key) +
                                   " are added twice");
        allowedTransition.emplace_back(key, std::move(allowedTransitions));
    }
    // std::out_of_range for an unregistered key.
    const TState& GetState(TKey key) const {
        if (const TState* s = FindState(key)) return *s;
        throw std::out_of_range("FSMProcessor: no state " + KeyText(key) + " is registered");
    }
    std::vector<TState> GetAllStates() const {
        std::vector<TState> out;
        for (auto& [k, s] : states) out.push_back(s);
        return out;
    }

    // The first current state, unchecked and unlogged; nothing once a state is current.
    void SetState(TKey key) {
        if (hasState) return;
        state = GetState(key);
        currentStateKey = key;
        hasState = true;
    }
    // Guarded change; returns whether it was accepted.
    bool ChangeState(TKey key) {
        if (const auto* allowed = FindTransitions(currentStateKey)) {
            bool found = false;
            for (const TKey& k : *allowed) found = found || k == key;
            if (!found) {
                engine::Log::Error("Not allowed transition from " + KeyText(currentStateKey) +
                                   " to " + KeyText(key) + "!");
                return false;
            }
        }
        const TState& next = GetState(key);  // an unknown key changes nothing
        engine::Log::Info("State changed to " + KeyText(key) + "!");
        state = next;
        currentStateKey = key;
        hasState = true;
        return true;
    }
    // ChangeState(key) after `delay` seconds, on the main thread; returns at once. Does
    // nothing when the machine is gone by then.
    void ChangeState(TKey key, float delay) {
        std::weak_ptr<FSMProcessor*> alive = self;
        engine::Delay(delay, [alive, key] {
            if (auto machine = alive.lock()) (*machine)->ChangeState(key);
        });
    }

    // The current state; a default TState before the first SetState or ChangeState.
    const TState& State() const { return state; }
    bool HasState() const { return hasState; }
    TKey CurrentStateKey() const { return currentStateKey; }

    static std::string KeyText(const TKey& key) {
        if constexpr (std::is_enum_v<TKey>) {
            return engine::EnumName(key);
        } else if constexpr (std::is_convertible_v<TKey, std::string>) {
            return std::string(key);
        } else {
            return std::to_string(key);
        }
    }

private:
    const TState* FindState(const TKey& key) const {
        for (auto& [k, s] : states)
            if (k == key) return &s;
        return nullptr;
    }
    const std::vector<TKey>* FindTransitions(const TKey& key) const {
        for (auto& [k, t] : allowedTransition)
            if (k == key) return &t;
        return nullptr;
    }

    TState state{};
    TKey currentStateKey{};
    bool hasState = false;
    std::vector<std::pair<TKey, TState>> states;  // in registration order
    std::vector<std::pair<TKey, std::vector<TKey>>> allowedTransition;
    std::shared_ptr<FSMProcessor*> self = std::make_shared<FSMProcessor*>(this);
};

}  // namespace Tessam
