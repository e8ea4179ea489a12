/*
 * Turns a camera and a scene into sorted, batched lists of draws. ViewSetup and LightingSetup copy
 * what a frame needs from the camera, world and settings. Collect then runs a Walker over the
 * renderers and particle systems, which culls, picks a level of detail and appends items to the
 * opaque or transparent list; the sky is added last, and Sort orders both lists and calls Batch.
 * Collect appends, so Clear has to run before the lists are used for another view. Batches refer
 * to items by index and hold only until a list is next changed or reordered.
 */
#include "engine/render/DrawList.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/Renderer.hpp"

namespace Engine {

ViewSetup ViewSetup::FromCamera(const Camera& camera, const RenderSettings* settings) {
    // The target and sky are kept as plain pointers, so the setup must not outlive the texture and
    // material they point to.
    ViewSetup v;
    v.view = camera.WorldToCameraMatrix();
    v.projection = camera.ProjectionMatrix();
    v.position = camera.GetTransform().GetPosition();
    v.rotation = camera.GetTransform().GetRotation();
    v.fieldOfView = camera.fieldOfView;
    v.aspect = camera.GetAspect();
    v.viewport = camera.PixelRect();
    v.targetSize = camera.TargetSize();
    v.target = camera.targetTexture.Get();
    v.clearFlags = camera.clearFlags;
    v.background = camera.backgroundColor;
    // Without settings or a skybox, sky stays nullptr and AddSky adds nothing, even if the camera
    // clears to a skybox.
    if (settings != nullptr && settings->skybox) v.sky = settings->skybox.Get();
    // Nothing past the fog's end shows: the far plane comes in to it, so that what lies wholly
    // in the fog is culled with what lies outside the view.
    if (settings != nullptr && settings->fog && settings->fogEndDistance > 0.0f &&
        settings->fogEndDistance < camera.farClipPlane) {
        // With a far plane of 1000 and fog ending at 300, the volume ends at 300. The Walker takes
        // its culling planes from this same matrix, so drawing and culling agree.
        v.projection = camera.ProjectionMatrix(settings->fogEndDistance);
    }
    return v;
}

LightingSetup LightingSetup::FromWorld(const World& world, const RenderSettings& settings) {
    LightingSetup l;
    const Light* sun = settings.sun.Get();
    // A chosen sun that is switched off gives way to the world's first directional light. If there
    // is none either, the defaults remain: black light pointing straight down.
    if (sun == nullptr || !sun->IsActiveAndEnabled()) sun = Light::FirstDirectional(world);
    if (sun != nullptr) {
        l.lightDirection = glm::normalize(sun->GetTransform().Forward());
        // Intensity is folded into the colour, so a red of 0.5 at intensity 2 arrives as 1.0.
        // Alpha stays 1 whatever the intensity.
        l.lightColor = Color(sun->color.r * sun->intensity, sun->color.g * sun->intensity,
                             sun->color.b * sun->intensity, 1.0f);
    }
    l.ambient = settings.ambientLight;
    l.fog = settings.fog;
    l.fogColor = settings.fogColor;
    l.fogStart = settings.fogStartDistance;
    l.fogEnd = settings.fogEndDistance;
    l.pixelLighting = settings.pixelLighting;
    return l;
}

FrameDrawList::FrameDrawList() {
    opaque.reserve(kReservedOpaque);
    opaqueBatches.reserve(kReservedOpaque);
    transparent.reserve(kReservedTransparent);
    transparentBatches.reserve(kReservedTransparent);
    // Each quad takes four vertices, while the order scratch needs one entry per particle.
    particleVertices.reserve(kReservedParticleQuads * 4);
    particleOrder.reserve(kReservedParticleQuads);
}

void FrameDrawList::Clear() {
    // Clearing a vector keeps its capacity, so the room reserved at construction serves later
    // frames too. particleOrder is left alone because AddParticles empties it for each system.
    opaque.clear();
    transparent.clear();
    particleVertices.clear();
    opaqueBatches.clear();
    transparentBatches.clear();
    culled = 0;
    particles = 0;
}

namespace {

// The six planes of the view volume (inside where dot(plane.xyz, p) + plane.w >= 0).
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
    // glm stores matrices by column, so each row is picked out across the four columns. A point is
    // inside when its clip x, y and z lie between -w and w, and adding or subtracting a row from
    // the w row gives one plane for each of those six limits.
    glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    std::array<glm::vec4, 6> planes{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    // With unit normals the plane equation yields a true distance, which SphereVisible can compare
    // with a radius.
    for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
    return planes;
}

bool SphereVisible(const std::array<glm::vec4, 6>& planes, const glm::vec3& centre, float radius) {
    for (const glm::vec4& p : planes) {
        // A sphere of radius 2 whose centre is 1.5 outside a plane still reaches in and is kept;
        // at 2.5 it is rejected. A NaN distance fails the comparison, so a broken sphere is drawn
        // rather than culled.
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    }
    return true;
}

// Pixels a unit spans across the view at depth 1 (perspective views only).
float PixelsPerUnitAtUnitDepth(const ViewSetup& v) {
    // This element copies view z into clip w in a perspective matrix and is 0 in an orthographic
    // one.
    const bool perspective = v.projection[2][3] != 0.0f;
    // At 60 degrees and 720 pixels high this is about 1.732 * 360, or 624 pixels. A sphere of
    // radius 1 at depth 50 then spans a radius of about 12 pixels.
    return perspective ? v.projection[1][1] * static_cast<float>(v.viewport.w) * 0.5f : 0.0f;
}

// Holds references to the view and the list, so both must outlive it; Collect makes one on the
// stack for each gathering. The planes and axes are worked out once here instead of per object.
struct Walker {
    Walker(const ViewSetup& v, FrameDrawList& l)
        : view(v),
          list(l),
          planes(FrustumPlanes(v.projection * v.view)),
          forward(v.rotation * glm::vec3(0, 0, 1)),
          right(v.rotation * glm::vec3(1, 0, 0)),
          up(v.rotation * glm::vec3(0, 1, 0)),
          pixelsPerUnit(PixelsPerUnitAtUnitDepth(v)) {}

