/*
 * Draws the engine's views, sky, particles and debug lines through OpenGL or OpenGL ES 3.0.
 * DrawView binds and clears the target, uploads particle quads and instance matrices, then sends
 * the opaque and the transparent batches through DrawItems, which picks a surface shader variant
 * for each material. GPU objects of meshes and textures are made when they are first bound, and
 * filled again when the owner's version number changes. UploadInstances and DrawItems walk the
 * batches in the same order and must agree on which ones carry instances. Create needs a current
 * context and comes first; EndFrame follows each frame's swap and limits how many frames wait in
 * the driver.
 */
#include "engine/render/GLDevice.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.hpp"
#include "engine/render/RenderTexture.hpp"

namespace Engine {

namespace {

// GPU objects belong to one context: a device made later (a new context) makes its own, and
// objects of a device gone are left to their dead context.
uint64_t gGeneration = 0;
// Set by Create and cleared as the last step of the device's destructor. With the generation it
// describes one device at a time.
bool gAlive = false;
// Before the first Create a generation of 0 would match the counter, so the flag is tested as
// well.
bool Live(uint64_t generation) {
    return gAlive && generation == gGeneration;
}

// The generation is copied at construction. Context names are small numbers that a new context
// hands out again: deleting buffer 5 of a dead context would delete the new device's buffer 5, so
// the destructor then does nothing.
struct GpuMesh final : GpuObject {
    uint64_t generation = gGeneration;
    GLuint vao = 0, vbo = 0, ibo = 0;
    ~GpuMesh() override {
        if (!Live(generation)) return;
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
    }
};

// For a render target the framebuffer and depth buffer are kept beside the colour texture, so the
// three are freed together. Both stay 0 until RenderTargetFramebuffer first needs them.
struct GpuTexture final : GpuObject {
    uint64_t generation = gGeneration;
    GLuint texture = 0;
    GLuint framebuffer = 0;  // render targets only
    GLuint depth = 0;
    ~GpuTexture() override {
        if (!Live(generation)) return;
        glDeleteTextures(1, &texture);
        if (framebuffer != 0) glDeleteFramebuffers(1, &framebuffer);
        if (depth != 0) glDeleteRenderbuffers(1, &depth);
    }
};

// Each flag compiles a part of the surface shader in; what a material leaves out costs its pixels
// nothing (a software rasteriser pays for every instruction of every pixel).
enum SurfaceFlags : uint32_t {
    // The flags are single bits whose sum is the key of the program cache: a lit, textured, fogged
    // surface with light per pixel is 1 + 16 + 64 = 81.
    kLit = 1,
    kTint = 2,
    kEmission = 4,
    kColorAdd = 8,
    kMainTexture = 16,  // without one the white texture would multiply by 1
    kRim = 32,          // a rim colour that adds something
    kFog = 64,
    kAdditive = 128,  // fog darkens an additive colour instead of mixing it to the fog's
    // Lit at the triangles' corners: the vertex shader works out the colour and light and the
    // pixels only take the texture and the fog (see DrawItems).
    kVertexLit = 256,
};

// Shaders keep to the OpenGL ES 3.00 subset, which desktop core contexts compile as well.
const char* kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
// Per instance: the model matrix's columns, then the normal matrix's.
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec3 aNormal0;
layout(location = 9) in vec3 aNormal1;
layout(location = 10) in vec3 aNormal2;
uniform mat4 uView;
uniform mat4 uViewProjection;
uniform vec4 uMainST;
out vec2 vUv;
out vec4 vColor;
out float vDepth;
#ifdef VERTEX_LIT
uniform vec4 uColor;
uniform vec4 uTint;
uniform vec4 uColorAdd;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec4 uRim;
uniform float uRimPower;
uniform vec3 uCameraPosition;
#if (defined(COLOR_ADD) || defined(RIM)) && defined(MAIN_TEXTURE)
out vec3 vAdd;
#endif
#else
out vec3 vWorldPosition;
out vec3 vNormal;
#endif
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vUv = aUv * uMainST.xy + uMainST.zw;
    vDepth = (uView * world).z;
    gl_Position = uViewProjection * world;
#ifdef VERTEX_LIT
    // The fragment shader's sums with the texture factored out: texture * (colour * light)
    // + added colour * light.
    vec4 albedo = uColor * aColor;
#ifdef TINT
    albedo *= uTint;
#endif
    vec3 light = vec3(1.0);
    // What is added after the texture: the added colour in the light, and the rim.
    vec3 added = vec3(0.0);
#ifdef LIT
    vec3 n = normalize(mat3(aNormal0, aNormal1, aNormal2) * aNormal);
    light = uAmbient + uLightColor * max(dot(n, -uLightDirection), 0.0);
#ifdef RIM
    vec3 toEye = normalize(uCameraPosition - world.xyz);
    added += uRim.rgb * (uRim.a * pow(1.0 - max(dot(n, toEye), 0.0), uRimPower));
#endif
#endif
#ifdef COLOR_ADD
    added += uColorAdd.rgb * light;
#endif
    vColor = vec4(albedo.rgb * light, albedo.a);
#if (defined(COLOR_ADD) || defined(RIM)) && defined(MAIN_TEXTURE)
    vAdd = added;
#else
    vColor.rgb += added;
#endif
#else
    vWorldPosition = world.xyz;
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    vColor = aColor;
#endif
}
)";

// The order of the sums matters: the added colour goes in before the light and is lit, while rim
// and emission come after it and are not. Fog is last and covers them all. With fog from 10 to 50,
// a pixel at depth 20 keeps (50 - 20) / 40 = 0.75 of its colour; the 1e-4 avoids a division by
// zero when start and end are equal.
const char* kSurfaceFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vDepth;
#ifdef VERTEX_LIT
#if (defined(COLOR_ADD) || defined(RIM)) && defined(MAIN_TEXTURE)
in vec3 vAdd;
#endif
#else
in vec3 vWorldPosition;
in vec3 vNormal;
#endif
uniform sampler2D uMainTex;
uniform sampler2D uEmissionMap;
uniform vec4 uColor;
uniform vec4 uTint;
uniform vec4 uColorAdd;
uniform vec4 uEmission;
uniform vec4 uRim;
uniform float uRimPower;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, end
out vec4 fragColor;
void main() {
#ifdef VERTEX_LIT
#ifdef MAIN_TEXTURE
    vec4 albedo = texture(uMainTex, vUv) * vColor;
#else
    vec4 albedo = vColor;
#endif
    vec3 color = albedo.rgb;
#if (defined(COLOR_ADD) || defined(RIM)) && defined(MAIN_TEXTURE)
    color += vAdd;
#endif
#else
#ifdef MAIN_TEXTURE
    vec4 albedo = texture(uMainTex, vUv) * uColor * vColor;
#else
    vec4 albedo = uColor * vColor;
#endif
#ifdef TINT
    albedo *= uTint;
#endif
#ifdef COLOR_ADD
    albedo.rgb += uColorAdd.rgb;
#endif
    vec3 color = albedo.rgb;
#ifdef LIT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    color = albedo.rgb * (uAmbient + uLightColor * diffuse);
#ifdef RIM
    vec3 toEye = normalize(uCameraPosition - vWorldPosition);
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), uRimPower);
    color += uRim.rgb * (uRim.a * rim);
