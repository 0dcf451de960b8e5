#pragma once
// Scene lookups, enumeration names and a random pick from a range.

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/enum_names.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace Tessam {

class OrvellExtensions {
public:
    // The first T on an active object of the scene (null when none), whatever `field` held.
    template <class T>
    static void FindOnScene(T*& field) {
        field = engine::FindObjectOfType<T>();
    }
    // `field` while it is alive, otherwise the first T of the scene.
    template <class T>
    static T* FindOrUse(const engine::Ref<T>& field) {
        if (T* live = field.get()) return live;
        return engine::FindObjectOfType<T>();
    }
    // The member's name; empty when the value has no named member.
    template <class E>
    static std::string GetName(E value) {
        std::string name = engine::EnumName(value);
        E parsed{};
        return engine::EnumNames<E>::Parse(name, parsed) && parsed == value ? name : std::string();
    }
    template <class E>
    static std::vector<std::string> GetNames(const std::vector<E>& values) {
        std::vector<std::string> out;
        out.reserve(values.size());
        for (E v : values) out.push_back(GetName(v));
        return out;
    }
    // A uniform random number in [minmax.x, minmax.y].
    static float FromMinMax(glm::vec2 minmax) { return engine::Random::Range(minmax.x, minmax.y); }
};

}  // namespace Tessam
