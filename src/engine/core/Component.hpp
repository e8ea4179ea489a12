// The base of every component: an enabled flag, the lifecycle calls the world makes, routines
// owned by the component, and lookups of other components through its scene object.
#pragma once

#include <exception>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

namespace Engine {

class SceneObject;
class Transform;
class World;
class Collider;
class Camera;

// The engine's own kinds that per-frame walks look for, so that they find them without a cast.
// A final class naming its kind as kKind is found by GetComponent through it as well.
enum class ComponentKind : uint8_t { Other, Graphic, CanvasGroup, Transform, RectTransform, Canvas };

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject* GetSceneObject() const { return owner_; }
    Transform& GetTransform() const;
    World* GetWorld() const;
    std::string GetName() const override;

    // The component's own flag.
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy: the component receives per-frame calls.
    bool IsActiveAndEnabled() const { return enableCalled_; }

    // Reserves ahead of first use the storage the component's per-frame work needs; a copy of a
    // template calls it once its tree and fields are in place, so that pooled copies, made
    // inactive at warm-up, allocate nothing when first used.
    virtual void PrepareStorage() {}

    // Starts a routine owned by this component; it runs at once until its first wait. A routine
    // ends when stopped or when the component is disabled, deactivated or destroyed. Starting on
    // an inactive component logs a warning and returns none.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Lookups through the scene object (defined in SceneObject.hpp).
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Lifecycle calls, made by the world.
protected:
    explicit Component(ComponentKind kind) : kind_(kind) {}

    // Once, when the object is first active in the hierarchy (at once for a component added to
    // an active object).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Before the first per-frame call.
    virtual void Start() {}
    // The base versions only note that the class has nothing to do there, so that the world
    // takes this component, and every later one of its class, off that call's list (an override
    // never calls them).
    virtual void Update() { idleCalls_ |= kIdleUpdate; }
    virtual void LateUpdate() { idleCalls_ |= kIdleLateUpdate; }
    // Every physics step, before the physics world steps.
    virtual void FixedUpdate() { idleCalls_ |= kIdleFixedUpdate; }
    // Trigger contacts, delivered by the physics backend after each step.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    // Around each rendering of a camera on the same object.
    virtual void OnPreRender(Camera& /*camera*/) {}
    virtual void OnPostRender(Camera& /*camera*/) {}
    // Application notifications.
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    // Once, before the component goes away, when Awake has run.
    virtual void OnDestroy() {}

public:
    // Entry points for the backends (physics, render) that deliver these calls. A call that
    // throws is logged and the frame goes on.
    void SendTriggerEnter(Collider& other) {
        Guard("OnTriggerEnter", [&] { OnTriggerEnter(other); });
    }
    void SendTriggerStay(Collider& other) {
        Guard("OnTriggerStay", [&] { OnTriggerStay(other); });
    }
    void SendTriggerExit(Collider& other) {
        Guard("OnTriggerExit", [&] { OnTriggerExit(other); });
    }
    void SendPreRender(Camera& camera) {
        Guard("OnPreRender", [&] { OnPreRender(camera); });
    }
    void SendPostRender(Camera& camera) {
        Guard("OnPostRender", [&] { OnPostRender(camera); });
    }

    // Runs one lifecycle call; an exception is logged with the component and does not escape.
    template <typename Fn>
    void Guard(const char* call, Fn&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            ReportFailure(call, e.what());
        } catch (...) {
            ReportFailure(call, "unknown exception");
        }
    }

    ComponentKind Kind() const { return kind_; }
    // A small number for the component's class (from 1, the same for every instance of it),
    // given when the class is registered (a class never registered gets one at its first ask);
    // lookups keep per-class answers by it.
    uint32_t ClassIndex() const {
        if (classIndex_ == 0) classIndex_ = IndexOfClass();
        return classIndex_;
    }
    // Gives a class its index ahead of use, so that the first component of it switched on in a
    // running frame allocates nothing; the type registry calls it for every component class.
    static uint32_t IndexClass(std::type_index type);
    bool HasAwoken() const { return awoken_; }
    bool HasStarted() const { return started_; }
    bool IsBeingDestroyed() const { return destroying_; }

private:
    friend class SceneObject;
    friend class World;
    void ReportFailure(const char* call, const char* what);
    uint32_t IndexOfClass() const;

    SceneObject* owner_ = nullptr;
    ComponentKind kind_ = ComponentKind::Other;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable has run and OnDisable has not
    bool destroying_ = false;
    bool startQueued_ = false;
    // Per-frame calls found empty (the base versions ran), skipped by the world; bit 1 << n for
    // the world's call list n.
    static constexpr uint8_t kIdleUpdate = 1, kIdleLateUpdate = 2, kIdleFixedUpdate = 4;
    uint8_t idleCalls_ = 0;
    mutable uint32_t classIndex_ = 0;
    size_t registryIndex_ = static_cast<size_t>(-1);
    // Slots in the world's per-call lists (Update, LateUpdate, FixedUpdate) while listed.
    size_t callIndex_[3] = {static_cast<size_t>(-1), static_cast<size_t>(-1), static_cast<size_t>(-1)};
    std::vector<uint64_t> routines_;
};

}  // namespace Engine

#include "engine/core/SceneObject.hpp"
