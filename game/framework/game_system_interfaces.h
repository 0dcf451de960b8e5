#pragma once
// The capabilities a game system may have. A system class implements any of them by
// inheriting them beside GameSystem; the framework finds them with dynamic_cast, so a
// system that implements none is registered and injected but never called.

namespace Tessam {

// Marker of every capability.
class IGameSystem {
public:
    virtual ~IGameSystem() = default;
};

// Once per scene load when its state is first activated (every activation if restarting).
class IIniting : public virtual IGameSystem {
public:
    virtual void OnInit() = 0;
};

// Every frame while its state is current, from the frame after the activation.
class IUpdating : public virtual IGameSystem {
public:
    virtual void OnUpdate() = 0;
};

// Every physics step while its state is current, from the frame after the activation.
class IFixedUpdating : public virtual IGameSystem {
public:
    virtual void OnFixedUpdate() = 0;
};

// When a restarting state is left, and for every state when the scene restarts.
class IDisposing : public virtual IGameSystem {
public:
    virtual void OnDispose() = 0;
};

}  // namespace Tessam
