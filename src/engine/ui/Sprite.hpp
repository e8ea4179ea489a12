// Sprites and sprite atlases: a sprite is a named rectangle of a texture with optional borders
// for nine-slicing; an atlas is one texture holding many sprites, found by name. Registered
// atlases let any image or label find a sprite by name alone ("coin") or with its atlas
// ("icons/coin"); in data a sprite field is that name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/data/Asset.hpp"
#include "engine/data/FieldCodecs.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Rect.hpp"

namespace Engine {

class Sprite final : public Asset {
public:
    // The texture, kept alive by the sprite.
    std::shared_ptr<Texture> texture;
    // The sprite's pixels in the texture (from the texture's bottom left).
    Rect rect;
    // Pixels kept unscaled at each edge when sliced: left, bottom, right, top.
    glm::vec4 border{0.0f};
    // The atlas the sprite belongs to ("" for a loose sprite).
    std::string atlasName;

    // Texture coordinates of the rect.
    Rect UV() const;
    glm::vec2 Size() const { return rect.Size(); }
    // "atlas/name", or the name of a loose sprite.
    std::string FullName() const { return atlasName.empty() ? Name() : atlasName + "/" + Name(); }
    // A sprite showing a whole texture.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture);
};

class SpriteAtlas {
public:
    SpriteAtlas(std::string name, std::shared_ptr<Texture> texture);

    const std::string& Name() const { return name_; }
    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    // Adds (or replaces) a sprite over a rect of the atlas texture; the atlas owns it.
    Sprite* Add(std::string spriteName, const Rect& rect, glm::vec4 border = glm::vec4(0.0f));
    Sprite* Find(std::string_view spriteName) const;
    std::vector<std::string> SpriteNames() const;

    // Atlases known by name, registered by whoever draws them (the game registers its icons).
    static void Register(std::shared_ptr<SpriteAtlas> atlas);
    static SpriteAtlas* FindAtlas(std::string_view atlasName);
    // "atlas/sprite" in one atlas, a bare name in every registered atlas in registration order.
    static Sprite* FindSprite(std::string_view name);

private:
    std::string name_;
    std::shared_ptr<Texture> texture_;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
};

// A sprite field in data: its name ("coin" or "icons/coin"), or null.
template <>
struct ValueCodec<Ref<Sprite>> {
    static void Read(Ref<Sprite>& value, const Json& json, ReadContext& context);
    static Json Write(const Ref<Sprite>& value, WriteContext& context);
    static void Copy(Ref<Sprite>& destination, const Ref<Sprite>& source, CopyContext&) {
        destination = source;
    }
    static std::string Name() { return "sprite"; }
};

}  // namespace Engine
