#pragma once
// AutoDestroy: removes its object Timer seconds of game time after its first activation.

#include "engine/core/object.h"

class AutoDestroy : public engine::Component {
public:
    void Start() override;

    float Timer = 1.0f;  ///< [s] >= 0

    template <class B>
    static void Describe(B& type) {
        type.Field("Timer", &AutoDestroy::Timer);
    }
};
