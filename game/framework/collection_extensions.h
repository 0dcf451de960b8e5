#pragma once
// Helpers on lists.

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/random.h"

namespace Tessam {

class CollectionExtensions {
public:
    // Appends while the list holds fewer than `maxCount` items; otherwise drops the oldest
    // of the first `maxCount` items and stores `item` at index maxCount - 1 (items beyond
    // are not touched). std::out_of_range when maxCount < 1.
    template <class T>
    static void Push(std::vector<T>& collection, T item, int maxCount) {
        if (maxCount < 1)
            throw std::out_of_range("CollectionExtensions::Push: maxCount " +
                                    std::to_string(maxCount) + " is below 1");
        const auto max = static_cast<std::size_t>(maxCount);
        if (collection.size() < max) {
            collection.push_back(std::move(item));
            return;
        }
        for (std::size_t i = 1; i < max; ++i) collection[i - 1] = std::move(collection[i]);
        collection[max - 1] = std::move(item);
    }

    // An item at a uniform random index in [min, max); max 0 means the count. An index
    // outside the list (an empty list) is std::out_of_range.
    template <class List>
    static auto& GetRandom(List& collection, int min = 0, int max = 0) {
        int index = 0;
        return GetRandom(collection, index, min, max);
    }
    template <class List>
    static auto& GetRandom(List& collection, int& rng, int min, int max) {
        if (max == 0) max = static_cast<int>(collection.size());
        rng = engine::Random::Range(min, max);
        if (rng < 0 || static_cast<std::size_t>(rng) >= collection.size())
            throw std::out_of_range("CollectionExtensions::GetRandom: index " +
                                    std::to_string(rng) + " is outside a list of " +
                                    std::to_string(collection.size()));
        return collection[static_cast<std::size_t>(rng)];
    }
};

}  // namespace Tessam
