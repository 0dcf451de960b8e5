#pragma once
// Copies an object tree into a store: names, tags, layers, active flags, local poses and
// every component with its described fields; references inside the copy are then pointed
// at the copy. No callbacks run; the copy belongs to no world yet.

#include <vector>

namespace engine {

class Object;
class ObjectStore;
class Component;

Object& CloneTree(const Object& original, ObjectStore& into,
                  std::vector<Component*>* copies = nullptr);

}  // namespace engine
