#include "engine/core/Event.hpp"

namespace Engine {

namespace {
ListenerId gNextListener = 1;
PersistentCallRunner gRunner = nullptr;
}  // namespace

ListenerId detail::NextListenerId() { return gNextListener++; }

void SetPersistentCallRunner(PersistentCallRunner runner) { gRunner = runner; }

void RunPersistentCall(const PersistentCall& call) {
    if (gRunner != nullptr) gRunner(call);
}

}  // namespace Engine
