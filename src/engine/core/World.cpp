/*
 * Runs the life of a scene: it owns the root objects, calls systems and components in a fixed
 * order each frame, resumes coroutines and carries out destroys. Enabling a component gives it
 * slots in a registry and in per-call lists; disabling only nulls those slots, since a walk by
 * index may be under way, and Tick closes the holes near its end. Starts, timed destroys and
 * routine waits are queued and served at set points of the frame. Components hold their own slot
 * indices and routine ids, so both sides must change together.
 */
#include "engine/core/World.hpp"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.hpp"

namespace Engine {

namespace {
World* gCurrent = nullptr;
// Marks a component that holds no slot in a list; the largest size_t can't be a real index.
constexpr size_t kNoIndex = static_cast<size_t>(-1);

// Per class (by its class index), the per-frame calls found empty: later components of the class
// never join those lists. Never destroyed, like the registries (statics enable at exit).
std::vector<uint8_t>& ClassIdleCalls() {
    static auto* idle = [] {
        auto* made = new std::vector<uint8_t>();
        // Room for every registered class, so that a class first found idle in a running frame
        // allocates nothing.
        made->reserve(1024);
        return made;
    }();
    return *idle;
}
}  // namespace

// Worlds nest: each remembers the one that was current before it, and its destructor hands that
// one back.
World::World() : previousCurrent_(gCurrent) {
    gCurrent = this;
    // Room for the timed destroys of a busy frame (smashes, effects), so the first ones of a
    // running level allocate nothing.
    constexpr size_t kDeferredRoom = 64;
    deferred_.reserve(kDeferredRoom);
    dueDestroys_.reserve(kDeferredRoom);
}

World::~World() {
    // Objects go first, while routines and systems still exist, because their disable and destroy
    // hooks may still reach them. The systems are then released from the back, so the latest phase
    // goes first.
    Clear();
    routines_.clear();
    freeRoutines_.clear();
    while (!systems_.empty()) systems_.pop_back();
    if (gCurrent == this) gCurrent = previousCurrent_;
}

World* World::Current() {
    return gCurrent;
}

// ---- frame ----

template <typename Fn>
void World::ForEachActive(Fn&& fn) {
    // Components enabled during the walk wait for the next frame; disabled ones leave holes.
    const size_t count = registry_.size();
    // The count is taken before the walk, and the slot is read afresh on each turn, so a component
    // disabled by an earlier call is seen as null and skipped.
    for (size_t i = 0; i < count; ++i) {
        Component* c = registry_[i];
        if (c != nullptr && c->started_) fn(*c);
    }
}

template <World::CallKind kind>
void World::RunCall() {
    // As ForEachActive, over the components that have this call.
    CallList& list = callLists_[kind];
    constexpr auto idleBit = static_cast<uint8_t>(1u << kind);
    const size_t count = list.items.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list.items[i];
        // A component gets no frame calls until RunPendingStarts has set started_, even though it
        // has held its slot since it was enabled.
        if (c == nullptr || !c->started_) continue;
        if constexpr (kind == kUpdateCall) {
            c->Guard("Update", [c] { c->Update(); });
        } else if constexpr (kind == kLateUpdateCall) {
            c->Guard("LateUpdate", [c] { c->LateUpdate(); });
        } else {
            c->Guard("FixedUpdate", [c] { c->FixedUpdate(); });
        }
        // Still in its slot means still alive: a destroyed one was disabled first, and nothing
        // else is ever put into a slot before a compaction.
        if (list.items[i] != c || (c->idleCalls_ & idleBit) == 0) continue;
        // The component leaves only this call's list; it keeps its registry slot and its other
        // calls. Resetting callIndex_ matters, as DisableComponent would otherwise null a slot
        // that may belong to another component after compaction.
        list.items[i] = nullptr;
        ++list.holes;
        c->callIndex_[kind] = kNoIndex;
        std::vector<uint8_t>& classIdle = ClassIdleCalls();
        const uint32_t cls = c->ClassIndex();
        // The table grows on demand: class index 5 with 3 entries makes it 6 long, and the zeros
        // added mean that no idle call is known for those classes.
        if (classIdle.size() <= cls) classIdle.resize(cls + 1, 0);
        classIdle[cls] |= idleBit;
    }
}