#endif
#endif
#endif
#ifdef EMISSION
    color += uEmission.rgb * texture(uEmissionMap, vUv).rgb;
#endif
#ifdef FOG
    float visible = clamp((uFog.y - vDepth) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
#ifdef ADDITIVE
    color *= visible;
#else
    color = mix(uFogColor, color, visible);
#endif
#endif
    fragColor = vec4(color, albedo.a);
}
)";

// The view direction through each corner: it varies linearly across the screen, so the
// interpolation gives every pixel its own without a matrix product there.
const char* kSkyVertex = R"(
uniform mat3 uCameraRotation;
uniform vec2 uTanHalf;
out vec3 vDirection;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vDirection = uCameraRotation * vec3(p * uTanHalf, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The gradient runs with the elevation from the bottom colour through the horizon to the top;
// the panorama (equirectangular, only when the sky has a texture) is tinted by it.
const char* kSkyFragment = R"(
in vec3 vDirection;
uniform vec4 uSky1;
uniform vec4 uSky2;
uniform vec4 uSky3;
uniform vec4 uMainST;
uniform sampler2D uMainTex;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vDirection);
    float elevation = asin(clamp(dir.y, -1.0, 1.0)) / 1.5707963;
    vec3 gradient = elevation >= 0.0 ? mix(uSky2.rgb, uSky1.rgb, elevation) : mix(uSky2.rgb, uSky3.rgb, -elevation);
#ifdef PANORAMA
    vec2 uv = vec2(atan(dir.x, dir.z) / 6.2831853 + 0.5, elevation * 0.5 + 0.5) * uMainST.xy + uMainST.zw;
    gradient *= textureLod(uMainTex, uv, 0.0).rgb;
#endif
    fragColor = vec4(gradient, 1.0);
}
)";

// Positions are already in world space, so there is no model matrix. Locations 0 and 3 match the
// Vertex layout, which lets lines use the same vertex struct as meshes.
const char* kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Alpha is passed on unchanged for the blending that DrawLines turns on.
const char* kLineFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Returns a shader the caller must delete, or 0 after logging the driver's message. A failed
// shader object is deleted here.
GLuint Compile(GLenum stage, const std::string& source, const char* label) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    // With null lengths the driver reads the text up to its terminating zero.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        Log::Error(fmt::format("Shader {} ({}) does not compile: {}", label,
                               stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// OpenGL ignores a uniform set at location -1, so callers may set a colour that the current
// variant compiled out.
void SetColor(GLint location, const Color& c) {
    glUniform4f(location, c.r, c.g, c.b, c.a);
}

}  // namespace

// One struct serves the surface, sky and line programs. A location stays -1 where the linked
// program does not use that uniform.
struct GLDevice::Program {
    GLuint id = 0;
    // Stamp of the last view whose camera, light and fog values were loaded into this program.
    // DrawItems loads them again when it differs from the device's stamp.
    uint64_t viewStamp = 0;
    GLint view = -1, viewProjection = -1, mainST = -1;
    GLint color = -1, tint = -1, colorAdd = -1, emission = -1, rim = -1, rimPower = -1;
    GLint lightDirection = -1, lightColor = -1, ambient = -1, cameraPosition = -1;
    GLint fogColor = -1, fog = -1, mainTex = -1, emissionMap = -1;
    GLint cameraRotation = -1, tanHalf = -1, sky1 = -1, sky2 = -1, sky3 = -1;

    // Programs are owned by the device and go in its destructor, so the flag alone is enough here.
    // It works only because that destructor clears the flag after releasing them.
    ~Program() {
        if (id != 0 && gAlive) glDeleteProgram(id);
    }
};

namespace {
// Points the bound vertex array's attributes at the Vertex layout: 0 position, 1 normal, 2 uv,
// 3 colour.
void EnableVertexAttributes(std::initializer_list<GLuint> attributes) {
    // Each pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment, so the right
    // vertex buffer must be bound beforehand, along with the vertex array.
    for (GLuint a : attributes) {
        glEnableVertexAttribArray(a);
        switch (a) {
            case 0:
                glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                      reinterpret_cast<void*>(offsetof(Vertex, position)));
                break;
            case 1:
                glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                      reinterpret_cast<void*>(offsetof(Vertex, normal)));
                break;
            case 2:
                glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                      reinterpret_cast<void*>(offsetof(Vertex, uv)));
                break;
            default:
                // The colour is four packed bytes. GL_TRUE scales them to 0..1, so a byte of 255
                // reaches the shader as 1.0.
                glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                                      reinterpret_cast<void*>(offsetof(Vertex, color)));
                break;
        }
    }
}

// One instance's data: the model matrix (4 columns) and the normal matrix (3 columns padded to 4
// floats), read by attributes 4 to 10.
constexpr GLuint kFirstInstanceAttribute = 4;
// 16 floats for the model matrix plus 3 columns of 4 for the normal matrix. AppendInstance writes
// exactly this many.
constexpr size_t kInstanceFloats = 28;
// 28 * 4 = 112 bytes from one instance to the next.
constexpr GLsizei kInstanceStride = kInstanceFloats * sizeof(float);

