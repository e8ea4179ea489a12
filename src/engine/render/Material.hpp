// Materials: a shader by name and named properties (colours, vectors, floats, textures with their
// scale and offset), shader keywords and the render queue. Materials are shared: every renderer
// that holds one draws with its current values, so recolouring it recolours them all; a renderer's
// own copy (Renderer::GetMaterial) changes that renderer only. An asset:
//   {"type": "Material", "shader": "Tinted", "keywords": ["_EMISSION"],
//    "properties": {"_Color": [1, 0.4, 0.2], "_RimPower": 2, "_EmissionColor": "#FF8800",
//                   "_MainTex": {"texture": {"asset": "textures/road"}, "scale": [1, -1], "offset": [0, 0]}}}
// Materials made in code (Create, Clone) are owned by their maker; renderers and settings only
// refer to them and fall back to the default material once one is gone.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.hpp"
#include "engine/data/Asset.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/render/Shader.hpp"
#include "engine/render/Texture.hpp"

namespace Engine {

struct MaterialTexture {
    Ref<Texture> texture;
    glm::vec2 scale{1.0f};
    glm::vec2 offset{0.0f};
};

// The values set on a material, by property name.
struct MaterialProperties {
    using Value = std::variant<float, glm::vec4, MaterialTexture>;
    std::map<std::string, Value, std::less<>> values;
};

// Properties as a JSON object: a number is a float, a list of three or four numbers or a "#RRGGBB"
// string a colour (or vector), {"texture": ref, "scale": [x, y], "offset": [x, y]} or a bare
// {"asset": "textures/x"} a texture.
template <>
struct ValueCodec<MaterialProperties> {
    static void Read(MaterialProperties& value, const Json& json, ReadContext& context);
    static Json Write(const MaterialProperties& value, WriteContext& context);
    static void Copy(MaterialProperties& destination, const MaterialProperties& source, CopyContext& context);
    static std::string Name() { return "material properties"; }
};

class Material final : public Asset {
public:
    // An unknown shader name logs a warning and draws as "Standard" (declaring no property).
    explicit Material(std::string shaderName = "Standard", std::string name = "Material");
    static std::shared_ptr<Material> Create(std::string shaderName = "Standard",
                                            std::string name = "Material") {
        return std::make_shared<Material>(std::move(shaderName), std::move(name));
    }
    // A copy with the same name, shader, values and keywords.
    std::shared_ptr<Material> Clone() const;
    void CopyPropertiesFrom(const Material& other);

    // Built-ins, alive for the whole run: white "Standard", and the soft particle material.
    static Material* Default();
    static Material* DefaultParticle();

    const std::string& ShaderName() const { return shaderName_; }
    void SetShader(std::string shaderName);
    // The shader's description (Standard's when the name is unknown).
    const ShaderInfo& Shader() const { return *shader_; }

    // Whether the shader declares the property.
    bool HasProperty(std::string_view property) const;

    // Values set on the material, else the shader's default, else zero (no texture for textures).
    void SetColor(std::string_view property, const Color& color);
    Color GetColor(std::string_view property) const;
    void SetVector(std::string_view property, const glm::vec4& value);
    glm::vec4 GetVector(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;
    // nullptr removes the texture (white is drawn instead).
    void SetTexture(std::string_view property, Texture* texture);
    Texture* GetTexture(std::string_view property) const;
    // Texture coordinates become uv * scale + offset; a negative scale mirrors.
    void SetTextureScale(std::string_view property, const glm::vec2& scale);
    glm::vec2 GetTextureScale(std::string_view property) const;
    void SetTextureOffset(std::string_view property, const glm::vec2& offset);
    glm::vec2 GetTextureOffset(std::string_view property) const;

    // The main colour "_Color" and main texture "_MainTex".
    Color GetMainColor() const { return GetColor("_Color"); }
    void SetMainColor(const Color& color) { SetColor("_Color", color); }
    Texture* GetMainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(Texture* texture) { SetTexture("_MainTex", texture); }
    glm::vec2 GetMainTextureScale() const { return GetTextureScale("_MainTex"); }
    void SetMainTextureScale(const glm::vec2& scale) { SetTextureScale("_MainTex", scale); }
    glm::vec2 GetMainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(const glm::vec2& offset) { SetTextureOffset("_MainTex", offset); }

    // Shader keywords ("_EMISSION" turns emission on).
    void EnableKeyword(const std::string& keyword);
    void DisableKeyword(const std::string& keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& Keywords() const { return keywords_; }

    // The shader's queue unless set; -1 goes back to the shader's.
    int GetRenderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->renderQueue; }
    void SetRenderQueue(int queue) { renderQueue_ = queue; }
    BlendMode GetBlendMode() const { return shader_->blend; }

    // Names of the properties set on the material, in name order.
    std::vector<std::string> SetPropertyNames() const;

    static void DeclareFields(FieldDeclarer<Material>& f) {
        f.Field("shader", &Material::shaderName_)
            .Field("properties", &Material::properties_)
            .Field("keywords", &Material::keywords_)
            .Field("renderQueue", &Material::renderQueue_);
    }
    void OnLoaded() override;

private:
    const MaterialProperties::Value* FindValue(std::string_view property) const;
    MaterialTexture& Slot(std::string_view property);

    std::string shaderName_;
    const ShaderInfo* shader_;
    MaterialProperties properties_;
    std::vector<std::string> keywords_;  // sorted, each once
    int renderQueue_ = -1;
};
ENGINE_REGISTER_ASSET(Material, Asset);

}  // namespace Engine