template <typename Fn>
void World::ForEachSystem(Fn&& fn) {
    // By index: a hook may add a system (InsertSystem keeps the cursor on the running one).
    inSystemHook_ = true;
    // The cursor is a member so that InsertSystem can move it, which also means that one walk must
    // not be started from inside another.
    for (systemCursor_ = 0; systemCursor_ < systems_.size(); ++systemCursor_) fn(*systems_[systemCursor_]);
    inSystemHook_ = false;
}

void World::InsertSystem(std::unique_ptr<WorldSystem> system) {
    const FramePhase phase = system->Phase();
    auto later = [](FramePhase p, const std::unique_ptr<WorldSystem>& s) { return p < s->Phase(); };
    // upper_bound places the new system after those of the same phase, so equal phases run in the
    // order of insertion: a phase 1 system added to phases 1, 1, 3 lands at index 2.
    auto at = std::upper_bound(systems_.begin(), systems_.end(), phase, later);
    const auto index = static_cast<size_t>(at - systems_.begin());
    systems_.insert(at, std::move(system));
    // An insertion at or before the running system shifts that one up by a slot. Without the step
    // the loop would run it a second time; with it, the new system first joins at the next walk.
    // One inserted behind the cursor is still reached in this walk.
    if (inSystemHook_ && index <= systemCursor_) ++systemCursor_;
}

void World::Tick(float realDeltaTime) {
    using TimeClock = std::chrono::steady_clock;
    const auto ms = [](TimeClock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    World* previous = gCurrent;
    gCurrent = this;
    inFrame_ = true;

    // Events are polled before the input frame begins and before logicStart is taken, so this time
    // is in none of the three timings.
    ForEachSystem([this](WorldSystem& system) { system.PollEvents(*this); });
    input_.BeginFrame();

    const auto logicStart = TimeClock::now();
    TimeClock::duration physics{};
    int steps = clock_.BeginFrame(realDeltaTime);
    // The clock decides how many fixed steps the frame holds. With zero steps neither FixedUpdate
    // nor the physics hooks run; with several, each step runs all FixedUpdate calls and then
    // physics.
    for (int s = 0; s < steps; ++s) {
        clock_.BeginFixedStep();
        RunCall<kFixedUpdateCall>();
        const auto physicsStart = TimeClock::now();
        ForEachSystem([this](WorldSystem& system) { system.PhysicsStep(*this, clock_.FixedDeltaTime()); });
        physics += TimeClock::now() - physicsStart;
        clock_.EndFixedStep();
    }

    // Starts come after the fixed steps, so a component enabled since the last frame gets Start
    // and Update now but its first FixedUpdate in a later frame. One enabled in FixedUpdate still
    // starts in this frame, one enabled in Update waits for the next.
    RunPendingStarts();
    RunCall<kUpdateCall>();
    ResumeRoutines(RoutinePhase::Update);
    RunCall<kLateUpdateCall>();
    ForEachSystem([this](WorldSystem& system) { system.LateFrame(*this); });

    const auto renderStart = TimeClock::now();
    ForEachSystem([this](WorldSystem& system) { system.Render(*this); });
    TimeClock::duration render = TimeClock::now() - renderStart;

    const auto endStart = TimeClock::now();
    ResumeRoutines(RoutinePhase::EndOfFrame);
    // Destroys come after rendering and the end-of-frame routines, so an object destroyed in
    // Update is still there for both. Compaction follows them to close the holes they leave, at a
    // point where no walk over the lists is running.
    ProcessDeferredDestroys();
    CompactRegistry();
    CompactRoutines();
    const auto presentStart = TimeClock::now();
    ForEachSystem([this](WorldSystem& system) { system.EndFrame(*this); });
    const auto end = TimeClock::now();
    render += end - presentStart;
    timings_.physics = ms(physics);
    timings_.render = ms(render);
    // Physics lies inside the span up to renderStart and is taken out again. With 8 ms to
    // renderStart, 3 of them physics, and 1 ms of end work, logic is 6 ms. Render covers the
    // Render and EndFrame hooks.
    timings_.logic = ms((renderStart - logicStart) - physics + (presentStart - endStart));
    clock_.EndFrame();
    inFrame_ = false;

    // An outer world becomes current again after the tick; if there was none, this one stays
    // current.
    gCurrent = previous ? previous : this;
}

void World::RunPendingStarts() {
    // Start calls may enable further components; they start in the same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        // The size is read on each turn and the entry fetched by index, since a Start that enables
        // components can grow and move the vector. The reference gives null for a component that
        // has gone meanwhile.
        Component* c = pendingStart_[i].Get();
        if (c == nullptr) continue;
        // The flag is cleared even when the start is skipped, so a component disabled before its
        // turn can be queued again by the next enable.
        c->startQueued_ = false;
        if (c->started_ || !c->enableCalled_) continue;
        // Set before the call, so that disabling and enabling the component inside its own Start
        // doesn't queue a second one.
        c->started_ = true;
        c->Guard("Start", [c] { c->Start(); });
    }
    pendingStart_.clear();
}