// A divisor of 1 moves the attribute on once per instance instead of once per vertex. Both
// settings are stored in the vertex array, so a mesh needs this only when its array is made.
void EnableInstanceAttributes() {
    for (GLuint a = kFirstInstanceAttribute; a < kFirstInstanceAttribute + 7; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
}

// Points the bound vertex array's instance attributes at instance `first` of the bound buffer.
void PointInstanceAttributes(uint32_t first) {
    // Drawing from a base instance is not part of OpenGL ES 3.0, so a batch's start is put into
    // the pointers instead: instance 3 begins at byte 3 * 112 = 336.
    const uintptr_t base = static_cast<uintptr_t>(first) * kInstanceStride;
    for (GLuint c = 0; c < 4; ++c) {
        // Columns are 16 bytes apart, so column 2 of instance 3 is read from byte 336 + 32 = 368.
        glVertexAttribPointer(kFirstInstanceAttribute + c, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                              reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
    }
    for (GLuint c = 0; c < 3; ++c) {
        // The normal columns follow the 16 model floats. They are 4 floats apart but only 3 are
        // read: for instance 3 the second one starts at 336 + (16 + 4) * 4 = 416.
        glVertexAttribPointer(kFirstInstanceAttribute + 4 + c, 3, GL_FLOAT, GL_FALSE, kInstanceStride,
                              reinterpret_cast<void*>(base + (16 + c * 4) * sizeof(float)));
    }
}

// Vertex arrays without instance data (particles) read the attributes' current values: identity.
void SetIdentityInstance() {
    // These current values belong to the context, not to a vertex array, so they are set again
    // before each particle draw. Column c gets its 1 in component c.
    for (GLuint c = 0; c < 4; ++c) {
        glVertexAttrib4f(kFirstInstanceAttribute + c, c == 0 ? 1.0f : 0.0f, c == 1 ? 1.0f : 0.0f,
                         c == 2 ? 1.0f : 0.0f, c == 3 ? 1.0f : 0.0f);
    }
    for (GLuint c = 0; c < 3; ++c) {
        glVertexAttrib3f(kFirstInstanceAttribute + 4 + c, c == 0 ? 1.0f : 0.0f, c == 1 ? 1.0f : 0.0f,
                         c == 2 ? 1.0f : 0.0f);
    }
}

// The inverse transpose keeps normals perpendicular to their surface under uneven scale: a scale
// of (2, 1, 1) gives normals a factor of (0.5, 1, 1). The shader normalises the result.
void AppendInstance(std::vector<float>& out, const glm::mat4& model) {
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    const float* m = glm::value_ptr(model);
    // glm stores matrices column by column, the order in which the vertex shader puts its mat4
    // together.
    out.insert(out.end(), m, m + 16);
    // The trailing 0 is the padding that PointInstanceAttributes steps over.
    for (int c = 0; c < 3; ++c) out.insert(out.end(), {normal[c].x, normal[c].y, normal[c].z, 0.0f});
}

}  // namespace

// Returns null and fills in the error on failure. When the built-in shaders fail, the half-made
// device is destroyed on return, which frees its objects and marks it as not alive.
std::unique_ptr<GLDevice> GLDevice::Create(std::string& error) {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version == nullptr) {
        error = "no current OpenGL context";
        return nullptr;
    }
    // epoxy gives the version as 10 * major + minor, so 3.2 is 32.
    int glVersion = epoxy_gl_version();
    bool desktop = epoxy_is_desktop_gl();
    if (glVersion < 30) {
        error = fmt::format("OpenGL {} is too old: 3.0 or OpenGL ES 3.0 is needed", version);
        return nullptr;
    }
    std::unique_ptr<GLDevice> device(new GLDevice());
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // An OpenGL ES version string already starts with "OpenGL ES", so only desktop versions get
    // the prefix.
    device->description_ =
        fmt::format("{}{} on {}", desktop ? "OpenGL " : "", version, renderer ? renderer : "?");
    // From here on, GPU objects of earlier devices count as dead and are made anew at their next
    // bind. The flag must be set before programs are built, since a Program deletes its GL object
    // only while it is set.
    ++gGeneration;
    gAlive = true;
    // Sync objects: core in OpenGL 3.2 and OpenGL ES 3.0.
    device->hasFences_ = !desktop || glVersion >= 32 || epoxy_has_gl_extension("GL_ARB_sync");

    // Core contexts refuse to draw without a vertex array bound, so the sky, which has no
    // attributes, still needs an empty one.
    glGenVertexArrays(1, &device->emptyVao_);
    glGenVertexArrays(1, &device->particleVao_);
    glGenBuffers(kParticleRing, device->particleVbos_.data());
    glGenBuffers(1, &device->particleIbo_);
    glBindVertexArray(device->particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, device->particleVbos_[0]);
    // The index buffer binding is stored in the bound vertex array. UploadParticles relies on this
    // and fills the index buffer without binding it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, device->particleIbo_);
    // These pointers refer to the ring's first buffer; UploadParticles moves them to the buffer it
    // has just filled.
    EnableVertexAttributes({0, 1, 2, 3});

    // Instance buffers belong to no particular vertex array: DrawItems points the drawn mesh's
    // array at the current one.
    glGenBuffers(kInstanceRing, device->instanceVbos_.data());

    glGenVertexArrays(1, &device->lineVao_);
    glGenBuffers(1, &device->lineVbo_);
    glBindVertexArray(device->lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, device->lineVbo_);
    // Lines leave the normal and uv of Vertex unread.
    EnableVertexAttributes({0, 3});
    glBindVertexArray(0);

    device->skyProgram_.reset(device->BuildProgram(kSkyVertex, kSkyFragment, "", "Sky"));
    device->panoramaProgram_.reset(
        device->BuildProgram(kSkyVertex, kSkyFragment, "#define PANORAMA\n", "Sky panorama"));
    device->lineProgram_.reset(device->BuildProgram(kLineVertex, kLineFragment, "", "Lines"));
    // Surface variants are built when first drawn. One lit variant is built now so that a driver
    // that cannot compile the surface shader fails here rather than in a frame; it stays in the
    // cache.
    if (device->skyProgram_ == nullptr || device->panoramaProgram_ == nullptr ||
        device->lineProgram_ == nullptr || device->SurfaceProgram(kLit) == nullptr) {
        error = "the built-in shaders do not compile on " + device->description_;
        return nullptr;
    }
    return device;
}

// The device's context must still be current. Name 0 is ignored by the delete calls.
GLDevice::~GLDevice() {
    // Slots without a queued frame hold null, so walking the whole array frees each fence once.
    for (void* fence : fences_) {
        if (fence != nullptr) glDeleteSync(static_cast<GLsync>(fence));
    }
    // The programs must go while the alive flag is still set, or their destructors would skip the
    // GL delete.
    programs_.clear();
    skyProgram_.reset();
    panoramaProgram_.reset();
    lineProgram_.reset();
    const GLuint vaos[] = {emptyVao_, particleVao_, lineVao_};
    glDeleteVertexArrays(3, vaos);
    const GLuint buffers[] = {particleIbo_, lineVbo_};
    glDeleteBuffers(2, buffers);
    glDeleteBuffers(kParticleRing, particleVbos_.data());
    glDeleteBuffers(kInstanceRing, instanceVbos_.data());
    // Last on purpose: meshes and textures that outlive the device skip their own GL deletes from
    // now on.
    gAlive = false;
}

