#include "engine/core/Event.hpp"

#include <memory>

namespace Engine {

namespace {
ListenerId gNextListener = 1;
PersistentCallRunner gRunner = nullptr;

// Snapshot storage by nesting depth of raises; never destroyed (raises may run at exit).
std::vector<std::unique_ptr<std::vector<PersistentCall>>>& SnapshotPool() {
    static auto* pool = new std::vector<std::unique_ptr<std::vector<PersistentCall>>>();
    return *pool;
}
size_t gSnapshotDepth = 0;
}  // namespace

detail::PersistentSnapshot::PersistentSnapshot(const std::vector<PersistentCall>& calls) {
    auto& pool = SnapshotPool();
    if (gSnapshotDepth == pool.size()) pool.push_back(std::make_unique<std::vector<PersistentCall>>());
    calls_ = pool[gSnapshotDepth++].get();
    *calls_ = calls;
}

detail::PersistentSnapshot::~PersistentSnapshot() {
    // Drops the targets' references but keeps the storage.
    for (PersistentCall& call : *calls_) call.target = nullptr;
    --gSnapshotDepth;
}

ListenerId detail::NextListenerId() {
    return gNextListener++;
}

void SetPersistentCallRunner(PersistentCallRunner runner) {
    gRunner = runner;
}

void RunPersistentCall(const PersistentCall& call) {
    if (gRunner != nullptr) gRunner(call);
}

}  // namespace Engine