void World::EnableComponent(Component& c) {
    c.enableCalled_ = true;
    if (&c == &c.owner_->GetTransform()) return;  // the transform takes no calls
    c.registryIndex_ = registry_.size();
    registry_.push_back(&c);
    const std::vector<uint8_t>& classIdle = ClassIdleCalls();
    const uint32_t cls = c.ClassIndex();
    // Takes over what earlier components of the class were found to lack, so that this one gets no
    // slot in those lists at all.
    if (cls < classIdle.size()) c.idleCalls_ |= classIdle[cls];
    for (int kind = 0; kind < kCallKinds; ++kind) {
        if ((c.idleCalls_ & (1u << kind)) != 0) continue;
        CallList& list = callLists_[kind];
        c.callIndex_[kind] = list.items.size();
        list.items.push_back(&c);
    }
    // Start runs once in a component's life: enabling it again after that only calls OnEnable, and
    // a second enable while it is queued adds no second entry.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStart_.emplace_back(&c);
    }
    c.Guard("OnEnable", [&c] { c.OnEnable(); });
}

void World::DisableComponent(Component& c) {
    c.enableCalled_ = false;
    // The transform never got a slot in EnableComponent, so its index may be unset here.
    if (c.registryIndex_ != kNoIndex) {
        registry_[c.registryIndex_] = nullptr;
        ++registryHoles_;
        c.registryIndex_ = kNoIndex;
    }
    for (int kind = 0; kind < kCallKinds; ++kind) {
        size_t& index = c.callIndex_[kind];
        if (index == kNoIndex) continue;
        callLists_[kind].items[index] = nullptr;
        ++callLists_[kind].holes;
        index = kNoIndex;
    }
    // Stopped before OnDisable runs, so this doesn't touch a routine that the hook itself starts.
    StopAllRoutines(c);
    c.Guard("OnDisable", [&c] { c.OnDisable(); });
}

void World::CompactRegistry() {
    // Closing up keeps the order, which is the order of the calls.
    for (int kind = 0; kind < kCallKinds; ++kind) {
        CallList& list = callLists_[kind];
        if (list.holes == 0) continue;
        size_t out = 0;
        for (size_t i = 0; i < list.items.size(); ++i) {
            if (Component* c = list.items[i]) {
                // Each survivor's own index is rewritten as it moves: A, null, C becomes A, C, and
                // C's index goes from 2 to 1. A stale index would make a later disable null the
                // wrong slot.
                c->callIndex_[kind] = out;
                list.items[out++] = c;
            }
        }
        list.items.resize(out);
        list.holes = 0;
    }
    if (registryHoles_ == 0) return;
    size_t out = 0;
    for (size_t i = 0; i < registry_.size(); ++i) {
        if (Component* c = registry_[i]) {
            c->registryIndex_ = out;
            registry_[out++] = c;
        }
    }
    registry_.resize(out);
    registryHoles_ = 0;
}

// ---- objects ----

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
    std::unique_ptr<SceneObject> object(new SceneObject(std::move(name), this));
    return Adopt(std::move(object), parent);
}

SceneObject* World::Adopt(std::unique_ptr<SceneObject> tree, SceneObject* parent) {
    if (!tree) return nullptr;
    SceneObject* raw = tree.get();
    if (parent != nullptr && parent->GetWorld() != this) {
        Log::Error("Cannot adopt an object under a parent of another world", raw);
        parent = nullptr;
    }
    // The parent link must be in place before RefreshActivation at the end. The raw pointer was
    // taken earlier because the move below empties tree.
    raw->parent_ = parent;
    Transform::NoteHierarchyChange();
    if (parent != nullptr) {
        parent->children_.push_back(std::move(tree));
    } else {
        roots_.push_back(std::move(tree));
    }
    raw->SetWorldRecursive(this);
    // Lowered first so that MarkDirty finds a clean flag, whatever state the tree arrived in.
    raw->GetTransform().dirty_ = false;
    raw->GetTransform().MarkDirty();
    raw->RefreshActivation();
    return raw;
}

