/*
 * Keeps a material's values in one map from property name to float, vector or texture slot, beside
 * a pointer to the description of its shader. Setters write to the map only; getters look there
 * first and, for numbers, fall back to the shader's declared default. The shader pointer follows
 * the shader name, so whatever changes the name must resolve it again. The JSON codec at the end
 * fills and writes the same map, and loading ends in OnLoaded, which restores what direct field
 * writes bypass.
 */
#include "engine/render/Material.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"

namespace Engine {

namespace {
// Always yields a description that can be pointed to for the rest of the run. The fallback is one
// static copy of Standard with its property list emptied, shared by all unknown names, so
// HasProperty is false for every name and getters find no defaults. The warning is logged on each
// failed lookup, not once per name.
const ShaderInfo& ResolveShader(const std::string& name) {
    if (const ShaderInfo* s = Shaders::Find(name)) return *s;
    Log::Warning(fmt::format("Unknown shader '{}': drawing with Standard", name));
    static const ShaderInfo unknown = [] {
        ShaderInfo info = Shaders::Standard();
        info.properties.clear();
        return info;
    }();
    return unknown;
}
}  // namespace

// The shader is looked up from the member, since the parameter has already been moved from; this
// relies on shaderName_ being declared before shader_.
Material::Material(std::string shaderName, std::string name)
    : shaderName_(std::move(shaderName)), shader_(&ResolveShader(shaderName_)) {
    SetName(std::move(name));
}

// Loaded fields are written straight into the members, past SetShader and EnableKeyword. Sorting
// comes before unique because unique only drops neighbouring repeats: B, A, B becomes A, B, B and
// then A, B. The keyword searches depend on that order.
void Material::OnLoaded() {
    shader_ = &ResolveShader(shaderName_);
    std::sort(keywords_.begin(), keywords_.end());
    keywords_.erase(std::unique(keywords_.begin(), keywords_.end()), keywords_.end());
}

std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>(shaderName_, GetName());
    copy->CopyPropertiesFrom(*this);
    return copy;
}

// Takes over everything but the name, including the render queue override. Texture slots are
// copied as references, so both materials use the same textures, while later changes to values
// stay separate.
void Material::CopyPropertiesFrom(const Material& other) {
    if (this == &other) return;
    shaderName_ = other.shaderName_;
    shader_ = other.shader_;
    properties_ = other.properties_;
    keywords_ = other.keywords_;
    renderQueue_ = other.renderQueue_;
}

Material* Material::Default() {
    static const std::shared_ptr<Material> material = Create("Standard", "Default");
    return material.get();
}

// Built on the first call and handed out to every caller, so a change made through the pointer
// shows wherever this material is used.
Material* Material::DefaultParticle() {
    static const std::shared_ptr<Material> material = [] {
        auto m = Create("Particles/Alpha", "DefaultParticle");
        m->SetMainTexture(Texture::SoftCircle());
        return m;
    }();
    return material.get();
}

void Material::SetShader(std::string shaderName) {
    shaderName_ = std::move(shaderName);
    shader_ = &ResolveShader(shaderName_);
}

bool Material::HasProperty(std::string_view property) const {
    return shader_->Find(property) != nullptr;
}

void Material::EnableKeyword(const std::string& keyword) {
    // Finds the place that keeps the list sorted; a keyword already there is left alone.
    auto it = std::lower_bound(keywords_.begin(), keywords_.end(), keyword);
    if (it == keywords_.end() || *it != keyword) keywords_.insert(it, keyword);
}

void Material::DisableKeyword(const std::string& keyword) {
    std::erase(keywords_, keyword);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    // Comparing as string views spares building a string for the lookup.
    return std::binary_search(keywords_.begin(), keywords_.end(), keyword,
                              [](std::string_view a, std::string_view b) { return a < b; });
}

// Returns nullptr when the material itself has no value, whatever the shader declares. The result
// may hold any of the three types, so callers check the type before using it.
const MaterialProperties::Value* Material::FindValue(std::string_view property) const {
    auto it = properties_.values.find(property);
    return it == properties_.values.end() ? nullptr : &it->second;
}

// Gives the texture setters a slot to change, creating one with scale 1 and offset 0 when needed.
// A float or vector under the same name is replaced. An existing slot is kept, so setting a new
// texture, or none, preserves its scale and offset.
MaterialTexture& Material::Slot(std::string_view property) {
    auto& values = properties_.values;
    auto it = values.find(property);
    if (it == values.end() || !std::holds_alternative<MaterialTexture>(it->second)) {
        it = values.insert_or_assign(std::string(property), MaterialTexture{}).first;
    }
    return std::get<MaterialTexture>(it->second);
}

// Colours are stored as plain vectors, so SetColor and SetVector write the same kind of value and
// either getter reads it.
void Material::SetColor(std::string_view property, const Color& color) {
    properties_.values.insert_or_assign(std::string(property), color.ToVec4());
}

Color Material::GetColor(std::string_view property) const {
    return Color(GetVector(property));
}

void Material::SetVector(std::string_view property, const glm::vec4& value) {
    properties_.values.insert_or_assign(std::string(property), value);
}

// Values are not converted between types: a float set under this name is passed over and the
// shader's default is returned. That default may belong to a property declared as a float, in
// which case the whole stored vector comes back.
glm::vec4 Material::GetVector(std::string_view property) const {
    if (const auto* v = FindValue(property)) {
        if (auto* vec = std::get_if<glm::vec4>(v)) return *vec;
    }
    if (const ShaderProperty* p = shader_->Find(property); p && p->type != ShaderPropertyType::Texture) {
        return p->defaultValue;
    }
    return glm::vec4(0.0f);
}

