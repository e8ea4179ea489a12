// The asset database's hot reload: changed JSON files are read again beside the loaded versions,
// checked as at start, and swapped in only when every one of them reads cleanly.
#include "engine/data/AssetReload.hpp"

#include <algorithm>
#include <filesystem>
#include <set>
#include <typeindex>

#include <fmt/format.h>

#include "engine/core/FileSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/data/JsonText.hpp"
#include "engine/data/Template.hpp"

namespace Engine {

uint64_t ContentHash(std::string_view text) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash ^ (static_cast<uint64_t>(text.size()) * 0x9E3779B97F4A7C15ull);
}

// A file being reloaded: its loaded entry and the new version read from the new text.
struct AssetDatabase::Staged {
    Entry* entry = nullptr;
    Entry fresh;
    std::vector<std::string> oldNested;
    bool building = false;
    bool built = false;
};

namespace {

bool IsJsonFile(const std::string& file) {
    std::string extension = std::filesystem::path(file).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".json";
}

std::string KindOf(const Asset* asset, bool isScene) {
    if (isScene) return "Scene";
    if (asset == nullptr) return "nothing";
    if (const TypeInfo* type = TypeRegistry::Get().FindFor(*asset)) return type->name;
    return ShortTypeName(DemangledName(typeid(*asset)));
}

// Old tree -> new tree: the objects, their transforms and their components (the k-th of a type
// to the k-th of that type), children matched by name. Trees are at most kMaxJsonDepth deep.
void MapTree(const SceneObject& old, SceneObject& fresh, CopyMap& map) {
    map[&old] = &fresh;
    map[&old.GetTransform()] = &fresh.GetTransform();
    for (const auto& component : old.Components()) {
        if (component.get() == &old.GetTransform()) continue;
        const Component& self = *component;
        const std::type_info& type = typeid(self);
        size_t ordinal = 0;
        for (const auto& before : old.Components()) {
            if (before == component) break;
            const Component& earlier = *before;
            if (typeid(earlier) == type) ++ordinal;
        }
        for (const auto& candidate : fresh.Components()) {
            const Component& other = *candidate;
            if (typeid(other) != type) continue;
            if (ordinal-- == 0) {
                map[component.get()] = candidate.get();
                break;
            }
        }
    }
    std::vector<bool> taken(fresh.ChildCount(), false);
    for (const auto& child : old.Children()) {
        for (size_t i = 0; i < fresh.ChildCount(); ++i) {
            if (taken[i] || fresh.GetChild(i)->Name() != child->Name()) continue;
            taken[i] = true;
            MapTree(*child, *fresh.GetChild(i), map);
            break;
        }
    }
}

// Points the object's references at the new trees: its fields are copied out through the map
// and back.
void RemapReferences(Object& object, const CopyMap& map) {
    if (dynamic_cast<Transform*>(&object) != nullptr) return;
    const TypeInfo* type = TypeRegistry::Get().FindFor(object);
    if (type == nullptr || !type->CanCreate() || type->fromObject == nullptr || type->AllFields().empty())
        return;
    std::unique_ptr<Object> scratch = type->create();
    void* live = type->Cast(object);
    void* copy = type->Cast(*scratch);
    if (live == nullptr || copy == nullptr) return;
    CopyContext mapped(&map);
    CopyFields(*type, copy, live, mapped);
    CopyContext plain;
    CopyFields(*type, live, copy, plain);
}

void RemapTree(SceneObject& root, const CopyMap& map) {
    root.VisitHierarchy([&map](SceneObject& object) {
        for (const auto& component : object.Components()) {
            if (!component->IsBeingDestroyed()) RemapReferences(*component, map);
        }
    });
}

}  // namespace

void AssetDatabase::BuildStaged(Staged& staged) {
    if (staged.built || staged.building) return;
    staged.building = true;
    // The nesting read from the new text replaces the old.
    staged.entry->nested.clear();
    staged.fresh.name = staged.entry->name;
    staged.fresh.file = staged.entry->file;
    staged.fresh.contentHash = ContentHash(staged.fresh.text);
    LoadJson(staged.fresh);
    staged.fresh.loaded = true;
    staged.building = false;
    staged.built = true;
}

bool AssetDatabase::IsStaged(std::string_view name) const {
    return staging_ != nullptr && staging_->find(name) != staging_->end();
}

SceneObject* AssetDatabase::StagedTemplate(std::string_view name, ReadContext& context) {
    auto it = staging_->find(name);
    BuildStaged(it->second);
    if (auto* tpl = dynamic_cast<Template*>(it->second.fresh.asset.get())) return &tpl->Root();
    if (it->second.fresh.asset || it->second.fresh.isScene) {
        context.Error(fmt::format("{} is a {}, not a template", Quote(name),
                                  KindOf(it->second.fresh.asset.get(), it->second.fresh.isScene)));
    } else {
        context.Error(fmt::format("template {} could not be loaded", Quote(name)));
    }
    return nullptr;
}