SceneObject* World::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->Name() != rootName || root->IsBeingDestroyed()) continue;
        if (slash == std::string_view::npos) return root.get();
        // A root of the right name without the rest of the path doesn't end the search, as a later
        // root may share its name. For "A/B/C" the root name is "A" and "B/C" is searched below
        // it.
        if (Transform* t = root->GetTransform().Find(path.substr(slash + 1))) return t->GetSceneObject();
    }
    return nullptr;
}

std::unique_ptr<SceneObject> World::Detach(SceneObject& object) {
    auto& list = object.parent_ ? object.parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &object; });
    // Null means that the object is not in the list where its parent says it is; otherwise
    // ownership passes to the caller, and dropping the result frees the whole tree.
    if (it == list.end()) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    list.erase(it);
    return owned;
}

void World::Destroy(SceneObject* object, float delay) {
    if (object == nullptr || object->destroying_) return;
    // Even without a delay the object lives until the end of a frame. A negative delay counts as
    // zero; 2.5 asked for at time 10 falls due at 12.5. Asking twice queues two entries, and the
    // later one is skipped when its turn comes.
    deferred_.push_back({Ref<Object>(object), clock_.TimeAsDouble() + std::max(0.0f, delay)});
}

void World::Destroy(Component* component, float delay) {
    if (component == nullptr || component->destroying_) return;
    deferred_.push_back({Ref<Object>(component), clock_.TimeAsDouble() + std::max(0.0f, delay)});
}

void World::DestroyImmediate(SceneObject* object) {
    if (object == nullptr || object->destroying_) return;
    if (object->GetWorld() != this) {
        Log::Error("DestroyImmediate on an object of another world", object);
        return;
    }
    DestroyObjectNow(*object);
}

void World::DestroyImmediate(Component* component) {
    if (component == nullptr || component->destroying_) return;
    DestroyComponentNow(*component);
}

// The whole tree is marked before any hook runs, so a Destroy or DestroyImmediate that a hook
// makes on one of its objects returns at once.
void World::DestroyObjectNow(SceneObject& object) {
    // Disable calls first (the whole tree goes inactive), then destroy calls, then the memory.
    object.VisitHierarchy([](SceneObject& o) { o.destroying_ = true; });
    object.RefreshActivation();
    object.VisitHierarchy([](SceneObject& o) {
        // Walked by index with the size read each time, since OnDestroy may add components. A
        // component that was never awoken gets no OnDestroy.
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (c.destroying_) continue;
            c.destroying_ = true;
            if (c.awoken_) c.Guard("OnDestroy", [&c] { c.OnDestroy(); });
        }
    });
    // The tree leaves its sibling list before it is freed, so destructors that look at the list no
    // longer find it there.
    std::unique_ptr<SceneObject> owned = Detach(object);
    owned.reset();
}

void World::DestroyComponentNow(Component& component) {
    SceneObject* owner = component.owner_;
    if (owner == nullptr) return;
    if (&component == &owner->GetTransform()) {
        Log::Error("A transform cannot be destroyed on its own; destroy the object", owner);
        return;
    }
    // Disabling clears the slots that point at the component before its memory goes, and makes
    // OnDisable come before OnDestroy.
    if (component.enableCalled_) DisableComponent(component);
    component.destroying_ = true;
    if (component.awoken_) component.Guard("OnDestroy", [&component] { component.OnDestroy(); });
    auto& list = owner->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &component; });
    if (it != list.end()) {
        (*it)->ClearLife();
        list.erase(it);
    }
}

void World::ProcessDeferredDestroys() {
    if (deferred_.empty()) return;
    // The time is read once, so all entries are judged against the same moment. Due ones run in
    // the order they were queued, not by their due time.
    const double now = clock_.TimeAsDouble();
    // Destroy calls may queue more destroys; those wait for their own turn. The due ones move to
    // a kept scratch list and the others close up in place, so no storage is made per frame.
    std::vector<DeferredDestroy>& due = dueDestroys_;
    due.clear();
    size_t kept = 0;
    for (auto& d : deferred_) {
        if (d.time <= now) {
            due.push_back(std::move(d));
        } else {
            deferred_[kept++] = std::move(d);
        }
    }
    deferred_.resize(kept);
    if (due.empty()) return;
    for (auto& d : due) {
        Object* target = d.target.Get();
        // An earlier entry of this same pass may have destroyed the target, for example as a child
        // of its object, so each one is checked again just before use.
        if (target == nullptr) continue;
        if (auto* object = dynamic_cast<SceneObject*>(target)) {
            if (!object->destroying_) DestroyObjectNow(*object);
        } else if (auto* component = dynamic_cast<Component*>(target)) {
            if (!component->destroying_) DestroyComponentNow(*component);
        }
    }
    due.clear();
}

