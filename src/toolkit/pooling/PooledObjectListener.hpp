// The interface through which components of a pooled object hear that their object was taken
// from its pool (reset) or given back to it (release).
#pragma once

namespace QEL::Toolkit::Pooling {

class PooledObjectListener {
public:
    virtual ~PooledObjectListener() = default;
    virtual void OnRelease() = 0;
    virtual void OnReset() = 0;
};

}  // namespace QEL::Toolkit::Pooling
