// The marker of a poolable object template: the copy's pool id and whether it is out of its pool;
// taking and giving back tell the object's PooledObjectListener components.
#pragma once

#include "engine/data/Reflection.hpp"
#include "toolkit/pooling/PooledObjectListener.hpp"

namespace QEL::Toolkit::Pooling {

class PooledObject : public Engine::Component {
public:
    // The pool that owns the object; -1 when it belongs to none.
    int PoolId() const { return poolId; }
    // True while the object is out of its pool.
    bool Used() const { return used; }

    // Marks the object taken and tells the listeners (OnReset).
    void Use();
    // Marks the object given back and tells the listeners (OnRelease).
    void Release();
    void AddToPool(int id) { poolId = id; }
    // Detaches the object from its pool: giving it back then destroys it.
    void RemoveFromPool() { poolId = -1; }

    // No declared fields: a copy starts detached and in use, whatever the original's state.
    static void DeclareFields(Engine::FieldDeclarer<PooledObject>& /*f*/) {}

protected:
    void OnDestroy() override;

private:
    // The listeners of the own object whatever its state, and of descendants active in the scene.
    template <typename Fn>
    void NotifyListeners(Fn&& notify);

    int poolId = -1;
    // A fresh copy counts as in use until its pool first takes it back.
    bool used = true;
};
ENGINE_REGISTER_COMPONENT(PooledObject, Engine::Component);

}  // namespace QEL::Toolkit::Pooling