    const ViewSetup& view;
    FrameDrawList& list;
    std::array<glm::vec4, 6> planes;
    glm::vec3 forward;
    glm::vec3 right;
    glm::vec3 up;
    float pixelsPerUnit;  // on screen, at depth 1 (0: not a perspective view)

    // Distance along the view axis, not from the eye: objects side by side share a depth, and
    // those behind the camera get a negative one.
    float Depth(const glm::vec3& p) const { return glm::dot(p - view.position, forward); }

    void AddRenderer(const Renderer& renderer) {
        const Mesh* mesh = renderer.GetDrawMesh();
        if (mesh == nullptr || mesh->Indices().empty() || renderer.MaterialCount() == 0) return;
        const auto [centre, radius] = renderer.GetBoundingSphere();
        // Culling comes before the draw matrix and slots are looked at, so a hidden renderer costs
        // little. It adds one to culled however many materials it has.
        if (!SphereVisible(planes, centre, radius)) {
            ++list.culled;
            return;
        }
        const glm::mat4 model = renderer.GetDrawMatrix();
        float depth = Depth(centre);
        // Orthographic views have 0 here and keep the full mesh. A depth of zero or less does no
        // harm in the division, as DetailFor returns the full mesh for anything that near before
        // it looks at the size.
        if (pixelsPerUnit > 0.0f)
            mesh = FrameDrawList::DetailFor(*mesh, depth, radius * pixelsPerUnit / depth);
        const size_t subMeshes = mesh->SubMeshCount();
        // A negative determinant means the matrix flips handedness, as a scale of (-1, 1, 1) does,
        // which reverses the winding of the triangles. Such items are kept out of batches with
        // unflipped ones.
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
        for (size_t slot = 0; slot < renderer.MaterialCount(); ++slot) {
            const Material* material = renderer.GetSharedMaterialAt(slot);
            if (material == nullptr) material = Material::Default();
            // Slots beyond the sub-meshes draw the last sub-mesh again.
            const SubMesh& sub = mesh->GetSubMesh(std::min(slot, subMeshes - 1));
            if (sub.indexCount == 0) continue;
            // One item per material slot, all sharing the model matrix and the depth of the
            // sphere's centre. The material's queue alone decides which list it joins.
            DrawItem item;
            item.mesh = mesh;
            item.material = material;
            item.model = model;
            item.first = sub.indexStart;
            item.count = sub.indexCount;
            item.depth = depth;
            item.queue = material->GetRenderQueue();
            item.sortingOrder = renderer.sortingOrder;
            item.mirrored = mirrored;
            (item.queue >= RenderQueue::FirstTransparent ? list.transparent : list.opaque).push_back(item);
        }
    }

