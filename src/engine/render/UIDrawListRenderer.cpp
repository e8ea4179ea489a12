/*
 * Turns a frame's UI draw lists into OpenGL draws from a single vertex and index upload. Create
 * compiles the shader programs and sets up a ring of buffers; DrawUI then joins the frame's lists
 * into two arrays, fills the next ring slot and calls DrawList for each list, which picks a
 * program and a texture per command. Textures are copied to the GPU on first use, and the copies
 * are dropped at the start of a later frame once their source is gone. The context used by Create
 * must be current for drawing and for destruction too.
 */
#include "engine/render/UIDrawListRenderer.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <unordered_map>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"

namespace Engine {

namespace {

// GLSL ES 3.00, which desktop core contexts compile too. The fragment shader comes in three
// variants (see Shading): a software rasteriser pays for every instruction of every pixel, and
// the UI covers much of the screen.
const char* kHeader = "#version 300 es\nprecision highp float;\n";
// The three locations must match the attribute numbers Create sets up. Positions are flat (z is
// 0), so only uToClip gives a list its depth.
const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uToClip;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uToClip * vec4(aPosition, 0.0, 1.0);
}
)";

// With w = 0.1 a distance of 0.45 gives alpha 0, 0.5 gives 0.5 and 0.55 gives 1. The floor of 1e-4
// avoids a division by zero where the distance is constant and fwidth is 0.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
#if defined(DISTANCE_FIELD)
    // The glyph's edge is at 0.5; smooth it over about one pixel.
    float d = texture(uTexture, vUv).a;
    float w = max(fwidth(d), 1e-4);
    fragColor = vec4(vColor.rgb, vColor.a * clamp((d - 0.5) / w + 0.5, 0.0, 1.0));
#elif defined(PLAIN)
    fragColor = vColor;
#else
    fragColor = vColor * texture(uTexture, vUv);
#endif
}
)";

// The fragment shader's variants: a white texture multiplies by one, so it is not read.
enum Shading { kTextured, kPlain, kDistanceField, kShadings };
// Indexed by Shading, as the programs are. The define is placed after kHeader because #version has
// to come first in a shader.
const char* const kShadingDefines[kShadings] = {"", "#define PLAIN\n", "#define DISTANCE_FIELD\n"};

