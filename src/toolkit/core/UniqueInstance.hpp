// The singleton base of services that exist once in the scene: the first instance registers
// itself; a later one warns and stays unregistered; the registration lapses when the registered
// instance is destroyed.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Log.hpp"
#include "toolkit/core/TypeName.hpp"

namespace QEL::Toolkit {

template <typename T>
class UniqueInstance : public Engine::Component {
public:
    // The registered instance, or none.
    static T* Instance() { return instance_.Get(); }

    // The creation-time handler; derived classes do their creation work in AwakeInstance.
    void Awake() final {
        if (instance_) {
            Engine::Log::Warning("There is more than one instance of type " + FullTypeName<T>(), this);
        } else {
            instance_ = Engine::Ref<T>(static_cast<T*>(this));
        }
        AwakeInstance();
    }

protected:
    virtual void AwakeInstance() {}

private:
    static inline Engine::Ref<T> instance_;
};

}  // namespace QEL::Toolkit
