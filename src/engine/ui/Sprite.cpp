/*
 * Cuts textures into named sprites and resolves those names to sprites for code and for data.
 * Registered atlases sit in one program-wide list that shares their ownership, while lookups hand
 * out raw pointers. The codec at the end reads a sprite field through the same lookup, so an atlas
 * must be registered before data naming its sprites is read.
 */
#include "engine/ui/Sprite.hpp"

#include <algorithm>

namespace Engine {

namespace {
std::vector<std::shared_ptr<SpriteAtlas>>& Atlases() {
    static std::vector<std::shared_ptr<SpriteAtlas>> atlases;
    return atlases;
}
}  // namespace

Rect Sprite::UV() const {
    if (!texture) return {0.0f, 0.0f, 1.0f, 1.0f};
    auto w = static_cast<float>(texture->Width());
    auto h = static_cast<float>(texture->Height());
    // A rect at x 64, 32 wide, in a texture 256 wide gives u 0.25 and width 0.125.
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture) {
    auto sprite = std::make_shared<Sprite>();
    if (texture) {
        // The name and size are read here because the pointer is moved away below.
        sprite->SetName(texture->Name());
        sprite->rect = {0.0f, 0.0f, static_cast<float>(texture->Width()),
                        static_cast<float>(texture->Height())};
    }
    sprite->texture = std::move(texture);
    return sprite;
}

SpriteAtlas::SpriteAtlas(std::string name, std::shared_ptr<Texture> texture)
    : name_(std::move(name)), texture_(std::move(texture)) {}

Sprite* SpriteAtlas::Add(std::string spriteName, const Rect& rect, glm::vec4 border) {
    auto sprite = std::make_shared<Sprite>();
    sprite->SetName(spriteName);
    sprite->texture = texture_;
    sprite->rect = rect;
    sprite->border = border;
    sprite->atlasName = name_;
    // Taken before the move empties the local pointer. Adding a name again drops the atlas's hold
    // on the earlier sprite, so an old raw pointer to it lasts only while something else owns that
    // sprite.
    Sprite* raw = sprite.get();
    sprites_[std::move(spriteName)] = std::move(sprite);
    return raw;
}

Sprite* SpriteAtlas::Find(std::string_view spriteName) const {
    auto it = sprites_.find(spriteName);
    return it == sprites_.end() ? nullptr : it->second.get();
}

std::vector<std::string> SpriteAtlas::SpriteNames() const {
    std::vector<std::string> names;
    for (const auto& [name, sprite] : sprites_) names.push_back(name);
    return names;
}

void SpriteAtlas::Register(std::shared_ptr<SpriteAtlas> atlas) {
    if (!atlas) return;
    auto& atlases = Atlases();
    // A newer atlas of the same name replaces the old one but goes to the end of the list, so it
    // is searched last for bare names.
    std::erase_if(atlases, [&](const auto& a) { return a->Name() == atlas->Name(); });
    atlases.push_back(std::move(atlas));
}

SpriteAtlas* SpriteAtlas::FindAtlas(std::string_view atlasName) {
    for (const auto& a : Atlases()) {
        if (a->Name() == atlasName) return a.get();
    }
    return nullptr;
}

Sprite* SpriteAtlas::FindSprite(std::string_view name) {
    // A slash commits the search to one atlas, with no fallback to the others. The first slash
    // splits, so "a/b/c" means sprite "b/c" in atlas "a".
    if (auto slash = name.find('/'); slash != std::string_view::npos) {
        SpriteAtlas* atlas = FindAtlas(name.substr(0, slash));
        return atlas ? atlas->Find(name.substr(slash + 1)) : nullptr;
    }
    for (const auto& a : Atlases()) {
        if (Sprite* sprite = a->Find(name)) return sprite;
    }
    return nullptr;
}

void ValueCodec<Ref<Sprite>>::Read(Ref<Sprite>& value, const Json& json, ReadContext& context) {
    // Cleared first, so null, a wrong type or an unknown name leaves the field empty, not holding
    // its former sprite.
    value.Reset();
    if (json.is_null()) return;
    std::string name;
    if (json.is_string()) {
        name = json.get<std::string>();
    } else if (json.is_object() && json.contains("asset") && json["asset"].is_string()) {
        name = json["asset"].get<std::string>();
    } else {
        context.Error("expected a sprite name, got " + DescribeJson(json));
        return;
    }
    if (Sprite* sprite = SpriteAtlas::FindSprite(name)) {
        value = sprite;
    } else {
        context.Error("no sprite named " + Quote(name));
    }
}

Json ValueCodec<Ref<Sprite>>::Write(const Ref<Sprite>& value, WriteContext&) {
    return value ? Json(value->FullName()) : Json();
}

}  // namespace Engine
