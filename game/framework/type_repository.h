#pragma once
// TypeRepository<TValue>: one value per class, keyed by the class named in each call (not
// the value's run-time class). Values are shared pointers to TValue or a class derived
// from it.

#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

#include "game/framework/class_name.h"

namespace Tessam {

template <class TValue>
class TypeRepository {
public:
    using Store = std::unordered_map<std::type_index, std::shared_ptr<TValue>>;

    TypeRepository() : dataBase(std::make_shared<Store>()) {}
    // Works on the given store (shared, not copied).
    explicit TypeRepository(std::shared_ptr<Store> store) : dataBase(std::move(store)) {}

    // std::out_of_range when nothing is stored under T.
    template <class T>
    std::shared_ptr<T> Get() const {
        auto it = dataBase->find(typeid(T));
        if (it == dataBase->end())
            throw std::out_of_range("TypeRepository: nothing is stored under " +
                                    ClassName(typeid(T)));
        return std::static_pointer_cast<T>(it->second);
    }
    template <class T>
    bool HasType() const {
        return dataBase->contains(typeid(T));
    }
    // Stores only when nothing is stored under T yet.
    template <class T>
    void TryCreateData(std::shared_ptr<T> data) {
        dataBase->try_emplace(typeid(T), std::move(data));
    }
    // Replaces only what is stored under T; never adds.
    template <class T>
    void OverrideData(std::shared_ptr<T> data) {
        auto it = dataBase->find(typeid(T));
        if (it != dataBase->end()) it->second = std::move(data);
    }
    template <class T>
    void Remove() {
        dataBase->erase(typeid(T));
    }

private:
    std::shared_ptr<Store> dataBase;
};

}  // namespace Tessam