// The caller owns the returned Program; null means that a stage or the link failed and was logged.
// The version line must open the source, and the defines come before the shader text that tests
// them.
GLDevice::Program* GLDevice::BuildProgram(const char* vertex, const char* fragment,
                                          const std::string& defines, const char* label) {
    const std::string header = "#version 300 es\nprecision highp float;\nprecision highp int;\n" + defines;
    // Both stages are compiled before either result is checked, so errors in both are logged in
    // one go.
    GLuint vs = Compile(GL_VERTEX_SHADER, header + vertex, label);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, header + fragment, label);
    if (vs == 0 || fs == 0) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return nullptr;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    // An attached shader is only marked for deletion and goes away with its program, so this
    // covers a failed link too.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id, sizeof(log), nullptr, log);
        Log::Error(fmt::format("Shader {} does not link: {}", label, log));
        glDeleteProgram(id);
        return nullptr;
    }
    auto* p = new Program();
    p->id = id;
    // Gives -1 for a uniform that the defines left out or the linker dropped as unused.
    auto at = [id](const char* name) { return glGetUniformLocation(id, name); };
    p->view = at("uView");
    p->viewProjection = at("uViewProjection");
    p->mainST = at("uMainST");
    p->color = at("uColor");
    p->tint = at("uTint");
    p->colorAdd = at("uColorAdd");
    p->emission = at("uEmission");
    p->rim = at("uRim");
    p->rimPower = at("uRimPower");
    p->lightDirection = at("uLightDirection");
    p->lightColor = at("uLightColor");
    p->ambient = at("uAmbient");
    p->cameraPosition = at("uCameraPosition");
    p->fogColor = at("uFogColor");
    p->fog = at("uFog");
    p->mainTex = at("uMainTex");
    p->emissionMap = at("uEmissionMap");
    p->cameraRotation = at("uCameraRotation");
    p->tanHalf = at("uTanHalf");
    p->sky1 = at("uSky1");
    p->sky2 = at("uSky2");
    p->sky3 = at("uSky3");
    // glUniform writes to the program in use, so it is made current first. The sampler units are
    // then fixed for the program's life: 0 for the main texture and 1 for the emission map, the
    // units the draw code passes to BindTexture.
    glUseProgram(id);
    if (p->mainTex >= 0) glUniform1i(p->mainTex, 0);
    if (p->emissionMap >= 0) glUniform1i(p->emissionMap, 1);
    return p;
}

// The cache keeps ownership and hands out a plain pointer, valid for the device's life. A
// combination seen for the first time is compiled on the spot, in the middle of a frame if need
// be.
GLDevice::Program* GLDevice::SurfaceProgram(uint32_t flags) {
    auto it = programs_.find(flags);
    // A null entry counts as found: a variant that failed gives null again without another
    // compile.
    if (it != programs_.end()) return it->second.get();
    std::string defines;
    if (flags & kLit) defines += "#define LIT\n";
    if (flags & kTint) defines += "#define TINT\n";
    if (flags & kEmission) defines += "#define EMISSION\n";
    if (flags & kColorAdd) defines += "#define COLOR_ADD\n";
    if (flags & kMainTexture) defines += "#define MAIN_TEXTURE\n";
    if (flags & kRim) defines += "#define RIM\n";
    if (flags & kFog) defines += "#define FOG\n";
    if (flags & kAdditive) defines += "#define ADDITIVE\n";
    if (flags & kVertexLit) defines += "#define VERTEX_LIT\n";
    Program* p = BuildProgram(kSurfaceVertex, kSurfaceFragment, defines, "Surface");
    // A failed build is remembered too, so it is reported once.
    programs_[flags].reset(p);
    return p;
}

namespace {
// Binds the mesh's vertex array, making it and uploading the geometry first where needed.
void BindAndUpload(const Mesh& mesh) {
    auto* gpu = static_cast<GpuMesh*>(mesh.Gpu().Get());
    // An object left from an earlier device is treated like a missing one. Its destructor sees
    // that it is not live and leaves the new context's names alone.
    if (gpu == nullptr || !Live(gpu->generation)) {
        auto fresh = std::make_unique<GpuMesh>();
        glGenVertexArrays(1, &fresh->vao);
        glGenBuffers(1, &fresh->vbo);
        glGenBuffers(1, &fresh->ibo);
        // The vertex array is bound before the index buffer, because the index binding is recorded
        // in it.
        glBindVertexArray(fresh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, fresh->vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh->ibo);
        EnableVertexAttributes({0, 1, 2, 3});
        // Only enabled here. The pointers are set before each draw, since the offset and the ring
        // buffer change.
        EnableInstanceAttributes();
        gpu = fresh.get();
        mesh.Gpu().Set(std::move(fresh));
    }
    glBindVertexArray(gpu->vao);
    // Geometry is sent only when the mesh's version has moved on since the last upload, so an
    // unchanged mesh costs just the bind above.
    if (gpu->uploadedVersion != mesh.Version()) {
        // The vertex array does not remember the GL_ARRAY_BUFFER binding, so the vertex buffer is
        // bound again. The index buffer comes with the array.
        glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(Vertex)),
                     mesh.Vertices().data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(uint32_t)), mesh.Indices().data(),
                     GL_STATIC_DRAW);
        gpu->uploadedVersion = mesh.Version();
    }
}
}  // namespace

void GLDevice::BindMesh(const Mesh& mesh) {
    const auto* gpu = static_cast<const GpuMesh*>(mesh.Gpu().Get());
    if (gpu == nullptr || !Live(gpu->generation)) {
        // The stand-ins get their buffers with the mesh, so one first drawn coarse as its object
        // moves away (in a running frame) makes none.
        int links = 0;
        // The link limit ends the walk even if a chain of coarse meshes loops back on itself.
        for (const Mesh* coarse = mesh.Coarse(); coarse != nullptr && links < Mesh::kMaxCoarseLinks;
             coarse = coarse->Coarse(), ++links)
            BindAndUpload(*coarse);
    }
    BindAndUpload(mesh);
}

