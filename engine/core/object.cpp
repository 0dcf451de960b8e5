/*
 * Keeps scene objects, their components and the store that owns them consistent. A changed active
 * flag, an attached component or a new parent ends in a world Refresh when the object has a world;
 * without one, only the objects' own data changes. Each stored object carries its owner and its
 * slot in the owner's list, so it can be taken out without a search.
 */
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

Object::Object(std::string name) : name_(std::move(name)) {}

Object::~Object() {
    // Components go first, newest first, while the object is still whole.
    while (!components_.empty()) components_.pop_back();
}

bool Object::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->object().activeSelf_) return false;
    return true;
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (world_) world_->Refresh(*this);
}

Component& Object::AddComponent(const TypeInfo& type) {
    if (!type.createComponent)
        throw std::logic_error("AddComponent: \"" + type.name + "\" cannot be created");
    return Attach(type.createComponent(), type);
}

Component& Object::Attach(std::unique_ptr<Component> component, const TypeInfo& type) {
    // Bound before ownership moves into the vector; it stays valid because the component itself
    // does not move on the heap.
    Component& c = *component;
    c.object_ = this;
    c.SetTypeInfo(&type);
    components_.push_back(std::move(component));
    if (world_) {
        c.sequence_ = world_->nextSequence_++;
        world_->hierarchyVersion_++;
        world_->Refresh(c);
    }
    return c;
}

bool Object::SendMessage(std::string_view handler, int argument) {
    bool handled = false;
    // Indexed, with the size read on each pass, since a handler that adds a component can
    // reallocate the vector.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyPending_ || !c->isActiveAndEnabled()) continue;
        // OnMessage stands left of ||, so it is called even after an earlier component handled the
        // message.
        World::Guard(*c, "OnMessage",
                     [&] { handled = c->OnMessage(handler, argument) || handled; });
    }
    return handled;
}

Object& Object::CreateChild(std::string name) {
    if (world_) return world_->CreateObject(std::move(name), &transform_);
    // Without a world the child goes into this object's own store, so store_ must be set.
    Object& child = store_->Create(std::move(name));
    child.transform_.SetParent(&transform_, false);
    return child;
}

void Object::OnParentChanging(Transform* newParent) {
    if (!world_) return;
    // Tests the old parent, so this has to run before the transform is relinked.
    if (!transform_.parent()) {
        auto& roots = world_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
    }
    if (!newParent) world_->roots_.push_back(this);
}

void Object::OnParentChanged() {
    if (!world_) return;
    world_->hierarchyVersion_++;
    world_->Refresh(*this);
}

ObjectStore::~ObjectStore() {
    Clear();
}

Object& ObjectStore::Create(std::string name) {
    auto o = std::make_unique<Object>(std::move(name));
    Object& ref = *o;
    Adopt(std::move(o));
    return ref;
}

void ObjectStore::Adopt(std::unique_ptr<Object> object) {
    object->store_ = this;
    object->storeSlot_ = objects_.size();
    objects_.push_back(std::move(object));
}

std::unique_ptr<Object> ObjectStore::Take(Object& object) {
    std::size_t slot = object.storeSlot_;
    std::unique_ptr<Object> taken = std::move(objects_[slot]);
    // The last object fills the gap, so order is not kept: taking slot 1 of 4 moves the object
    // from slot 3 to slot 1. When the last slot itself is taken, its entry is already null and
    // must not be dereferenced.
    if (slot + 1 != objects_.size()) {
        objects_[slot] = std::move(objects_.back());
        objects_[slot]->storeSlot_ = slot;
    }
    objects_.pop_back();
    taken->store_ = nullptr;
    return taken;
}

void ObjectStore::Clear() {
    // Unlink the hierarchy first so no destructor walks a freed neighbour.
    for (auto& o : objects_) {
        o->transform_.parent_ = nullptr;
        o->transform_.children_.clear();
    }
    objects_.clear();
}

}  // namespace engine
