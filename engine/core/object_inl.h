/*
 * Finds components by C++ type on an object, below it or above it, and attaches new ones.
 * GetComponent and GetComponents test a single object with dynamic_cast, and the tree searches
 * decide which objects to visit. The Component versions forward to the owning object, so object_
 * must be set before they are called.
 */
#pragma once
// Template members of Object and Component.

#include "engine/core/type_builder.h"
#include "engine/core/type_info.h"

namespace engine {

template <class T, class... Args>
T& Object::AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    // Taken before the move below, which leaves component null.
    T& ref = *component;
    // The fields come with the type's registration (or any full TypeOf<T>).
    Attach(std::move(component), TypeShell<T>());
    return ref;
}

// Components marked for destruction are passed over. T may be a base class; the first match in
// list order wins.
template <class T>
T* Object::GetComponent() const {
    for (const auto& c : components_) {
        if (c->destroyPending_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

// Appends without clearing out, which lets GetComponentsInChildren gather a whole tree into one
// vector.
template <class T>
void Object::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
        if (c->destroyPending_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
}

template <class T>
T* Object::FindInChildren(const Object& o, bool includeInactive) {
    // An inactive object ends its whole branch, since nothing under it can be active. Objects
    // without a world are searched whatever their flags.
    if (!includeInactive && !o.activeInHierarchy() && o.world_) return nullptr;
    if (T* t = o.GetComponent<T>()) return t;
    for (Transform* child : o.transform_.children()) {
        if (T* t = FindInChildren<T>(child->object(), includeInactive)) return t;
    }
    return nullptr;
}

// This object is searched without an active test; the test applies from its children down.
template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children()) {
        if (T* t = FindInChildren<T>(child->object(), includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    auto walk = [&](auto& self, const Object& o) -> void {
        // Here the starting object is tested too, so an inactive one in a world yields an empty
        // list.
        if (!includeInactive && o.world_ && !o.activeInHierarchy()) return;
        o.GetComponents<T>(out);
        for (Transform* child : o.transform_.children()) self(self, child->object());
    };
    walk(walk, *this);
    return out;
}

template <class T>
T* Object::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        if (T* found = t->object().GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return object_->GetComponentInParent<T>();
}

}  // namespace engine