void Material::SetFloat(std::string_view property, float value) {
    // Replaces any value of another type, including a texture slot with its scale and offset.
    properties_.values.insert_or_assign(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
    if (const auto* v = FindValue(property)) {
        if (auto* f = std::get_if<float>(v)) return *f;
    }
    // Stricter than GetVector: only a property declared as a float supplies a default, taken from
    // the x component.
    if (const ShaderProperty* p = shader_->Find(property); p && p->type == ShaderPropertyType::Float) {
        return p->defaultValue.x;
    }
    return 0.0f;
}

void Material::SetTexture(std::string_view property, Texture* texture) {
    Slot(property).texture = texture;
}

Texture* Material::GetTexture(std::string_view property) const {
    if (const auto* v = FindValue(property)) {
        if (auto* slot = std::get_if<MaterialTexture>(v)) return slot->texture.Get();
    }
    return nullptr;
}

void Material::SetTextureScale(std::string_view property, const glm::vec2& scale) {
    Slot(property).scale = scale;
}

glm::vec2 Material::GetTextureScale(std::string_view property) const {
    if (const auto* v = FindValue(property)) {
        if (auto* slot = std::get_if<MaterialTexture>(v)) return slot->scale;
    }
    return glm::vec2(1.0f);
}

void Material::SetTextureOffset(std::string_view property, const glm::vec2& offset) {
    Slot(property).offset = offset;
}

glm::vec2 Material::GetTextureOffset(std::string_view property) const {
    if (const auto* v = FindValue(property)) {
        if (auto* slot = std::get_if<MaterialTexture>(v)) return slot->offset;
    }
    return glm::vec2(0.0f);
}

std::vector<std::string> Material::SetPropertyNames() const {
    std::vector<std::string> names;
    for (const auto& [name, value] : properties_.values) names.push_back(name);
    return names;
}

// ---- the properties in JSON ----

void ValueCodec<MaterialProperties>::Read(MaterialProperties& value, const Json& json, ReadContext& context) {
    // The JSON type alone picks the kind of value; the shader's declarations are not consulted.
    // Anything but an object is reported and leaves the current values as they were.
    if (!json.is_object()) {
        context.Error("expected an object of material properties, got " + DescribeJson(json));
        return;
    }
    // The object replaces the whole set, so properties it does not name are gone afterwards.
    value.values.clear();
    for (auto it = json.begin(); it != json.end(); ++it) {
        auto at = context.At(it.key());
        const Json& v = it.value();
        if (v.is_number()) {
            float f = 0.0f;
            ValueCodec<float>::Read(f, v, context);
            value.values.insert_or_assign(it.key(), f);
        } else if (v.is_string() || (v.is_array() && (v.size() == 3 || v.size() == 4))) {
            // Colours and vectors share one form; three numbers leave the fourth at 1.
            Color c;
            ValueCodec<Color>::Read(c, v, context);
            value.values.insert_or_assign(it.key(), c.ToVec4());
        } else if (v.is_object() || v.is_null()) {
            // Read in place: the texture reference is fixed up at the map node's address.
            auto [node, inserted] = value.values.insert_or_assign(it.key(), MaterialTexture{});
            // Map nodes stay put while later properties are inserted, so this reference and the
            // address of its texture remain good.
            MaterialTexture& slot = std::get<MaterialTexture>(node->second);
            // Any one of the three keys marks the long form, and settings left out keep their
            // defaults: {"scale": [2, 2]} gives no texture and offset 0. An object with none of
            // them, or null, is read as the texture reference itself.
            if (v.is_object() && (v.contains("texture") || v.contains("scale") || v.contains("offset"))) {
                for (auto m = v.begin(); m != v.end(); ++m) {
                    auto inner = context.At(m.key());
                    if (m.key() == "texture") {
                        ValueCodec<Ref<Texture>>::Read(slot.texture, m.value(), context);
                    } else if (m.key() == "scale") {
                        ValueCodec<glm::vec2>::Read(slot.scale, m.value(), context);
                    } else if (m.key() == "offset") {
                        ValueCodec<glm::vec2>::Read(slot.offset, m.value(), context);
                    } else {
                        context.Error("unknown texture setting " + Quote(m.key()) +
                                      " (texture, scale, offset)");
                    }
                }
            } else {
                ValueCodec<Ref<Texture>>::Read(slot.texture, v, context);
            }
        } else {
            // A list of two numbers, for example, ends here: it is reported and no value is stored
            // for that name.
            context.Error("expected a number, a colour or a texture, got " + DescribeJson(v));
        }
    }
}

// Textures are always written in the long form with all three settings, which Read recognises by
// its keys. A vector does not remember whether it was read from a colour string or a list, so both
// are written as vectors.
Json ValueCodec<MaterialProperties>::Write(const MaterialProperties& value, WriteContext& context) {
    Json out = Json::object();
    for (const auto& [name, v] : value.values) {
        if (auto* f = std::get_if<float>(&v)) {
            out[name] = ValueCodec<float>::Write(*f, context);
        } else if (auto* vec = std::get_if<glm::vec4>(&v)) {
            out[name] = ValueCodec<glm::vec4>::Write(*vec, context);
        } else {
            const auto& slot = std::get<MaterialTexture>(v);
            Json t = Json::object();
            t["texture"] = ValueCodec<Ref<Texture>>::Write(slot.texture, context);
            t["scale"] = ValueCodec<glm::vec2>::Write(slot.scale, context);
            t["offset"] = ValueCodec<glm::vec2>::Write(slot.offset, context);
            out[name] = std::move(t);
        }
    }
    return out;
}

void ValueCodec<MaterialProperties>::Copy(MaterialProperties& destination, const MaterialProperties& source,
                                          CopyContext&) {
    // Texture references are copied as they stand, without using the copy context.
    destination = source;
}

}  // namespace Engine