void World::Clear() {
    // The list is tested anew on each turn, so roots created by destroy hooks are destroyed as
    // well.
    while (!roots_.empty()) {
        SceneObject* root = roots_.back().get();
        if (root->destroying_) {
            roots_.pop_back();
            continue;
        }
        DestroyObjectNow(*root);
    }
    deferred_.clear();
    CompactRegistry();
}

// ---- application notifications ----

void World::SendApplicationPause(bool paused) {
    // Walks the registry rather than a call list, so components with no per-frame calls are told
    // too, provided they have started.
    ForEachActive(
        [paused](Component& c) { c.Guard("OnApplicationPause", [&] { c.OnApplicationPause(paused); }); });
}
void World::SendApplicationFocus(bool focused) {
    ForEachActive(
        [focused](Component& c) { c.Guard("OnApplicationFocus", [&] { c.OnApplicationFocus(focused); }); });
}
void World::SendApplicationQuit() {
    ForEachActive([](Component& c) { c.Guard("OnApplicationQuit", [&c] { c.OnApplicationQuit(); }); });
}

// ---- routines ----

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
    // The empty handle returned here is one that StopRoutine ignores.
    if (!routine.Valid()) return {};
    std::unique_ptr<RoutineEntry> entry;
    if (freeRoutines_.empty()) {
        entry = std::make_unique<RoutineEntry>();
    } else {
        entry = std::move(freeRoutines_.back());
        freeRoutines_.pop_back();
    }
    // A reused entry gets a fresh id, so a handle from its former use doesn't match the new
    // routine.
    entry->state.id = nextRoutineId_++;
    entry->owner = Ref<Component>(&owner);
    entry->routine = std::move(routine);
    // The coroutine keeps a plain pointer to the state. That holds because entries live on the
    // heap and stay put when routines_ grows or is compacted.
    entry->routine.GetHandle().promise().state = &entry->state;
    entry->state.leaf = entry->routine.GetHandle();
    RoutineEntry& ref = *entry;
    routines_.push_back(std::move(entry));
    owner.routines_.push_back(ref.state.id);
    // The first part runs right here, up to the first wait, before the caller gets the handle. The
    // id is already recorded with the owner, so disabling the owner from that part stops the
    // routine too.
    ResumeRoutine(ref);
    return {ref.state.id};
}

void World::ResumeRoutine(RoutineEntry& entry) {
    RoutineState& state = entry.state;
    // While this is set, stopping the routine only marks it: destroying a coroutine that is not
    // suspended is undefined. The depth count holds off CompactRoutines in the same way.
    state.running = true;
    ++routineDepth_;
    state.leaf.resume();
    --routineDepth_;
    state.running = false;
    // An escaped exception is rethrown only to read its message; it is logged, and the routine
    // ends without reaching the frame loop.
    if (auto& error = entry.routine.GetHandle().promise().error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Log::Error(fmt::format("A routine failed: {}", e.what()), entry.owner.Get());
        } catch (...) {
            Log::Error("A routine failed", entry.owner.Get());
        }
        error = nullptr;
        state.done = true;
    }
    // A routine stopped during its own step is not armed again; CompactRoutines releases it.
    if (!state.done && !state.stopped) ArmRoutine(state);
}

void World::ArmRoutine(RoutineState& state) {
    if (state.armed) return;
    state.armed = true;
    // Between frames the frame count already names the coming frame.
    const int64_t frame = inFrame_ ? clock_.FrameCount() : clock_.FrameCount() - 1;
    switch (state.wait) {
        case RoutineWait::EndOfFrame:
            // In frame 10 an end-of-frame wait made during Update resumes in frame 10, but one
            // made while end-of-frame routines run gets 11, or it could resume twice in one frame.
            state.resumeFrame = inEndOfFrame_ ? frame + 1 : frame;
            break;
        case RoutineWait::Seconds:
            // Both limits apply: a wait of 0.5 made in frame 10 at time 5 resumes in the first
            // frame from 11 on whose time is at least 5.5. A wait of zero still takes a frame.
            state.resumeFrame = frame + 1;
            state.wakeTime = clock_.TimeAsDouble() + state.waitSeconds;
            break;
        case RoutineWait::RealSeconds:
            state.resumeFrame = frame + 1;
            state.wakeTime = clock_.UnscaledTimeAsDouble() + state.waitSeconds;
            break;
        case RoutineWait::None:
        case RoutineWait::NextFrame:
        case RoutineWait::Until:
            // Made in frame 10 this gives 11. Made between frames, with the count already at 10
            // for the coming frame, it gives 10, so no frame is lost.
            state.resumeFrame = frame + 1;
            break;
    }
}