// Returns the GL name and leaves the texture bound on the given unit, which also stays the active
// one. Null becomes the white texture, so a shader that multiplies by the sample is unaffected.
uint32_t GLDevice::BindTexture(const Texture* texture, int unit) {
    if (texture == nullptr) texture = Texture::White();
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    auto* gpu = static_cast<GpuTexture*>(texture->Gpu().Get());
    if (gpu == nullptr || !Live(gpu->generation)) {
        auto fresh = std::make_unique<GpuTexture>();
        glGenTextures(1, &fresh->texture);
        gpu = fresh.get();
        texture->Gpu().Set(std::move(fresh));
        glBindTexture(GL_TEXTURE_2D, gpu->texture);
        if (texture->IsRenderTarget()) {
            // A render target gets storage without pixels, as drawing will fill it. Recording the
            // version right away keeps the pixel upload below from running for it.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, nullptr);
            gpu->uploadedVersion = texture->Version();
        }
    }
    glBindTexture(GL_TEXTURE_2D, gpu->texture);
    if (gpu->uploadedVersion != texture->Version()) {
        // This setting is context state, so it is set before each upload: rows are then read back
        // to back, whatever was set before.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texture->Pixels().data());
        bool mip = texture->mipmaps && texture->filterMode == FilterMode::Bilinear;
        if (mip) glGenerateMipmap(GL_TEXTURE_2D);
        gpu->uploadedVersion = texture->Version();
    }
    bool bilinear = texture->filterMode == FilterMode::Bilinear;
    // No mipmaps are generated for render targets, and a mipmap filter on a texture without its
    // chain makes it incomplete, so they keep to the plain filters.
    bool mip = texture->mipmaps && bilinear && !texture->IsRenderTarget();
    // Sampling settings are applied at each bind, so a changed wrap mode takes effect without a
    // new version of the texture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mip ? GL_LINEAR_MIPMAP_LINEAR : (bilinear ? GL_LINEAR : GL_NEAREST));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, bilinear ? GL_LINEAR : GL_NEAREST);
    GLint wrap = texture->wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return gpu->texture;
}