    void AddParticles(const ParticleSystem& system) {
        if (system.ParticleCount() == 0) return;
        const Material* material = system.material ? system.material.Get() : Material::DefaultParticle();
        // Alpha-blended particles draw far to near within their system; ties keep the system's
        // order (particles lie in one vector), so the list's kept scratch sorts without a buffer.
        std::vector<std::pair<float, const Particle*>>& order = list.particleOrder;
        order.clear();
        for (const Particle& p : system.Particles()) {
            const float depth = Depth(system.WorldPosition(p));
            // NaN becomes -1 so the sort below keeps a strict order; the drawing loop then skips
            // it along with the particles behind the view.
            order.push_back({std::isnan(depth) ? -1.0f : depth, &p});
        }
        // For other blend modes the particles stay in the system's own order.
        if (material->GetBlendMode() == BlendMode::AlphaBlend) {
            std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
                if (a.first != b.first) return a.first > b.first;
                return a.second < b.second;
            });
        }
        DrawItem item;
        item.material = material;
        // Counted in quads, not vertices: with 40 vertices already in the list, this system starts
        // at quad 10.
        item.first = static_cast<uint32_t>(list.particleVertices.size() / 4);
        for (const auto& [depth, p] : order) {
            if (depth < 0.0f) continue;
            glm::vec3 centre = system.WorldPosition(*p);
            float half = p->size * 0.5f;
            Color c = p->color;
            // Alpha falls with the share of life left: 0.5 seconds remaining of 2 leaves a
            // quarter. A start lifetime of 0 skips the fade and with it a division by zero.
            if (system.main.fadeOut && p->startLifetime > 0.0f)
                c.a *= std::clamp(p->remainingLifetime / p->startLifetime, 0.0f, 1.0f);
            uint32_t packed = PackColor(c);
            // The corners are spread along the view's own right and up axes, so the quad faces the
            // view. They are already in world space, which is why the item's model matrix stays
            // the identity.
            const glm::vec3 corners[4] = {centre + (-right - up) * half, centre + (right - up) * half,
                                          centre + (right + up) * half, centre + (-right + up) * half};
            const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int i = 0; i < 4; ++i) {
                Vertex v;
                v.position = corners[i];
                v.normal = -forward;
                v.uv = uvs[i];
                v.color = packed;
                list.particleVertices.push_back(v);
            }
            ++item.count;
        }
        // With every particle skipped, no vertices were added either, so the list is left as it
        // was.
        if (item.count == 0) return;
        list.particles += static_cast<int>(item.count);
        // The system sorts against other items as a whole, by the position of its object, not by
        // that of its particles.
        item.depth = Depth(system.GetTransform().GetPosition());
        item.queue = material->GetRenderQueue();
        (item.queue >= RenderQueue::FirstTransparent ? list.transparent : list.opaque).push_back(item);
    }

    // Objects outside a world are walked the same way: own flags down from the root.
    void Walk(const SceneObject& object) {
        // Returning here drops the whole subtree, so an inactive parent hides its children
        // whatever their own flags say. A disabled component, by contrast, is skipped alone.
        if (!object.IsActiveSelf() || object.IsBeingDestroyed()) return;
        for (const auto& component : object.Components()) {
            if (!component->IsEnabled() || component->IsBeingDestroyed()) continue;
            if (auto* renderer = dynamic_cast<const Renderer*>(component.get())) {
                AddRenderer(*renderer);
            } else if (auto* particles = dynamic_cast<const ParticleSystem*>(component.get())) {
                AddParticles(*particles);
            }
        }
        for (const auto& child : object.Children()) Walk(*child);
    }
};

}  // namespace

