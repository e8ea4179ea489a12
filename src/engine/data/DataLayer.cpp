/*
 * Fills the type registry with the built-in asset types, supplies the function that turns a text
 * file into a TextAsset, and carries out listener calls that were stored as data. A stored call
 * holds a target, an operation name and an argument, so the runner looks up the type and the
 * operation afresh each time it is invoked. Failures there are logged against the target and the
 * runner simply returns.
 */
#include "engine/data/DataLayer.hpp"

#include <fstream>
#include <sstream>

#include "engine/core/Log.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/data/BinaryAsset.hpp"
#include "engine/data/Template.hpp"
#include "engine/data/TextAsset.hpp"

namespace Engine {

namespace {

std::string TypeNameOf(const Object& object) {
    if (const TypeInfo* type = TypeRegistry::Get().FindFor(object)) return type->name;
    return ShortTypeName(DemangledName(typeid(object)));
}

// Calls the operation a data listener names on its target.
void RunDataListener(const PersistentCall& call) {
    // A listener whose target yields null is skipped without a log entry.
    Object* target = call.target.Get();
    if (target == nullptr) return;
    const TypeInfo* type = TypeRegistry::Get().FindFor(*target);
    void* self = type ? type->Cast(*target) : nullptr;
    const OperationInfo* op = type ? type->FindOperation(call.operation, self) : nullptr;
    if (op == nullptr) {
        Log::Error(fmt::format("{} has no operation {}", TypeNameOf(*target), Quote(call.operation)), target);
        return;
    }
    if (!op->invoke(self, call.argument)) {
        Log::Error(fmt::format("operation {} of {} takes {}: the listener's argument does not fit",
                               Quote(op->name), TypeNameOf(*target), ArgumentKindName(op->argument)),
                   target);
    }
}

std::unique_ptr<Asset> LoadTextFile(const std::filesystem::path& file, ReadContext& context) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        context.Error("the file cannot be read");
        return nullptr;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    auto asset = std::make_unique<TextAsset>();
    asset->text = buffer.str();
    return asset;
}

}  // namespace

void RegisterDataTypes() {
    RegisterType<TextAsset>();
    RegisterType<BinaryAsset>();
    RegisterType<Template>();
    // The initialiser of a function-local static runs once, so repeated calls do not register the
    // two loaders again.
    static const bool loaders = [] {
        RegisterBinaryAssetLoader(".txt", LoadTextFile);
        RegisterBinaryAssetLoader(".csv", LoadTextFile);
        return true;
    }();
    (void)loaders;
    SetPersistentCallRunner(RunDataListener);
}

}  // namespace Engine