// For code that needs the raw GL name: binding makes and uploads the texture where needed, then
// unit 0 is emptied again.
uint32_t GLDevice::TextureName(const Texture& texture) {
    uint32_t name = BindTexture(&texture, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

// Makes the framebuffer on first use and keeps it with the texture. A new one is left bound but an
// existing one is not, so callers bind the returned name themselves.
uint32_t GLDevice::RenderTargetFramebuffer(const RenderTexture& texture) {
    // Makes sure that the colour texture exists, so the GPU object read next is not null.
    BindTexture(&texture, 0);
    auto* gpu = static_cast<GpuTexture*>(texture.Gpu().Get());
    if (gpu->framebuffer == 0) {
        glGenFramebuffers(1, &gpu->framebuffer);
        glGenRenderbuffers(1, &gpu->depth);
        glBindRenderbuffer(GL_RENDERBUFFER, gpu->depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, texture.Width(), texture.Height());
        glBindFramebuffer(GL_FRAMEBUFFER, gpu->framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu->texture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, gpu->depth);
        // An incomplete framebuffer is logged and still kept, so the message appears once and not
        // in each frame.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error(fmt::format("Render texture {} cannot be drawn into", texture.GetName()));
        }
    }
    // Leaves unit 0 empty, so the target is not bound there for sampling while it is drawn into.
    glBindTexture(GL_TEXTURE_2D, 0);
    return gpu->framebuffer;
}

void GLDevice::BindTarget(const ViewSetup& view) {
    // Framebuffer 0 is the window's own.
    glBindFramebuffer(GL_FRAMEBUFFER, view.target ? RenderTargetFramebuffer(*view.target) : 0);
    glViewport(view.viewport.x, view.viewport.y, view.viewport.z, view.viewport.w);
    // glClear ignores the viewport but obeys the scissor. A view of (0, 0, 400, 600) in an 800 x
    // 600 target therefore needs the scissor to clear only its half. DrawView and DrawLines turn
    // it off again when they end.
    bool partial = view.viewport != glm::ivec4(0, 0, view.targetSize.x, view.targetSize.y);
    if (partial) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(view.viewport.x, view.viewport.y, view.viewport.z, view.viewport.w);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

// Draws one triangle that the vertex shader builds from the vertex number: corners (-1, -1), (3,
// -1) and (-1, 3) cover the whole screen without a vertex buffer. It changes the program, vertex
// array and culling, so DrawItems must forget its cached state afterwards.
void GLDevice::DrawSky(const ViewSetup& view, const Material& sky, RenderStats& stats) {
    const Texture* panorama = sky.GetTexture("_MainTex");
    Program& p = panorama != nullptr ? *panoramaProgram_ : *skyProgram_;
    glUseProgram(p.id);
    glm::mat3 rotation = glm::mat3_cast(view.rotation);
    glUniformMatrix3fv(p.cameraRotation, 1, GL_FALSE, glm::value_ptr(rotation));
    // Half the view's height at distance 1. A field of view of 90 degrees gives 1, and an aspect
    // of 1.5 then gives a half width of 1.5.
    float tanHalf = std::tan(glm::radians(view.fieldOfView) * 0.5f);
    glUniform2f(p.tanHalf, tanHalf * view.aspect, tanHalf);
    SetColor(p.sky1, sky.GetColor("_SkyColor1"));
    SetColor(p.sky2, sky.GetColor("_SkyColor2"));
    SetColor(p.sky3, sky.GetColor("_SkyColor3"));
    glm::vec2 scale = sky.GetTextureScale("_MainTex");
    glm::vec2 offset = sky.GetTextureOffset("_MainTex");
    glUniform4f(p.mainST, scale.x, scale.y, offset.x, offset.y);
    // Unit 0 is where BuildProgram pointed the main texture's sampler.
    if (panorama != nullptr) BindTexture(panorama, 0);
    // Drawn after the opaque objects at the far plane: only pixels nothing covers pass the depth
    // test, so hidden ones are not shaded.
    glEnable(GL_DEPTH_TEST);
    // The sky's depth is exactly 1, the value the depth buffer is normally cleared to, so a strict
    // less-than test would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    // The triangle runs counter-clockwise while clockwise faces count as front, so culling would
    // usually remove it. DrawItems turns culling back on for each mesh it draws.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Opaque items that follow the sky need their depth writes back.
    glDepthMask(GL_TRUE);
    ++stats.drawCalls;
    ++stats.triangles;
}

// Leaves the particle vertex array bound and pointing at the new data. The vertices come in groups
// of four, one group per quad.
void GLDevice::UploadParticles(const std::vector<Vertex>& vertices) {
    glBindVertexArray(particleVao_);
    // Moving to the next buffer avoids overwriting vertices that the GPU may still be reading for
    // an earlier upload.
    particleSlot_ = (particleSlot_ + 1) % kParticleRing;
    glBindBuffer(GL_ARRAY_BUFFER, particleVbos_[particleSlot_]);
    const size_t bytes = vertices.size() * sizeof(Vertex);
    // Sizes are tracked for each ring slot, with room for at least 1024 vertices. A slot holding
    // 1024 that needs 1500 grows to 2048.
    if (bytes > particleBytes_[particleSlot_]) {
        // Grows rarely (doubling); otherwise the buffer's storage is reused.
        particleBytes_[particleSlot_] =
            std::max(bytes, std::max<size_t>(particleBytes_[particleSlot_] * 2, 1024 * sizeof(Vertex)));
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleBytes_[particleSlot_]), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
    // The vertex array reads this frame's buffer of the ring.
    EnableVertexAttributes({0, 1, 2, 3});
    auto quads = static_cast<uint32_t>(vertices.size() / 4);
    // The indices depend only on a quad's number, so one index buffer serves each vertex buffer in
    // the ring and is rewritten only when more quads are needed than ever before.
    if (quads > particleQuadCapacity_) {
        uint32_t capacity = std::max(quads, particleQuadCapacity_ * 2);
        std::vector<uint32_t> indices;
        indices.reserve(static_cast<size_t>(capacity) * 6);
        for (uint32_t q = 0; q < capacity; ++q) {
            uint32_t b = q * 4;
            // Two triangles share the diagonal from the first to the third corner: quad 1 starts
            // at vertex 4 and gives 4, 5, 6 and 4, 6, 7.
            indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        // Lands in the particle index buffer through the vertex array bound at the top; with
        // another array bound it would overwrite that one's indices.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        particleQuadCapacity_ = capacity;
    }
}

// Packs the matrices of both lists into one buffer, opaque first. DrawItems finds a batch's data
// only by counting in this same order.
void GLDevice::UploadInstances(const FrameDrawList& list) {
    // Clearing keeps the vector's memory, so frames of similar size do not allocate.
    instanceData_.clear();
    auto add = [this](const std::vector<DrawItem>& items, const std::vector<DrawBatch>& batches) {
        for (const DrawBatch& batch : batches) {
            // The batch's first item decides for the whole batch. DrawItems makes the same test
            // before it advances its counter; changing one without the other would shift the
            // matrices of later batches.
            if (items[batch.first].mesh == nullptr) continue;
            for (uint32_t i = batch.first; i < batch.first + batch.count; ++i)
                AppendInstance(instanceData_, items[i].model);
        }
    };
    add(list.opaque, list.opaqueBatches);
    add(list.transparent, list.transparentBatches);
    if (instanceData_.empty()) return;
    // Each view writes the next buffer of the ring, so a frame still queued keeps its own data.
    ringSlot_ = (ringSlot_ + 1) % kInstanceRing;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbos_[ringSlot_]);
    const size_t bytes = instanceData_.size() * sizeof(float);
    // A slot starts with room for at least 256 instances. One that holds 300 (33600 bytes) and
    // needs 310 doubles to 67200 bytes.
    if (bytes > instanceBytes_[ringSlot_]) {
        // Grows rarely (doubling); otherwise the buffer's storage is reused.
        instanceBytes_[ringSlot_] =
            std::max(bytes, std::max<size_t>(instanceBytes_[ringSlot_] * 2, 256 * kInstanceStride));
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceBytes_[ringSlot_]), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData_.data());
}

// Runs once for the opaque and once for the transparent list, with the instance counter carried
// over between the calls. UploadInstances, and UploadParticles if there are particles, must have
// run for the view, as items refer to that data by offset only.
void GLDevice::DrawItems(const std::vector<DrawItem>& items, const std::vector<DrawBatch>& batches,
                         bool transparent, const ViewSetup& view, const LightingSetup& lighting,
                         uint32_t& nextInstance, RenderStats& stats) {
    const glm::mat4 viewProjection = view.projection * view.view;
    // What was last bound, so that neighbouring batches sharing a program, material or mesh skip
    // those calls. Null means that nothing may be assumed.
    const Program* current = nullptr;
    const Material* lastMaterial = nullptr;
    const Mesh* lastMesh = nullptr;
    bool frontClockwise = true;
    // Faces wound clockwise are the front ones; the flag above mirrors this GL state and must
    // start out equal to it.
    glFrontFace(GL_CW);
    for (const DrawBatch& batch : batches) {
        const DrawItem& item = items[batch.first];
        // Instances are numbered as uploaded, including those of batches skipped below.
        const uint32_t instance = nextInstance;
        // Must come before the skips below. With batches of 5 and 3 instances the second starts at
        // 5, whether or not the first was drawn.
        if (item.mesh != nullptr) nextInstance += batch.count;
        // The frame goes to the driver in pieces, so a rasteriser that works on the CPU starts on
        // the first draws while the next are still being recorded (it would otherwise wait for
        // the whole frame at the swap). A hardware driver takes it as a plain flush.
        if (++batchesSinceFlush_ == kBatchesPerFlush) {
            glFlush();
            batchesSinceFlush_ = 0;
        }
        const Material& m = *item.material;
        if (item.sky) {
            DrawSky(view, m, stats);
            // DrawSky bound its own program, vertex array and perhaps texture, so the next item
            // has to set up everything again.
            current = nullptr;
            lastMaterial = nullptr;
            lastMesh = nullptr;
            continue;
        }
        if (m.Shader().kind != ShaderKind::Surface) continue;
        if (item.mesh != nullptr && item.mesh != lastMesh) {
            BindMesh(*item.mesh);
            lastMesh = item.mesh;
        }
        const Texture* main = m.GetTexture("_MainTex");
        // A material without a texture gets the soft circle only if its shader declares that
        // default. Otherwise the pointer stays null and the variant without texture lookup is
        // chosen.
        if (main == nullptr) {
            const ShaderProperty* declared = m.Shader().Find("_MainTex");
            if (declared && declared->defaultTexture == DefaultTexture::SoftCircle)
                main = Texture::SoftCircle();
        }
        const Color rim = m.HasProperty("_RimColor") ? m.GetColor("_RimColor") : Color::Clear();
        uint32_t flags = 0;
        if (m.Shader().lit) flags |= kLit;
        if (m.HasProperty("_TintColor")) flags |= kTint;
        if (m.HasProperty("_ColorAdd")) flags |= kColorAdd;
        if (m.HasProperty("_EmissionColor") && m.IsKeywordEnabled("_EMISSION")) flags |= kEmission;
        if (main != nullptr) flags |= kMainTexture;
        // A rim that is black or has zero alpha would add nothing, so its instructions are left
        // out.
        if (rim.a != 0.0f && (rim.r != 0.0f || rim.g != 0.0f || rim.b != 0.0f)) flags |= kRim;
        if (lighting.fog) flags |= kFog;
        // Additive blending needs its own variant only under fog, since nothing but the fog code
        // tests that flag.
        if (lighting.fog && m.GetBlendMode() == BlendMode::Additive) flags |= kAdditive;
        // Lit at the corners unless the settings ask for light per pixel. The primitives but the
        // rounded box are flat-shaded, so their light is the same over each triangle and this
        // paints what per-pixel light paints; on smooth meshes the diffuse light and the rim are
        // interpolated over triangles whose normals differ little. Unlit draws lose nothing.
        if (!lighting.pixelLighting || !(flags & kLit)) flags |= kVertexLit;
        // An unlit, textured material without fog or extras gives 16 + 256 = 272, even when the
        // settings ask for light per pixel.
        Program* p = SurfaceProgram(flags);
        if (p == nullptr) continue;
        if (p != current) {
            glUseProgram(p->id);
            current = p;
            // Uniform values belong to a program, so the material's must be loaded into the new
            // one even if the material is the same.
            lastMaterial = nullptr;
            // Values loaded earlier in this view are still in the program, so switching back to
            // it, or meeting it again in the transparent pass, costs no reload.
            if (p->viewStamp != viewStamp_) {
                p->viewStamp = viewStamp_;
                glUniformMatrix4fv(p->view, 1, GL_FALSE, glm::value_ptr(view.view));
                glUniformMatrix4fv(p->viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
                glUniform3fv(p->cameraPosition, 1, glm::value_ptr(view.position));
                glUniform3fv(p->lightDirection, 1, glm::value_ptr(lighting.lightDirection));
                glUniform3f(p->lightColor, lighting.lightColor.r, lighting.lightColor.g,
                            lighting.lightColor.b);
                glUniform3f(p->ambient, lighting.ambient.r, lighting.ambient.g, lighting.ambient.b);
                glUniform3f(p->fogColor, lighting.fogColor.r, lighting.fogColor.g, lighting.fogColor.b);
                glUniform2f(p->fog, lighting.fogStart, lighting.fogEnd);
            }
        }
        // Materials are told apart by address. The null set at a program switch or after the sky
        // forces this block to run.
        if (&m != lastMaterial) {
            lastMaterial = &m;
            // White leaves the texture and vertex colours as they are.
            SetColor(p->color, m.HasProperty("_Color") ? m.GetColor("_Color") : Color::White());
            SetColor(p->tint, m.GetColor("_TintColor"));
            SetColor(p->colorAdd, m.GetColor("_ColorAdd"));
            SetColor(p->emission, m.GetColor("_EmissionColor"));
            SetColor(p->rim, rim);
            // The floor of 0.01 keeps the exponent positive: GLSL leaves pow(0, y) undefined for y
            // of 0 or less, and the base is 0 where the surface faces the eye.
            glUniform1f(p->rimPower,
                        m.HasProperty("_RimPower") ? std::max(0.01f, m.GetFloat("_RimPower")) : 1.0f);
            glm::vec2 scale = m.GetTextureScale("_MainTex");
            glm::vec2 offset = m.GetTextureOffset("_MainTex");
            glUniform4f(p->mainST, scale.x, scale.y, offset.x, offset.y);
            if (main != nullptr) BindTexture(main, 0);
            // Without an emission map the white texture is bound, and the emission colour is added
            // as it is.
            if (flags & kEmission) BindTexture(m.GetTexture("_EmissionMap"), 1);
            if (transparent) {
                if (m.GetBlendMode() == BlendMode::Additive) {
                    // The colour is scaled by its alpha and added to what is there; the target's
                    // own alpha is left unchanged.
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                } else {
                    // Alpha has its own factors so that coverage builds up properly: 0.5 drawn
                    // over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                }
            }
        }
        if (item.mesh != nullptr) {
            glEnable(GL_CULL_FACE);
            // A mirrored object turns its faces around.
            glm::mat3 basis(item.model);
            // A scale of (-1, 1, 1) has determinant -1 and swaps the winding. Only the first item
            // is looked at, so mirrored and unmirrored instances must not share a batch.
            bool clockwise = glm::determinant(basis) >= 0.0f;
            if (clockwise != frontClockwise) {
                glFrontFace(clockwise ? GL_CW : GL_CCW);
                frontClockwise = clockwise;
            }
            // Binding the mesh may have left its vertex buffer here, and the pointers take
            // whatever buffer is bound.
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbos_[ringSlot_]);
            PointInstanceAttributes(instance);
            // The item's range counts indices and the call wants a byte offset: a first of 36
            // becomes 144.
            glDrawElementsInstanced(
                GL_TRIANGLES, static_cast<GLsizei>(item.count), GL_UNSIGNED_INT,
                reinterpret_cast<void*>(static_cast<uintptr_t>(item.first) * sizeof(uint32_t)),
                static_cast<GLsizei>(batch.count));
            // 36 indices drawn for 10 instances count as 120 triangles.
            stats.triangles += static_cast<int>(item.count / 3 * batch.count);
        } else {
            // Particle quads are shown from both sides.
            glDisable(GL_CULL_FACE);
            SetIdentityInstance();
            glBindVertexArray(particleVao_);
            // The particle array has replaced the mesh's, so the next mesh must be bound again
            // even if it is the same one.
            lastMesh = nullptr;
            // Here the item's range counts quads of six indices: first 10 and count 5 draw 30
            // indices from byte 240.
            glDrawElements(
                GL_TRIANGLES, static_cast<GLsizei>(item.count * 6), GL_UNSIGNED_INT,
                reinterpret_cast<void*>(static_cast<uintptr_t>(item.first) * 6 * sizeof(uint32_t)));
            stats.triangles += static_cast<int>(item.count * 2);
        }
        ++stats.drawCalls;
    }
    // A mirrored last item would otherwise leave the winding reversed for whatever is drawn next.
    glFrontFace(GL_CW);
}

void GLDevice::DrawView(const ViewSetup& view, const LightingSetup& lighting, const FrameDrawList& list,
                        RenderStats& stats) {
    // A new stamp makes each program reload the view's uniforms the first time DrawItems switches
    // to it.
    ++viewStamp_;
    BindTarget(view);
    // glClear obeys the write masks, so a mask left off by earlier drawing would keep the old
    // depth or colour.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_BLEND);
    switch (view.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor:
            // The skybox case clears colour too, so the background shows if the list holds no sky
            // item.
            glClearColor(view.background.r, view.background.g, view.background.b, view.background.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glCullFace(GL_BACK);
    if (!list.particleVertices.empty()) UploadParticles(list.particleVertices);
    UploadInstances(list);
    // One counter for both calls, matching the single instance buffer that holds the two lists.
    uint32_t nextInstance = 0;
    DrawItems(list.opaque, list.opaqueBatches, false, view, lighting, nextInstance, stats);
    glEnable(GL_BLEND);
    // Transparent items are still tested against the opaque depth but write none, so they do not
    // cut each other out of the picture.
    glDepthMask(GL_FALSE);
    DrawItems(list.transparent, list.transparentBatches, true, view, lighting, nextInstance, stats);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    // With no vertex array of ours bound, a later index buffer binding cannot change one by
    // accident.
    glBindVertexArray(0);
    // The view's last draws start too, while the interface is laid out and recorded.
    if (batchesSinceFlush_ > 0) {
        glFlush();
        batchesSinceFlush_ = 0;
    }
}

// Draws over what the view already holds: nothing is cleared, and existing depth hides the lines
// behind it. The view's own target and viewport are bound again, so it can run after DrawView.
void GLDevice::DrawLines(const ViewSetup& view, const std::vector<RenderLine>& lines, RenderStats& stats) {
    if (lines.empty()) return;
    BindTarget(view);
    std::vector<Vertex> vertices;
    vertices.reserve(lines.size() * 2);
    for (const RenderLine& line : lines) {
        Vertex a;
        a.position = line.from;
        a.color = PackColor(line.color);
        // The second end copies the first, so both carry the line's colour.
        Vertex b = a;
        b.position = line.to;
        vertices.push_back(a);
        vertices.push_back(b);
    }
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    // The buffer gets new storage at each call, so the driver need not wait for a draw that still
    // reads the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glUseProgram(lineProgram_->id);
    glm::mat4 viewProjection = view.projection * view.view;
    glUniformMatrix4fv(lineProgram_->viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Lines are tested against the scene's depth without adding to it.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices.size()));
    ++stats.drawCalls;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

void GLDevice::Finish() {
    // Blocks until the GPU has carried out everything sent so far.
    glFinish();
    // Every queued frame is done now.
    for (int i = 0; i < framesInFlight_; ++i) {
        if (hasFences_ && fences_[i] != nullptr) glDeleteSync(static_cast<GLsync>(fences_[i]));
        fences_[i] = nullptr;
    }
    framesInFlight_ = 0;
}

// Keeps the CPU from running too far ahead of the GPU. The fences form a queue with the oldest
// frame in slot 0, and the counter tells how many slots are in use.
void GLDevice::EndFrame() {
    batchesSinceFlush_ = 0;  // the swap flushed
    // Without sync objects single frames cannot be followed, so the whole queue is drained each
    // time the limit is reached: with a limit of 2, at every second frame.
    if (!hasFences_) {
        if (++framesInFlight_ >= kMaxFramesInFlight) {
            glFinish();
            framesInFlight_ = 0;
        }
        return;
    }
    if (framesInFlight_ == kMaxFramesInFlight) {
        // Wait for the oldest frame (a second at most: a lost fence must not hang the game).
        auto oldest = static_cast<GLsync>(fences_[0]);
        // The timeout is in nanoseconds. The flush bit makes sure that the fence itself has
        // reached the GPU, as waiting for one still held back could not succeed. The result is not
        // looked at: after a timeout the frame is dropped from the queue all the same.
        glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        glDeleteSync(oldest);
        // The last slot keeps a copy of the moved fence for a moment; the new fence overwrites it
        // just below.
        for (int i = 1; i < kMaxFramesInFlight; ++i) fences_[i - 1] = fences_[i];
        --framesInFlight_;
    }
    fences_[framesInFlight_] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // If no fence could be made the slot stays null and is not counted, so the queue never holds a
    // null entry.
    if (fences_[framesInFlight_] != nullptr) ++framesInFlight_;
    // Frames already done leave the queue without a wait.
    while (framesInFlight_ > 0) {
        auto fence = static_cast<GLsync>(fences_[0]);
        // A timeout of 0 only asks. Frames finish in order, so the first one still running ends
        // the loop; any other answer, an error included, removes the fence.
        if (glClientWaitSync(fence, 0, 0) == GL_TIMEOUT_EXPIRED) break;
        glDeleteSync(fence);
        for (int i = 1; i < framesInFlight_; ++i) fences_[i - 1] = fences_[i];
        // The freed slot is set to null so that the destructor does not delete a moved fence
        // twice.
        fences_[--framesInFlight_] = nullptr;
    }
}

// Reads the target, or the window when it is null, as RGBA rows from top to bottom. The CPU waits
// until the drawing is done. A size of zero or less gives an empty image.
Image GLDevice::ReadPixels(const RenderTexture* target, glm::ivec2 size) {
    Image image;
    if (size.x <= 0 || size.y <= 0) return image;
    glBindFramebuffer(GL_FRAMEBUFFER, target ? RenderTargetFramebuffer(*target) : 0);
    image.width = size.x;
    image.height = size.y;
    // The sides are widened before multiplying, so a large image does not overflow int.
    std::vector<uint8_t> bottomUp(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(size.x) * 4;
    // OpenGL returns the bottom row first. In an image 3 rows high, row 0 is copied from row 2 of
    // the data read.
    for (int y = 0; y < size.y; ++y) {
        std::memcpy(&image.rgba[static_cast<size_t>(y) * row],
                    &bottomUp[static_cast<size_t>(size.y - 1 - y) * row], row);
    }
    // The window's alpha holds whatever drawing left there, so it is made opaque or the image
    // could come out see-through. A render texture keeps its alpha.
    if (target == nullptr) {
        for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    }
    // The window is left bound whatever was bound before, so drawing into a texture must bind its
    // target again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return image;
}

}  // namespace Engine