namespace {

// A view clearing to a sky draws it as an opaque item of its own, sorted after the others.
void AddSky(const ViewSetup& view, std::vector<DrawItem>& opaque) {
    // The clear mode, the material and its shader kind must all fit; a skybox material with
    // another kind of shader adds no item.
    if (view.clearFlags != CameraClearFlags::Skybox || view.sky == nullptr ||
        view.sky->Shader().kind != ShaderKind::Sky)
        return;
    DrawItem item;
    item.material = view.sky;
    item.queue = view.sky->GetRenderQueue();
    item.sky = true;
    opaque.push_back(item);
}

}  // namespace

const Mesh* FrameDrawList::DetailFor(const Mesh& mesh, float depth, float radiusPixels) {
    // Each step tests the threshold of the mesh chosen so far. If the mesh switches below 40
    // pixels and its coarse one below 10, a radius of 25 stops at the first coarse mesh and 5 goes
    // on to the second. The loop limit also ends a chain that links back to itself.
    const Mesh* chosen = &mesh;
    // NaN fails every comparison: a broken matrix draws in full.
    if (!(depth > kFullDetailWithin)) return chosen;
    for (int level = 0; level < Mesh::kMaxCoarseLinks; ++level) {
        const Mesh* coarse = chosen->Coarse();
        // A stand-in must fill the same material slots.
        if (coarse == nullptr || !(radiusPixels < chosen->CoarseBelowPixels()) ||
            coarse->SubMeshCount() != mesh.SubMeshCount())
            break;
        chosen = coarse;
    }
    return chosen;
}

void FrameDrawList::Collect(const std::vector<SceneObject*>& roots, const ViewSetup& view) {
    Walker walker(view, *this);
    for (SceneObject* root : roots) {
        if (root != nullptr) walker.Walk(*root);
    }
    // The sky has to be in the list before Sort, which numbers the items, places it behind the
    // rest and builds the batches.
    AddSky(view, opaque);
    Sort();
}

void FrameDrawList::Collect(const World& world, const ViewSetup& view) {
    Walker walker(view, *this);
    // These lists hold enabled components, so no active flags are checked here; one already marked
    // for destruction may still be listed and is skipped.
    for (const Renderer* renderer : Renderer::EnabledIn(world)) {
        if (!renderer->IsBeingDestroyed()) walker.AddRenderer(*renderer);
    }
    for (const ParticleSystem* system : ParticleSystem::EnabledIn(world)) {
        if (!system->IsBeingDestroyed()) walker.AddParticles(*system);
    }
    AddSky(view, opaque);
    Sort();
}

namespace {

// A NaN depth (a broken matrix) sorts as 0: the order must stay strict for std::sort.
float SortDepth(float depth) {
    return std::isnan(depth) ? 0.0f : depth;
}

uint64_t MeshId(const DrawItem& item) {
    // Sky and particle items have no mesh and share id 0.
    return item.mesh ? item.mesh->GetInstanceID() : 0;
}

// Items of one group can share an instanced call (particles never do, but group all the same).
bool SameGroup(const DrawItem& a, const DrawItem& b) {
    return a.sky == b.sky && a.queue == b.queue && a.material == b.material && a.mesh == b.mesh &&
           a.first == b.first && a.count == b.count && a.mirrored == b.mirrored;
}

}  // namespace

