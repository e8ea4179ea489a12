// The base of everything in a scene (objects and components) and of assets: an instance id, a
// name, and a life token that references read to learn whether the target still exists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace Engine {

class Object;

// Shared between an object and every reference to it; cleared when the object is destroyed.
struct ObjectLife {
    Object* object = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t GetInstanceID() const { return instanceId_; }
    virtual std::string GetName() const = 0;

    const std::shared_ptr<ObjectLife>& Life() const { return life_; }
    // Called by owners just before deletion so references read as empty during teardown.
    void ClearLife() { life_->object = nullptr; }

private:
    uint64_t instanceId_;
    std::shared_ptr<ObjectLife> life_;
};

// A reference to an object, component or asset that reads as empty once its target is destroyed.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    Ref(T* target) {        // NOLINT(google-explicit-constructor)
        if (target != nullptr) {
            life_ = static_cast<const Object*>(target)->Life();
            ptr_ = target;
        }
    }
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : Ref(other.Get()) {}  // NOLINT(google-explicit-constructor)

    T* Get() const { return (life_ && life_->object != nullptr) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    void Reset() {
        life_.reset();
        ptr_ = nullptr;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    std::shared_ptr<ObjectLife> life_;
    T* ptr_ = nullptr;
};

}  // namespace Engine
