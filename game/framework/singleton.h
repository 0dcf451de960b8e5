#pragma once
// Singleton<T>: the first T created becomes T::Instance; later ones live on unregistered.
// DontDestroySingleton<T>: the first T created becomes the instance and survives scene
// loads; every later one destroys its own object.
// T is the derived class. A destroyed instance counts as none, so the next T takes over.
// A derived class with its own Awake calls this one first.

#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace Tessam {

template <class T>
class Singleton : public engine::Component {
public:
    static T* Instance() { return instance.get(); }
    void Awake() override {
        if (!instance) instance = static_cast<T*>(this);
    }

private:
    static inline engine::Ref<T> instance;
};

template <class T>
class DontDestroySingleton : public engine::Component {
public:
    static T* Instance() { return instance.get(); }
    void Awake() override {
        if (!instance) {
            instance = static_cast<T*>(this);
            engine::DontDestroyOnLoad(object());
        } else if (instance.get() != this) {
            engine::Destroy(object());
        }
    }

private:
    static inline engine::Ref<T> instance;
};

}  // namespace Tessam
