// Gives its object back (to its pool, or destroys it) once it has lived a delay since it was
// first run or last taken from its pool.
#pragma once

#include "engine/data/Reflection.hpp"
#include "toolkit/pooling/PooledObjectListener.hpp"

namespace QEL::Toolkit::Pooling {

class DelayedDestroy : public Engine::Component, public PooledObjectListener {
public:
    // Seconds the object lives once taken.
    float delay = 0.0f;
    // Count real time rather than game time.
    bool unscaledTime = false;

    void OnRelease() override {}
    void OnReset() override { remainingDelay = delay; }

    static void DeclareFields(Engine::FieldDeclarer<DelayedDestroy>& f) {
        f.Field("delay", &DelayedDestroy::delay).Field("unscaledTime", &DelayedDestroy::unscaledTime);
    }

protected:
    void Start() override { remainingDelay = delay; }
    void Update() override;

private:
    float remainingDelay = 0.0f;
};
ENGINE_REGISTER_COMPONENT(DelayedDestroy, Engine::Component);

}  // namespace QEL::Toolkit::Pooling