AssetReloadResult AssetDatabase::ReloadChanged(World* world) {
    AssetReloadResult result;
    std::map<std::string, Staged, std::less<>> staged;
    auto report = [&result](const std::string& file, std::string message) {
        DataError error{file, "/", std::move(message)};
        Log::Error(error.Line());
        result.problems.push_back(error.Line());
    };

    // Files loaded so far whose content is not the one loaded. Those never loaded will be read
    // as they are when first used.
    for (auto& [name, entry] : entries_) {
        if (!entry.loaded || entry.path.empty() || !IsJsonFile(entry.file)) continue;
        FileReadResult read = FileSystem::Current().ReadFile(entry.path);
        if (read.status == FileReadResult::Status::Missing) {
            Log::Warning(fmt::format("{}: the file is gone; its loaded version stays", entry.file));
            continue;
        }
        if (read.status == FileReadResult::Status::Failed) {
            report(entry.file, read.error);
            continue;
        }
        if (ContentHash(read.text) == entry.contentHash) continue;
        Staged& s = staged[name];
        s.entry = &entry;
        s.fresh.text = std::move(read.text);
    }
    if (staged.empty() && result.problems.empty()) return result;

    // A template copies the trees it nests when it is read: those nesting a changed one are read
    // again too. Each round adds at least one, so there are at most as many rounds as entries.
    for (size_t round = 0; round < entries_.size(); ++round) {
        bool grew = false;
        for (auto& [name, entry] : entries_) {
            if (staged.count(name) > 0 || !entry.loaded ||
                dynamic_cast<Template*>(entry.asset.get()) == nullptr)
                continue;
            const bool nestsChanged =
                std::any_of(entry.nested.begin(), entry.nested.end(),
                            [&staged](const std::string& n) { return staged.count(n) > 0; });
            if (!nestsChanged) continue;
            std::string text = entry.text;
            if (!entry.path.empty()) {
                FileReadResult read = FileSystem::Current().ReadFile(entry.path);
                if (read.status != FileReadResult::Status::Read) {
                    report(entry.file, read.error.empty() ? "the file is gone" : read.error);
                    continue;
                }
                text = std::move(read.text);
            }
            Staged& s = staged[name];
            s.entry = &entry;
            s.fresh.text = std::move(text);
            grew = true;
        }
        if (!grew) break;
    }

    // Read every new version with the checks of a first load. Problems the loaded versions had
    // already were played through with their fallbacks: only new ones are the edit's.
    std::set<std::string> known;
    for (const DataError& error : problems_) {
        if (staged.count(std::filesystem::path(error.file).replace_extension().generic_string()) > 0)
            known.insert(error.Line());
    }
    const size_t before = problems_.size();
    for (auto& [name, s] : staged) s.oldNested = s.entry->nested;
    staging_ = &staged;
    for (auto& [name, s] : staged) BuildStaged(s);
    staging_ = nullptr;
    for (size_t i = before; i < problems_.size(); ++i) {
        if (known.count(problems_[i].Line()) == 0) result.problems.push_back(problems_[i].Line());
    }
    problems_.resize(before);
    // Loaded objects keep their identity only while their type stays.
    for (auto& [name, s] : staged) {
        const Entry& old = *s.entry;
        if (old.asset == nullptr && !old.isScene) continue;  // it did not load before
        const std::string was = KindOf(old.asset.get(), old.isScene);
        const std::string now = KindOf(s.fresh.asset.get(), s.fresh.isScene);
        if ((s.fresh.asset || s.fresh.isScene) && was != now)
            report(old.file,
                   fmt::format("the type changed from {} to {}; restart the game to load it", was, now));
    }
    for (auto& [name, s] : staged) result.reloaded.push_back(name);
    if (result.Refused()) {
        for (auto& [name, s] : staged) s.entry->nested = std::move(s.oldNested);
        return result;
    }

    // Swap in: data assets take the new values in place, templates their new trees.
    CopyMap remap;
    std::vector<std::unique_ptr<Asset>> retired;
    for (auto& [name, s] : staged) {
        Entry& entry = *s.entry;
        entry.contentHash = s.fresh.contentHash;
        if (s.fresh.isScene) {
            entry.isScene = true;
            entry.scene = std::move(s.fresh.scene);
            continue;
        }
        Asset* old = entry.asset.get();
        if (old == nullptr) {
            entry.asset = std::move(s.fresh.asset);
            continue;
        }
        if (auto* oldTemplate = dynamic_cast<Template*>(old)) {
            auto* newTemplate = static_cast<Template*>(s.fresh.asset.get());
            remap[oldTemplate] = newTemplate;
            MapTree(oldTemplate->Root(), newTemplate->Root(), remap);
            retired.push_back(std::move(entry.asset));
            entry.asset = std::move(s.fresh.asset);
            continue;
        }
        const TypeInfo* type = TypeRegistry::Get().FindFor(*old);
        CopyContext copy;
        CopyFields(*type, type->Cast(*old), type->Cast(*s.fresh.asset), copy);
        old->OnLoaded();
    }
    if (!remap.empty()) {
        for (auto& [name, entry] : entries_) {
            if (auto* tpl = dynamic_cast<Template*>(entry.asset.get())) {
                RemapTree(tpl->Root(), remap);
            } else if (entry.asset) {
                RemapReferences(*entry.asset, remap);
            }
        }
        if (world != nullptr) {
            for (const auto& root : world->Roots()) RemapTree(*root, remap);
        }
    }
    return result;
}

}  // namespace Engine