void FrameDrawList::Sort() {
    // Stable through the collection order as the last key: a stable sort would take a buffer
    // from the heap every frame.
    for (uint32_t i = 0; i < opaque.size(); ++i) opaque[i].sequence = i;
    for (uint32_t i = 0; i < transparent.size(); ++i) transparent[i].sequence = i;
    // Opaque, first into groups that can batch, each near to far...
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        // Here and in the second sort this puts the sky last whatever its queue or depth.
        if (a.sky != b.sky) return b.sky;
        if (a.queue != b.queue) return a.queue < b.queue;
        // Instance ids rather than addresses: the same order on every run.
        if (a.material != b.material) return a.material->GetInstanceID() < b.material->GetInstanceID();
        const uint64_t ma = MeshId(a);
        const uint64_t mb = MeshId(b);
        if (ma != mb) return ma < mb;
        if (a.first != b.first) return a.first < b.first;
        if (a.count != b.count) return a.count < b.count;
        if (a.mirrored != b.mirrored) return b.mirrored;
        const float da = SortDepth(a.depth);
        const float db = SortDepth(b.depth);
        if (da != db) return da < db;
        return a.sequence < b.sequence;
    });
    // ...then the groups near to far by their nearest item: what is drawn first hides what lies
    // behind it from the pixel shader (the depth test runs before it).
    for (uint32_t i = 0, group = 0; i < opaque.size(); ++i) {
        // The first sort left each group contiguous and near to far, so a group's first item holds
        // its smallest depth. Its index serves as the group's number.
        if (i > 0 && !SameGroup(opaque[i - 1], opaque[i])) group = i;
        opaque[i].group = group;
        opaque[i].groupDepth = SortDepth(opaque[group].depth);
    }
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.sky != b.sky) return b.sky;
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.groupDepth != b.groupDepth) return a.groupDepth < b.groupDepth;
        // Two groups with equal nearest depths would interleave without this key, and their
        // batches would break up. With mesh A at depths 5 and 30 and mesh B at 10, the result is
        // A5, A30, B10.
        if (a.group != b.group) return a.group < b.group;
        const float da = SortDepth(a.depth);
        const float db = SortDepth(b.depth);
        if (da != db) return da < db;
        return a.sequence < b.sequence;
    });
    std::sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        const float da = SortDepth(a.depth);
        const float db = SortDepth(b.depth);
        // Reversed from the opaque order: far items go first so that nearer ones blend over them.
        // Queue and sortingOrder outrank depth.
        if (da != db) return da > db;
        return a.sequence < b.sequence;
    });
    // Has to follow the sorts, since only neighbouring items are merged.
    Batch();
}

namespace {

bool SameBatch(const DrawItem& a, const DrawItem& b) {
    // A null mesh matches nothing, not even another null, so each particle system and the sky stay
    // batches of their own.
    return a.mesh != nullptr && a.mesh == b.mesh && a.material == b.material && a.first == b.first &&
           a.count == b.count && a.mirrored == b.mirrored;
}

void BatchList(const std::vector<DrawItem>& items, std::vector<DrawBatch>& batches, bool batching) {
    batches.clear();
    for (uint32_t i = 0; i < items.size(); ++i) {
        // Comparing with the batch's first item is enough, as every member already matched it.
        // Items X, X, Y, X give the batches {0, 2}, {2, 1} and {3, 1}: the last X does not join
        // the first two, because that would change the drawing order.
        if (batching && !batches.empty() && SameBatch(items[batches.back().first], items[i])) {
            ++batches.back().count;
        } else {
            batches.push_back({i, 1});
        }
    }
}

}  // namespace

// Rebuilds both batch lists from scratch and leaves the items alone, so it can be called again
// after Sort, which batches by default, to switch batching off.
void FrameDrawList::Batch(bool batching) {
    BatchList(opaque, opaqueBatches, batching);
    BatchList(transparent, transparentBatches, batching);
}

}  // namespace Engine
