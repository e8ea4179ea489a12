// The world: the scene's root objects, the clock, the input model, the routines, deferred
// destroys and the systems (physics, rendering, platform) plugged in behind small interfaces.
// Tick runs one frame in the engine's frame order. Tests make a world and drive Tick by hand.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Clock.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/SceneObject.hpp"

namespace Engine {

class World;

// Where a system takes part in the frame, in the frame's order: every hook runs over the systems
// by phase (in the order they were added within one), and the world drops them in the reverse
// order, so that the platform, which owns the window and its GL context, goes last.
enum class FramePhase : uint8_t {
    PlatformEvents,  // 1. the window's events are read into the input model
    ScriptedEvents,  //    scripted input, after the window's events
    Physics,         // 2. the physics world steps inside each fixed step
    LateFrame,       // 4. after the late per-frame calls: audio follows its listener and sources
    Scene,           // 5. the cameras draw the 3D scene; the frame is shown at its end
    UI,              //    world-space and screen canvases, over the scene
    DebugGui,        //    the development overlay, over everything
};

// A backend or service that takes part in the frame.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual FramePhase Phase() const = 0;
    // Before input is fixed for the frame: read platform events into the input model.
    virtual void PollEvents(World& /*world*/) {}
    // Inside each physics step, after the components' physics-step calls.
    virtual void PhysicsStep(World& /*world*/, float /*step*/) {}
    // After the late per-frame calls, before rendering.
    virtual void LateFrame(World& /*world*/) {}
    // Rendering, after the late frame.
    virtual void Render(World& /*world*/) {}
    // After end-of-frame routines and deferred destroys.
    virtual void EndFrame(World& /*world*/) {}
};

// Where the last frame's time went, in milliseconds of real time.
struct FrameTimings {
    double physics = 0.0;  // the physics systems' steps (with their trigger calls)
    double logic = 0.0;    // the components' calls, routines, late-frame systems and destroys
    double render = 0.0;   // the render hooks and the end of the frame (presenting it)
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world most recently made and still alive; static services use it.
    static World* Current();

    Clock& GetClock() { return clock_; }
    const Clock& GetClock() const { return clock_; }
    Input& GetInput() { return input_; }
    const Input& GetInput() const { return input_; }

    // Runs one frame that took realDeltaTime seconds of real time.
    void Tick(float realDeltaTime);
    const FrameTimings& LastFrameTimings() const { return timings_; }
    // Runs frames of the given real length; handy in tests.
    void TickFrames(int count, float realDeltaTime) {
        for (int i = 0; i < count; ++i) Tick(realDeltaTime);
    }

    // Objects.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // Takes a detached tree (a copy of a template) into the world under a parent (nullptr: a
    // root) at its local placement; creation calls run at once where it is active.
    SceneObject* Adopt(std::unique_ptr<SceneObject> tree, SceneObject* parent = nullptr);
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }
    // A root by name, or a path "Root/Child/Grandchild".
    SceneObject* Find(std::string_view path) const;

    // Destroys at the end of the frame (after delay seconds of scaled time, when given).
    void Destroy(SceneObject* object, float delay = 0.0f);
    void Destroy(Component* component, float delay = 0.0f);
    // Destroys now: disable and destroy calls, children with the parent.
    void DestroyImmediate(SceneObject* object);
    void DestroyImmediate(Component* component);
    // Destroys every root object now.
    void Clear();

    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& root : roots_) root->GetComponentsInChildren(out, includeInactive);
        return out;
    }
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& root : roots_) {
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }

    // Systems, kept in the order of their phases. One added during a hook takes part in that
    // hook when its phase comes after the running system's.
    template <typename T>
    T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        InsertSystem(std::move(system));
        return raw;
    }
    template <typename T>
    T* GetSystem() const {
        for (const auto& s : systems_) {
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        }
        return nullptr;
    }

    // Application notifications, sent to every active and enabled component.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // Routines (see Component::StartRoutine).
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines(Component& owner);
    size_t ActiveRoutineCount() const;

    // Components currently receiving per-frame calls.
    size_t ActiveComponentCount() const { return registry_.size() - registryHoles_; }

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    enum class RoutinePhase { Update, EndOfFrame };
    struct RoutineEntry {
        RoutineState state;
        Routine routine;
        Ref<Component> owner;
    };
    struct DeferredDestroy {
        Ref<Object> target;
        double time;
    };

    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void RunPendingStarts();
    template <typename Fn>
    void ForEachActive(Fn&& fn);
    // The per-frame calls, each walking only the components whose class has that call.
    enum CallKind : uint8_t { kUpdateCall, kLateUpdateCall, kFixedUpdateCall, kCallKinds };
    template <CallKind kind>
    void RunCall();
    template <typename Fn>
    void ForEachSystem(Fn&& fn);
    void InsertSystem(std::unique_ptr<WorldSystem> system);
    void ResumeRoutine(RoutineEntry& entry);
    void ArmRoutine(RoutineState& state);
    void ResumeRoutines(RoutinePhase phase);
    void CompactRoutines();
    void ProcessDeferredDestroys();
    void CompactRegistry();
    void DestroyObjectNow(SceneObject& object);
    void DestroyComponentNow(Component& component);
    // Removes an object from its parent's children or the roots and hands it over.
    std::unique_ptr<SceneObject> Detach(SceneObject& object);

    Clock clock_;
    FrameTimings timings_;
    Input input_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Component*> registry_;
    size_t registryHoles_ = 0;
    // Per call, the registered components that take it, in registry order; a component leaves a
    // hole when disabled or found to have an empty call, closed up at the end of the frame.
    struct CallList {
        std::vector<Component*> items;
        size_t holes = 0;
    };
    CallList callLists_[kCallKinds];
    std::vector<Ref<Component>> pendingStart_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    // Entries of ended routines, reused by the next starts.
    std::vector<std::unique_ptr<RoutineEntry>> freeRoutines_;
    std::vector<std::unique_ptr<RoutineEntry>> endedRoutines_;  // scratch of CompactRoutines
    uint64_t nextRoutineId_ = 1;
    int routineDepth_ = 0;
    bool inEndOfFrame_ = false;
    bool inFrame_ = false;
    std::vector<DeferredDestroy> deferred_;
    std::vector<DeferredDestroy> dueDestroys_;  // scratch of ProcessDeferredDestroys
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    size_t systemCursor_ = 0;  // the system whose hook runs, while one does
    bool inSystemHook_ = false;
    World* previousCurrent_ = nullptr;
    bool quitRequested_ = false;
};

}  // namespace Engine
