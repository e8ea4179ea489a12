// Events. Action<Args...> is a multicast list of callables for notifications between code
// objects; Event<Args...> is the serialisable event list of scene wiring: listeners written in
// data (a target and an operation name, see PersistentCall) and listeners added in code.
// Adding or removing a listener while an event is raised takes effect from the next raise;
// listeners whose owner has been destroyed are skipped.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Object.hpp"

namespace Engine {

using ListenerId = uint64_t;

namespace detail {
ListenerId NextListenerId();
}

template <typename... Args>
class Action {
public:
    using Function = std::function<void(Args...)>;

    // Adds a listener; with an owner, the listener is skipped once the owner is destroyed.
    ListenerId Add(Function function, const Object* owner = nullptr) {
        std::vector<Entry>& list = Writable();
        // Listeners of destroyed owners go when the list would grow, so a long-lived event that
        // short-lived objects listen to stays as long as its live listeners.
        if (list.size() == list.capacity()) std::erase_if(list, [](const Entry& e) { return e.Dead(); });
        ListenerId id = detail::NextListenerId();
        list.push_back({id, std::move(function), owner ? owner->Life() : nullptr, owner != nullptr});
        return id;
    }
    bool Remove(ListenerId id) {
        if (!listeners_) return false;
        auto it =
            std::find_if(listeners_->begin(), listeners_->end(), [id](const Entry& e) { return e.id == id; });
        if (it == listeners_->end()) return false;
        std::vector<Entry>& list = Writable();
        std::erase_if(list, [id](const Entry& e) { return e.id == id; });
        return true;
    }
    void Clear() { listeners_.reset(); }
    size_t Count() const { return listeners_ ? listeners_->size() : 0; }
    bool Empty() const { return Count() == 0; }

    void Invoke(Args... args) const {
        // Hold this raise's list: changes made by listeners build a new one.
        const std::shared_ptr<const std::vector<Entry>> snapshot = listeners_;
        if (!snapshot) return;
        for (const Entry& e : *snapshot) {
            if (e.Dead()) continue;
            e.function(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        Function function;
        std::shared_ptr<ObjectLife> ownerLife;
        bool hasOwner;
        bool Dead() const { return hasOwner && (!ownerLife || ownerLife->object == nullptr); }
    };
    // The list to change: edited in place unless a raise in progress holds it, then copied.
    std::vector<Entry>& Writable() {
        if (!listeners_)
            listeners_ = std::make_shared<std::vector<Entry>>();
        else if (listeners_.use_count() > 1)
            listeners_ = std::make_shared<std::vector<Entry>>(*listeners_);
        return *listeners_;
    }
    std::shared_ptr<std::vector<Entry>> listeners_;
};

// A constant argument written in data for a persistent listener.
using EventArgument = std::variant<std::monostate, bool, int64_t, double, std::string, Ref<Object>>;

// A listener written in data: call the operation registered under `operation` on `target`.
struct PersistentCall {
    Ref<Object> target;
    std::string operation;
    EventArgument argument;
};

// Runs a persistent call; installed by the data layer, which owns the operation registry.
using PersistentCallRunner = void (*)(const PersistentCall& call);
void SetPersistentCallRunner(PersistentCallRunner runner);
void RunPersistentCall(const PersistentCall& call);

namespace detail {
// A copy of a list of persistent calls for one raise (a listener may edit the list), taken from
// storage kept per nesting depth so that raising allocates nothing once warm.
class PersistentSnapshot {
public:
    explicit PersistentSnapshot(const std::vector<PersistentCall>& calls);
    ~PersistentSnapshot();
    PersistentSnapshot(const PersistentSnapshot&) = delete;
    PersistentSnapshot& operator=(const PersistentSnapshot&) = delete;
    const std::vector<PersistentCall>& Calls() const { return *calls_; }

private:
    std::vector<PersistentCall>* calls_;
};
}  // namespace detail

class EventBase {
public:
    std::vector<PersistentCall> persistentCalls;

protected:
    void InvokePersistent() const {
        if (persistentCalls.empty()) return;
        const detail::PersistentSnapshot snapshot(persistentCalls);
        for (const PersistentCall& call : snapshot.Calls()) {
            if (call.target) RunPersistentCall(call);
        }
    }
};

template <typename... Args>
class Event : public EventBase {
public:
    ListenerId AddListener(typename Action<Args...>::Function function, const Object* owner = nullptr) {
        return code_.Add(std::move(function), owner);
    }
    bool RemoveListener(ListenerId id) { return code_.Remove(id); }
    // Removes the listeners added in code; the ones written in data stay.
    void RemoveAllListeners() { code_.Clear(); }
    size_t ListenerCount() const { return code_.Count() + persistentCalls.size(); }

    // Data listeners first, in their order, then code listeners in theirs.
    void Invoke(Args... args) const {
        InvokePersistent();
        code_.Invoke(args...);
    }

private:
    Action<Args...> code_;
};

}  // namespace Engine
