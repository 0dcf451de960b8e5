#pragma once
// Object: a scene object with a name, a tag, a layer, an active flag, a transform and
// components.
//
// An object lives either in a World (the running scene) or inside a template (the
// prototype copies that Instantiate builds from); template objects never get callbacks.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {

class World;
class TypeInfo;

class Object : public Tracked {
public:
    explicit Object(std::string name = "Object");
    ~Object() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    // Its own flag, and whether it and every parent are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    // The world it lives in; null for a template's objects.
    World* world() const { return world_; }
    // Destroy() was called on it or a parent; it goes at the end of the frame.
    bool destroyPending() const { return destroyPending_; }

    // --- Components ---------------------------------------------------------------------
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    Component& AddComponent(const TypeInfo& type);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    // This object first, then its children depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then each parent in turn.
    template <class T>
    T* GetComponentInParent() const;

    // Calls OnMessage(handler, argument) on every active, enabled component; returns
    // whether any of them handles it.
    bool SendMessage(std::string_view handler, int argument);

    // Creates an empty child object (in the same world, or the same template).
    Object& CreateChild(std::string name);

private:
    friend class World;
    friend class Component;
    friend class Transform;
    friend class ObjectStore;
    friend class TreeCopier;

    Component& Attach(std::unique_ptr<Component> component, const TypeInfo& type);
    // Keeps the world's root list and the activation state right across a reparent.
    void OnParentChanging(Transform* newParent);
    void OnParentChanged();

    template <class T>
    static T* FindInChildren(const Object& o, bool includeInactive);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    bool surviveSceneLoad_ = false;
    World* world_ = nullptr;
    class ObjectStore* store_ = nullptr;  // who owns this object
    std::size_t storeSlot_ = 0;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
};

// Owns a set of objects (a scene's, or a template's). Objects refer to each other through
// their transforms; the store is what frees them.
class ObjectStore {
public:
    ObjectStore() = default;
    ~ObjectStore();
    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;

    Object& Create(std::string name);
    void Adopt(std::unique_ptr<Object> object);
    std::unique_ptr<Object> Take(Object& object);
    std::size_t size() const { return objects_.size(); }
    void Clear();

private:
    std::vector<std::unique_ptr<Object>> objects_;
};

}  // namespace engine

#include "engine/core/object_inl.h"