// Returns 0 with `error` filled on failure, the shader object already deleted; on success the
// caller owns the shader and must delete it.
GLuint Compile(GLenum stage, const std::string& text, std::string& error) {
    GLuint shader = glCreateShader(stage);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        error = std::string("UI shader: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// Holds the OpenGL names and the per-frame scratch arrays, out of the header.
struct UIDrawListRenderer::GL {
    struct TextureCopy {
        GLuint name = 0;
        uint64_t version = 0;
        Ref<Texture> texture;  // reads as empty once the texture is gone
    };
    // A frame's lists go up in one upload into the next buffers of a ring, written in place: a
    // frame still queued keeps its own, and the driver allocates no new storage every frame.
    static constexpr int kRing = 3;

    struct Program {
        GLuint id = 0;
        GLint toClip = -1;
        // Stays -1 in the plain variant, which never reads uTexture, so the uniform is not active
        // there.
        GLint sampler = -1;
        uint64_t toClipStamp = 0;  // the list whose matrix it holds
    };
    std::array<Program, kShadings> programs{};
    const Program* current = nullptr;  // in use during a frame's drawing
    // Raised once per list drawn, so the first list gets 1 and cannot match the toClipStamp of 0
    // that a fresh program starts with.
    uint64_t listStamp = 0;
    std::array<GLuint, kRing> vao{};
    std::array<GLuint, kRing> vbo{};
    std::array<GLuint, kRing> ibo{};
    // Bytes allocated for each buffer, not bytes in use; Upload compares against these and raises
    // them.
    std::array<size_t, kRing> vboBytes{};
    std::array<size_t, kRing> iboBytes{};
    int slot = 0;
    // The frame's lists one after another (indices moved past the lists before), and where each
    // list's indices start; kept so that a frame allocates nothing.
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<uint32_t> listFirst;
    // Keyed by address, which a later texture may reuse, so Bind also checks the Ref in the copy.
    std::unordered_map<const Texture*, TextureCopy> textures;

    // Also runs when Create gives up halfway: OpenGL ignores the name 0 in these calls, so entries
    // not yet filled do no harm.
    ~GL() {
        for (auto& [key, copy] : textures) glDeleteTextures(1, &copy.name);
        glDeleteBuffers(kRing, vbo.data());
        glDeleteBuffers(kRing, ibo.data());
        glDeleteVertexArrays(kRing, vao.data());
        for (const Program& p : programs) glDeleteProgram(p.id);
    }

    // Writes into the bound buffer of `target`, growing it (doubling) only when it is too small.
    static void Upload(GLenum target, size_t& capacity, const void* data, size_t bytes) {
        if (bytes > capacity) {
            // From 16384 bytes, a need of 20000 grows the buffer to 32768, while a need of 50000
            // gets exactly 50000. The old contents are lost, which is fine because the whole frame
            // is written right after.
            capacity = std::max({bytes, capacity * 2, size_t{16384}});
            glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    }

    // Binds the GPU copy of `texture` to the active texture unit, creating or refreshing it first
    // if needed.
    GLuint Bind(const Texture& texture) {
        auto it = textures.find(&texture);
        if (it != textures.end() && it->second.texture.Get() != &texture) {
            glDeleteTextures(1, &it->second.name);  // a new texture at a freed address
            textures.erase(it);
            it = textures.end();
        }
        if (it == textures.end()) {
            TextureCopy copy;
            glGenTextures(1, &copy.name);
            copy.texture = const_cast<Texture*>(&texture);
            it = textures.emplace(&texture, copy).first;
        }
        glBindTexture(GL_TEXTURE_2D, it->second.name);
        // Filter and wrap modes are read only inside this branch, so a change to them reaches the
        // GPU together with a new version.
        if (it->second.version != texture.Version()) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // Rows bottom first, as texture coordinates run.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, texture.Pixels().data());
            // The minifying filter has to be set: OpenGL's default expects mipmaps, and with only
            // level 0 uploaded the texture would be incomplete.
            const GLint filter = texture.filterMode == FilterMode::Bilinear ? GL_LINEAR : GL_NEAREST;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            const GLint wrap = texture.wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            it->second.version = texture.Version();
        }
        return it->second.name;
    }

    // Drops the copies of textures that are gone.
    void Prune() {
        for (auto it = textures.begin(); it != textures.end();) {
            if (!it->second.texture) {
                glDeleteTextures(1, &it->second.name);
                // erase returns the next entry, so the iterator advances only in the other branch.
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }
};

UIDrawListRenderer::UIDrawListRenderer() : gl_(std::make_unique<GL>()) {}

// Defined here because unique_ptr needs the complete GL type to delete it.
UIDrawListRenderer::~UIDrawListRenderer() = default;

// Copies whose texture has gone since the last DrawUI still count until the next one prunes them.
size_t UIDrawListRenderer::TextureCount() const {
    return gl_->textures.size();
}

std::unique_ptr<UIDrawListRenderer> UIDrawListRenderer::Create(std::string& error) {
    // epoxy reports the version as ten times the major number plus the minor, so 30 means 3.0.
    if (epoxy_gl_version() < 30) {
        error = "no OpenGL 3.0 or OpenGL ES 3.0 context is current";
        return nullptr;
    }
    std::unique_ptr<UIDrawListRenderer> renderer(new UIDrawListRenderer());
    GL& gl = *renderer->gl_;
    for (int shading = 0; shading < kShadings; ++shading) {
        const std::string header = std::string(kHeader) + kShadingDefines[shading];
        GLuint vs = Compile(GL_VERTEX_SHADER, header + kVertex, error);
        if (vs == 0) return nullptr;
        GLuint fs = Compile(GL_FRAGMENT_SHADER, header + kFragment, error);
        // Only the vertex shader needs deleting by hand; programs linked in earlier rounds belong
        // to the renderer and go with it on return.
        if (fs == 0) {
            glDeleteShader(vs);
            return nullptr;
        }
        GL::Program& p = gl.programs[shading];
        p.id = glCreateProgram();
        glAttachShader(p.id, vs);
        glAttachShader(p.id, fs);
        glLinkProgram(p.id);
        // Attached shaders are only marked for deletion here and are freed together with the
        // program.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint linked = 0;
        glGetProgramiv(p.id, GL_LINK_STATUS, &linked);
        if (!linked) {
            error = "the UI shader does not link";
            return nullptr;
        }
        p.toClip = glGetUniformLocation(p.id, "uToClip");
        p.sampler = glGetUniformLocation(p.id, "uTexture");
        glUseProgram(p.id);
        // Unit 0 matches the GL_TEXTURE0 that DrawList activates. The value is stored in the
        // program, so setting it once is enough.
        if (p.sampler >= 0) glUniform1i(p.sampler, 0);
    }
    glUseProgram(0);

    glGenVertexArrays(GL::kRing, gl.vao.data());
    glGenBuffers(GL::kRing, gl.vbo.data());
    glGenBuffers(GL::kRing, gl.ibo.data());
    const auto stride = static_cast<GLsizei>(sizeof(UIVertex));
    for (int i = 0; i < GL::kRing; ++i) {
        // The vertex array records the index buffer binding and, at each glVertexAttribPointer
        // call, the current array buffer, so both buffers are bound before the attributes are
        // described. Upload may reallocate storage later without redoing this, since the buffer
        // names stay the same.
        glBindVertexArray(gl.vao[i]);
        glBindBuffer(GL_ARRAY_BUFFER, gl.vbo[i]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.ibo[i]);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UIVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UIVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UIVertex, color)));
    }
    glBindVertexArray(0);
    return renderer;
}

namespace {
// True when no corner of the command's triangles has any alpha: blending them changes nothing.
bool Invisible(const UIDrawList& list, const UIDrawCommand& command) {
    // The sum is done in size_t so that it cannot wrap at 32 bits, and it is cut to the list's
    // end. A range that starts past the end has no corners and counts as invisible.
    const size_t end = std::min<size_t>(list.indices.size(), size_t{command.firstIndex} + command.indexCount);
    for (size_t i = command.firstIndex; i < end; ++i) {
        const uint32_t v = list.indices[i];
        // An index beyond the list's vertices counts as visible, so the command is not skipped on
        // a guess.
        if (v >= list.vertices.size() || list.vertices[v].color.a > 0.0f) return false;
    }
    return true;
}
}  // namespace

// Expects DrawUI to have bound the slot's vertex array and set the blend and depth state; it only
// changes program, matrix and texture, and the first two only when needed.
void UIDrawListRenderer::DrawList(const UIDrawList& list, const glm::mat4& toClip, uint32_t firstIndex) {
    if (list.commands.empty()) return;
    GL& gl = *gl_;
    const uint64_t stamp = ++gl.listStamp;
    for (const UIDrawCommand& command : list.commands) {
        if (command.indexCount == 0 || Invisible(list, command)) continue;
        const Texture& texture = command.texture ? *command.texture : *Texture::White();
        // Distance field is tested first, so such a command keeps its shader even with the white
        // texture. Otherwise a command with no texture falls back to white and takes the plain
        // program.
        const int shading = command.shading == UIShading::DistanceField ? kDistanceField
                            : &texture == Texture::White()              ? kPlain
                                                                        : kTextured;
        GL::Program& p = gl.programs[shading];
        if (gl.current != &p) {
            glUseProgram(p.id);
            gl.current = &p;
        }
        // Uniforms belong to a program, so each program needs the matrix the first time this list
        // uses it, even if another program already has it.
        if (p.toClipStamp != stamp) {
            glUniformMatrix4fv(p.toClip, 1, GL_FALSE, glm::value_ptr(toClip));
            p.toClipStamp = stamp;
        }
        if (shading != kPlain) {
            glActiveTexture(GL_TEXTURE0);
            gl.Bind(texture);
        }
        // The last argument is a byte offset into the index buffer: a list starting at 600 and a
        // command at 12 give 612 * 4 = 2448. The indices already include the list's vertex base.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(firstIndex + command.firstIndex) *
                                               sizeof(uint32_t)));
        ++drawCalls_;
    }
}

