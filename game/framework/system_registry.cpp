/*
 * Keeps one entry per game system class in a list, searched linearly by exact class. A destroyed
 * system keeps its entry: Find gives null for it and All skips it.
 */
#include "game/framework/system_registry.h"

namespace Tessam {

void SystemRegistry::Add(GameSystem& system) {
    // Takes the object's run-time class, not GameSystem.
    const std::type_index type = typeid(system);
    for (auto& [t, s] : entries)
        if (t == type)
            throw std::logic_error("a game system of class " + ClassName(type) +
                                   " is registered twice (\"" + system.object().name() + "\")");
    entries.emplace_back(type, engine::Ref<GameSystem>(system));
}

GameSystem* SystemRegistry::Find(std::type_index type) const {
    for (auto& [t, s] : entries)
        if (t == type) return s.get();
    return nullptr;
}

std::vector<GameSystem*> SystemRegistry::All() const {
    std::vector<GameSystem*> out;
    for (auto& [t, s] : entries)
        if (GameSystem* live = s.get()) out.push_back(live);
    return out;
}

}  // namespace Tessam