void World::ResumeRoutines(RoutinePhase phase) {
    inEndOfFrame_ = phase == RoutinePhase::EndOfFrame;
    const int64_t frame = clock_.FrameCount();
    // Routines started during the pass lie beyond the count; they have already run to their first
    // wait.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& entry = *routines_[i];
        RoutineState& state = entry.state;
        if (state.done || state.stopped || state.running) continue;
        // A routine whose owner is gone is stopped rather than resumed, as its body may still use
        // the owner.
        if (!entry.owner) {
            state.stopped = true;
            continue;
        }
        // Checked before the wait itself, so an Until condition is first called in the frame after
        // the wait was made.
        if (frame < state.resumeFrame) continue;
        bool ready = false;
        if (phase == RoutinePhase::EndOfFrame) {
            ready = state.wait == RoutineWait::EndOfFrame;
        } else {
            switch (state.wait) {
                case RoutineWait::None:
                case RoutineWait::NextFrame:
                    ready = true;
                    break;
                case RoutineWait::Seconds:
                    ready = clock_.TimeAsDouble() >= state.wakeTime;
                    break;
                case RoutineWait::RealSeconds:
                    ready = clock_.UnscaledTimeAsDouble() >= state.wakeTime;
                    break;
                case RoutineWait::Until:
                    // An empty condition counts as met, so the routine can't hang on it.
                    ready = !state.until || state.until();
                    break;
                case RoutineWait::EndOfFrame:
                    ready = false;
                    break;
            }
        }
        if (ready) ResumeRoutine(entry);
    }
    inEndOfFrame_ = false;
}

void World::CompactRoutines() {
    if (routineDepth_ > 0) return;
    // Ended entries go to the free list, cleared (their coroutine frames released).
    size_t kept = 0;
    for (size_t i = 0; i < routines_.size(); ++i) {
        std::unique_ptr<RoutineEntry>& e = routines_[i];
        // A running entry stays even if it is marked as ended, since its coroutine can't be
        // released yet.
        if (!(e->state.done || e->state.stopped) || e->state.running) {
            if (kept != i) routines_[kept] = std::move(e);
            ++kept;
            continue;
        }
        // Takes the id off the owner's list too, which would otherwise grow with each routine that
        // ends by itself.
        if (Component* owner = e->owner.Get()) std::erase(owner->routines_, e->state.id);
        endedRoutines_.push_back(std::move(e));
    }
    routines_.resize(kept);
    // Released after the list is settled: a frame's destructors may start routines.
    for (std::unique_ptr<RoutineEntry>& ended : endedRoutines_) {
        ended->routine = Routine();
        ended->owner = Ref<Component>();
        ended->state = RoutineState();
        freeRoutines_.push_back(std::move(ended));
    }
    endedRoutines_.clear();
}

void World::StopRoutine(RoutineHandle handle) {
    if (!handle) return;
    for (auto& e : routines_) {
        if (e->state.id == handle.id) {
            e->state.stopped = true;
            // A suspended coroutine is released at once, with its locals; the entry stays in the
            // list, marked as stopped, until CompactRoutines recycles it.
            if (!e->state.running) e->routine = Routine();
            return;
        }
    }
}

void World::StopAllRoutines(Component& owner) {
    for (uint64_t id : owner.routines_) {
        for (auto& e : routines_) {
            if (e->state.id == id && !e->state.done) {
                e->state.stopped = true;
                if (!e->state.running) e->routine = Routine();
            }
        }
    }
    owner.routines_.clear();
}

size_t World::ActiveRoutineCount() const {
    // Ended entries can stay in the list until the end of the frame, so its size alone would count
    // too many.
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [](const auto& e) {
        return !e->state.done && !e->state.stopped;
    }));
}

}  // namespace Engine