void UIDrawListRenderer::DrawUI(const UIFrame& frame) {
    GL& gl = *gl_;
    drawCalls_ = 0;
    gl.Prune();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frame.screenWidth, frame.screenHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE as its source factor so that coverage adds up: 0.5 over 0.5 gives 0.75,
    // where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Other code may have changed the program since the last frame, so the first command has to
    // set it again.
    gl.current = nullptr;

    gl.vertices.clear();
    gl.indices.clear();
    gl.listFirst.clear();
    for (const UIDrawList& list : frame.lists) {
        gl.listFirst.push_back(static_cast<uint32_t>(gl.indices.size()));
        // If the lists before hold 4 vertices, this list's index 0 becomes 4. The base must be
        // taken before the insert below.
        const auto base = static_cast<uint32_t>(gl.vertices.size());
        gl.vertices.insert(gl.vertices.end(), list.vertices.begin(), list.vertices.end());
        for (uint32_t index : list.indices) gl.indices.push_back(base + index);
    }
    // The slot moves on before the upload, so the buffers written last frame are left alone; the
    // order is 1, 2, 0, 1.
    gl.slot = (gl.slot + 1) % GL::kRing;
    glBindVertexArray(gl.vao[gl.slot]);
    if (!gl.indices.empty()) {
        // The array buffer is not part of the vertex array's state and must be bound for the
        // upload; the index buffer came with glBindVertexArray.
        glBindBuffer(GL_ARRAY_BUFFER, gl.vbo[gl.slot]);
        GL::Upload(GL_ARRAY_BUFFER, gl.vboBytes[gl.slot], gl.vertices.data(),
                   gl.vertices.size() * sizeof(UIVertex));
        GL::Upload(GL_ELEMENT_ARRAY_BUFFER, gl.iboBytes[gl.slot], gl.indices.data(),
                   gl.indices.size() * sizeof(uint32_t));
    }

    // A matrix given through SetWorldToClip wins over the main camera.
    std::optional<glm::mat4> worldToClip = worldToClip_;
    if (!worldToClip) {
        if (const Camera* camera = Camera::Main())
            worldToClip = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
    }
    // Puts pixel (0, 0) at the bottom left corner of clip space, with y upwards.
    const glm::mat4 screenToClip = glm::ortho(0.0f, static_cast<float>(frame.screenWidth), 0.0f,
                                              static_cast<float>(frame.screenHeight), -1.0f, 1.0f);
    // World and screen lists may alternate, so the depth test is set for each list rather than
    // once.
    for (size_t i = 0; i < frame.lists.size(); ++i) {
        const UIDrawList& list = frame.lists[i];
        if (list.worldSpace) {
            if (!worldToClip) continue;
            glEnable(GL_DEPTH_TEST);
            DrawList(list, *worldToClip * list.localToWorld, gl.listFirst[i]);
        } else {
            glDisable(GL_DEPTH_TEST);
            DrawList(list, screenToClip, gl.listFirst[i]);
        }
    }

    // Leaves depth testing and depth writes on and blending off for whatever draws next; the
    // scissor test and face culling stay off.
    glBindVertexArray(0);
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

}  // namespace Engine
