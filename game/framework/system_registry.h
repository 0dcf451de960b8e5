#pragma once
// SystemRegistry: every game system of the scene, one per class, in registration order.

#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "game/framework/class_name.h"
#include "game/framework/game_system.h"

namespace Tessam {

class SystemRegistry {
public:
    // Throws std::logic_error when a system of the same class is registered already.
    void Add(GameSystem& system);
    // The live system whose class is exactly `type`, or null.
    GameSystem* Find(std::type_index type) const;
    template <class T>
    T& Get() const;
    // The live systems in registration order.
    std::vector<GameSystem*> All() const;
    std::size_t size() const { return entries.size(); }

private:
    std::vector<std::pair<std::type_index, engine::Ref<GameSystem>>> entries;
};

template <class T>
T& SystemRegistry::Get() const {
    GameSystem* found = Find(typeid(T));
    if (!found)
        throw std::out_of_range("no game system of class " + ClassName(typeid(T)) +
                                " is registered");
    return static_cast<T&>(*found);
}

}  // namespace Tessam
