/*
 * Turns a generated level into a top-down picture and a printed legend. RunLevelMap starts the
 * game on a throwaway save set to the wanted level, ticks until the level stands in its warm-up
 * state, lets BuildLevelMap add cameras, overlay and labels to that same world, then runs one
 * frame to write the image. When the bot is asked for, a separate headless world is played first
 * with the same level and seed, and only its path is carried over. The layout computed from the
 * level's bounds is shared by the cameras, the cut lines and the label placement, so these have to
 * agree on it. Destruction order matters as well: map resources go first, then the runtime, the
 * world and last the scratch data folder.
 */
#include "LevelMap.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "BotTool.hpp"
#include "Game.hpp"
#include "Runtime.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Screen.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UIImage.hpp"
#include "game/bot/Bot.hpp"
#include "game/core/AppController.hpp"
#include "game/core/CoreController.hpp"
#include "game/core/SavedDataController.hpp"
#include "game/core/SavedDataTU.hpp"
#include "game/levelgen/BuildInfo.hpp"
#include "game/levelgen/LevelBandCheck.hpp"
#include "game/levelgen/LevelBuilderMultipleSections.hpp"
#include "game/levelgen/Section.hpp"
#include "game/meta/VehicleDataDef.hpp"
#include "game/runner/AIZombie.hpp"
#include "game/runner/DamageScript.hpp"
#include "game/runner/Vehicule.hpp"
#include "game/runner/WinZone.hpp"

namespace App {

// Summed from the per-strength counts on each call, so there is no separate total to keep in step
// with the map.
size_t LevelMapLegend::Obstacles() const {
    size_t n = 0;
    for (const auto& [strength, count] : obstaclesByStrength) n += count;
    return n;
}

// The fixed counts come first, then one line per strength in ascending order, because std::map
// iterates by key. The player level is stored from zero and printed from one, so a stored 2 reads
// "player level 3".
std::vector<std::string> LevelMapLegend::Lines() const {
    std::vector<std::string> lines{fmt::format("sections {}", sections), fmt::format("vehicles {}", vehicles),
                                   fmt::format("zombies {}", zombies), fmt::format("win zones {}", winZones),
                                   fmt::format("obstacles {}", Obstacles())};
    for (const auto& [strength, count] : obstaclesByStrength)
        lines.push_back(fmt::format("obstacles strength {}: {}", strength, count));
    // An empty path means no bot was asked for or nothing was recorded, and the line is left out
    // rather than printed as zero.
    if (pathPoints > 0) lines.push_back(fmt::format("bot path {} points", pathPoints));
    lines.push_back(fmt::format(
        "player level {}: {} unlocked", playerLevel + 1,
        unlockedVehicles.empty() ? "no vehicle" : fmt::format("{}", fmt::join(unlockedVehicles, ", "))));
    return lines;
}

// Tries each column count and keeps the one with the largest scale in pixels per metre. For a
// level 50 m across and 1000 m long in 1800 x 880 pixels, 5 columns give min(7.2, 4.4) = 4.4, 6
// give min(6, 5.28) = 5.28 and 7 give min(5.14, 6.16) = 5.14, so 6 columns win with about 166.7 m
// each.
LevelMapLayout ChooseLevelMapLayout(float xMin, float xMax, float zMin, float zMax, int width, int height) {
    LevelMapLayout best;
    // Spans and pixel sizes are raised to at least 1, so an empty level or a zero-sized picture
    // can't cause a division by zero below.
    const float xSpan = std::max(xMax - xMin, 1.0f);
    const float zSpan = std::max(zMax - zMin, 1.0f);
    const float w = static_cast<float>(std::max(width, 1));
    const float h = static_cast<float>(std::max(height, 1));
    // Starts below any possible scale, so one column is accepted on the first pass and bestScale
    // is positive when it is used as a divisor.
    float bestScale = -1.0f;
    for (int n = 1; n <= 16; ++n) {
        const float columnWidth = w / static_cast<float>(n);
        const float perColumn = zSpan / static_cast<float>(n);
        // Pixels per metre: the column fits both across and along.
        const float scale = std::min(columnWidth / xSpan, h / perColumn);
        // A later count has to be better by more than 0.01 percent. Near ties, which float
        // rounding could tip either way, therefore stay with fewer columns.
        if (scale > bestScale * 1.0001f) {
            bestScale = scale;
            best.columns = n;
            best.zPerColumn = perColumn;
        }
    }
    best.zFirst = zMin;
    best.xCentre = (xMin + xMax) * 0.5f;
    // Follows from the scale and not from zPerColumn: when the width is the tighter limit, each
    // view is taller than its share of the track and also shows some of what lies beyond its cuts.
    // In the 6 column example the height is the limit, and 880 / 5.28 / 2 = 83.3 m is exactly half
    // a column's span.
    best.halfHeight = h / bestScale * 0.5f;
    return best;
}

namespace {

// Colours of the map: one per kind, obstacles from yellow (weak) to deep red (strong).
const Engine::Color kBackground(0.11f, 0.12f, 0.15f, 1.0f);
const Engine::Color kOutline(1.0f, 1.0f, 1.0f, 1.0f);
const Engine::Color kCut(0.45f, 0.47f, 0.52f, 1.0f);
const Engine::Color kVehicle(0.15f, 0.55f, 1.0f, 1.0f);
const Engine::Color kZombie(0.25f, 0.85f, 0.3f, 1.0f);
const Engine::Color kPath(1.0f, 0.2f, 0.85f, 1.0f);
const Engine::Color kEdge(0.05f, 0.05f, 0.05f, 1.0f);
// Last valid index of kSteps in StrengthColor; the two have to change together or the clamp there
// would read past the table.
constexpr int kStrongest = 7;

Engine::Color StrengthColor(int strength) {
    // One step per strength, light to dark, the strongest all alike.
    static const Engine::Color kSteps[] = {{1.0f, 0.95f, 0.45f, 1.0f}, {1.0f, 0.7f, 0.0f, 1.0f},
                                           {0.98f, 0.5f, 0.0f, 1.0f},  {0.95f, 0.3f, 0.12f, 1.0f},
                                           {0.9f, 0.12f, 0.1f, 1.0f},  {0.65f, 0.06f, 0.06f, 1.0f},
                                           {0.45f, 0.0f, 0.0f, 1.0f},  {0.25f, 0.0f, 0.0f, 1.0f}};
    // The clamp lets any damage value from the content be used: below 0 takes the lightest step, 7
    // and above the darkest.
    return kSteps[std::clamp(strength, 0, kStrongest)];
}

// Flat quads seen from above, gathered into one vertex-coloured mesh that every column draws.
class Overlay {
public:
    // Everything lies a few metres above height, in layers lifted apart (well beyond the depth
    // buffer's precision over the view's depth).
    explicit Overlay(float height) : height_(height) {}

    // In this class a glm::vec2 is a ground position, with x across the track and y holding the
    // world's z along it.
    void Rect(glm::vec2 min, glm::vec2 max, const Engine::Color& color, float lift = 0.0f) {
        Quad({min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}, color, lift);
    }
    // A marker: the kind's colour inside a dark edge, at least minSize across.
    void Marker(glm::vec2 min, glm::vec2 max, const Engine::Color& color, float minSize) {
        const glm::vec2 centre = (min + max) * 0.5f;
        // Small objects are widened about their centre so that they stay visible. With minSize 1.2
        // an object 0.5 m wide gets a fill 1.2 m wide, and the edge adds 0.4 m on each side for
        // 2.0 m in all; one already 4 m wide keeps its size.
        const glm::vec2 half = glm::max((max - min) * 0.5f, glm::vec2(minSize * 0.5f));
        // The edge is a larger rectangle lying 0.2 m below the fill, so only its rim shows from
        // above.
        Rect(centre - half - 0.4f, centre + half + 0.4f, kEdge, 0.4f);
        Rect(centre - half, centre + half, color, 0.6f);
    }
    void Segment(glm::vec2 a, glm::vec2 b, float width, const Engine::Color& color, float lift) {
        glm::vec2 d = b - a;
        const float length = glm::length(d);
        // Points that coincide have no direction and dividing by their length would give NaN
        // corners. Written as a negated comparison, the test also turns away a length that is
        // already NaN.
        if (!(length > 1e-4f)) return;
        d /= length;
        // The direction turned by a quarter and scaled to half the width, so the quad is width
        // across whichever way the segment runs.
        const glm::vec2 side(-d.y * width * 0.5f, d.x * width * 0.5f);
        // Run the ends on by half the width so that joints close.
        a -= d * width * 0.5f;
        b += d * width * 0.5f;
        Quad(a - side, b - side, b + side, a + side, color, lift);
    }
    void Outline(glm::vec2 min, glm::vec2 max, float width, const Engine::Color& color, float lift) {
        Segment({min.x, min.y}, {max.x, min.y}, width, color, lift);
        Segment({max.x, min.y}, {max.x, max.y}, width, color, lift);
        Segment({max.x, max.y}, {min.x, max.y}, width, color, lift);
        Segment({min.x, max.y}, {min.x, min.y}, width, color, lift);
    }

    // Gives up the gathered vertices and indices to the mesh, so call it once, after everything
    // has been added.
    std::shared_ptr<Engine::Mesh> Build() {
        auto mesh = std::make_shared<Engine::Mesh>("level map overlay");
        mesh->SetGeometry(std::move(vertices_), std::move(indices_));
        return mesh;
    }

private:
    void Quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3, const Engine::Color& color,
              float lift) {
        // Taken before the four corners are appended, since the index pattern below counts from
        // the quad's first vertex.
        const auto base = static_cast<uint32_t>(vertices_.size());
        const uint32_t packed = Engine::PackColor(color);
        for (glm::vec2 p : {p0, p1, p2, p3}) {
            Engine::Vertex v;
            // The flat y becomes world z, and height_ + 2 + lift sets the layer. Larger lifts are
            // nearer to the camera and cover smaller ones.
            v.position = {p.x, height_ + 2.0f + lift, p.y};
            v.color = packed;
            vertices_.push_back(v);
        }
        // Both windings: seen from above whichever way the corners turn.
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u}) indices_.push_back(base + i);
    }

    float height_;
    std::vector<Engine::Vertex> vertices_;
    std::vector<uint32_t> indices_;
};

// The level's objects as the map sorts them.
struct Placed {
    std::vector<Engine::Bounds> vehicles, zombies;
    std::vector<std::pair<int, Engine::Bounds>> obstacles;  // strength and where
    // Kept as pointers rather than bounds because the colour and multiplier are still needed when
    // the band and its label are drawn.
    std::vector<const WinZone*> winZones;
};

// The bounds of the active renderers under an object, or its position when it has none.
Engine::Bounds BoundsOf(const Engine::SceneObject& object) {
    const std::vector<Engine::Renderer*> renderers = object.GetComponentsInChildren<Engine::Renderer>();
    // A size of zero is fine for the map, since Marker widens it to the minimum for its kind.
    if (renderers.empty()) return {object.GetTransform().GetPosition(), glm::vec3(0.0f)};
    Engine::Bounds bounds = renderers.front()->GetBounds();
    for (const Engine::Renderer* r : renderers) bounds.Encapsulate(r->GetBounds());
    return bounds;
}

// A win zone covers its trigger box; its renderers are only a marker and a label.
Engine::Bounds ZoneBounds(const WinZone& zone) {
    const Engine::SceneObject& o = *zone.GetSceneObject();
    const auto* box = o.GetComponent<Engine::BoxCollider>();
    if (box == nullptr) return BoundsOf(o);
    const Engine::Transform& t = o.GetTransform();
    // The scale's sign is dropped because a mirrored section has a negative x scale, which would
    // give a negative size and swap the minimum and maximum.
    return {t.TransformPoint(box->center), glm::abs(t.GetLossyScale() * box->size)};
}

glm::vec2 Xz(const glm::vec3& p) {
    return {p.x, p.z};
}

struct ColumnViews {
    // One camera per column in column order, so its size has to match layout.columns before At is
    // called.
    std::vector<Engine::Camera*> cameras;
    LevelMapLayout layout;
    // The column camera that shows z (the first or last outside the level).
    const Engine::Camera& At(float z) const {
        // With zFirst -6 and 100 m per column, z = 250 gives floor(2.56) = 2, the third column. A
        // z of -20 gives -1, which the clamp turns into the first column.
        const int i = static_cast<int>(std::floor((z - layout.zFirst) / layout.zPerColumn));
        return *cameras[static_cast<size_t>(std::clamp(i, 0, layout.columns - 1))];
    }
};

Engine::SceneObject* Label(Engine::World& world, Engine::SceneObject* canvas, const std::string& text,
                           glm::vec2 at, float size, const Engine::Color& color, Engine::TextAnchor align,
                           glm::vec2 pivot) {
    Engine::SceneObject* o = Engine::CreateUIObject(world, "Label " + text, canvas);
    auto* rect = o->GetComponent<Engine::RectTransform>();
    // Both anchors sit in the canvas's lower left corner, so the position given counts from there;
    // the pivot says which point of the label lands on it.
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetPivot(pivot);
    // The width is an estimate of 0.62 of the font size per byte of text plus 8, and at least 40.
    // Ten letters at size 15 get 101 x 19.5. Wrapping is turned off below, so a low estimate
    // doesn't break the text into lines.
    rect->SetSizeDelta({std::max(40.0f, size * 0.62f * static_cast<float>(text.size()) + 8.0f), size * 1.3f});
    rect->SetAnchoredPosition(at);
    auto* label = o->AddComponent<Engine::Text>();
    label->text = text;
    label->fontSize = size;
    label->wrap = false;
    label->alignment = align;
    label->color = color;
    label->shadow = true;
    label->shadowOffset = {1.5f, -2.0f};
    label->shadowColor = Engine::Color(0, 0, 0, 0.8f);
    return o;
}

void Swatch(Engine::World& world, Engine::SceneObject* canvas, glm::vec2 at, float size,
            const Engine::Color& color) {
    Engine::SceneObject* o = Engine::CreateUIObject(world, "Swatch", canvas);
    auto* rect = o->GetComponent<Engine::RectTransform>();
    rect->SetAnchors({0, 0}, {0, 0});
    // Left edge and vertical middle, the same pivot the legend's labels use, so a swatch and its
    // text line up when given the same height.
    rect->SetPivot({0, 0.5f});
    rect->SetSizeDelta({size, size});
    rect->SetAnchoredPosition(at);
    o->AddComponent<Engine::UIImage>()->color = color;
}

}  // namespace

// Works in a strict order: sort the level's objects, find the area to show, choose the layout,
// switch the game's views off, then add cameras, overlay and labels. On failure it returns before
// touching either the world or the map.
bool BuildLevelMap(Engine::World& world, const std::vector<glm::vec2>& path, int width, int height,
                   LevelMapScene& map, std::string& error) {
    CoreController* core = world.FindObjectOfType<CoreController>(true);
    if (core == nullptr || !core->levelBuilder || !core->levelBuilder->Built() || !core->levelBuilder->root) {
        error = "the level map needs a built level in the game scene";
        return false;
    }
    LevelBuilderMultipleSections& builder = *core->levelBuilder;
    const Engine::SceneObject& level = *builder.root->GetSceneObject();
    // Clears what an earlier call left, since the strength counts and resource lists below are
    // added to and not replaced.
    map = {};
    LevelMapLegend& legend = map.legend;

    // What lies in the level, active objects only (optional elements left out are not met).
    Placed placed;
    for (const Vehicule* v : level.GetComponentsInChildren<Vehicule>())
        placed.vehicles.push_back(BoundsOf(*v->GetSceneObject()));
    for (const AIZombie* z : level.GetComponentsInChildren<AIZombie>())
        placed.zombies.push_back(BoundsOf(*z->GetSceneObject()));
    for (const DamageScript* d : level.GetComponentsInChildren<DamageScript>()) {
        const Engine::SceneObject* o = d->GetSceneObject();
        // Damage parts that belong to a vehicle or zombie are already covered by that object's
        // marker, so counting them here would list them twice.
        if (o->GetComponentInParent<Vehicule>() != nullptr || o->GetComponentInParent<AIZombie>() != nullptr)
            continue;
        placed.obstacles.emplace_back(d->nbrDamage, BoundsOf(*o));
        ++legend.obstaclesByStrength[d->nbrDamage];
    }
    for (const WinZone* w : level.GetComponentsInChildren<WinZone>()) placed.winZones.push_back(w);
    legend.vehicles = placed.vehicles.size();
    legend.zombies = placed.zombies.size();
    legend.winZones = placed.winZones.size();
    legend.pathPoints = path.size();
    if (AppController* app = world.FindObjectOfType<AppController>(true))
        legend.playerLevel = app->GetPlayerLevel();
    // Entries without a definition or a prefab have no template name to show and are passed over.
    for (const Engine::Ref<VehicleDataDef>& v : core->unlockedVehiclesDef()) {
        if (v && v->prefab) legend.unlockedVehicles.push_back(v->prefab->GetSceneObject()->Name());
    }

    // Each section from where it starts to where the next one does.
    struct SectionSpan {
        std::string name;
        float zStart = 0.0f;
        float zEnd = 0.0f;
    };
    std::vector<SectionSpan> sections;
    const SectionList& templates = builder.CurrentLevelPrefabs();
    for (size_t i = 0; i < builder.sectionInstances.size(); ++i) {
        const Section* s = builder.sectionInstances[i].Get();
        if (s == nullptr) continue;
        // Instances and templates are matched by index, which is why a null instance is skipped
        // without closing the gap. The template's name is preferred, and the instance's own serves
        // when there is no template at that index.
        std::string name = i < templates.size() && templates[i] ? templates[i]->GetSceneObject()->Name()
                                                                : s->GetSceneObject()->Name();
        if (s->GetTransform().GetLocalScale().x < 0.0f) name += " (mirrored)";
        const float zStart = s->GetTransform().GetPosition().z;
        const BuildInfo* info = s->GetSceneObject()->GetComponent<BuildInfo>();
        // The section's own end marker is used when it has one; otherwise the far edge of its
        // renderers stands in.
        const float zEnd = info != nullptr && info->endPosition ? info->endPosition->GetPosition().z
                                                                : BoundsOf(*s->GetSceneObject()).Max().z;
        // Start and end are put in ascending order, because the outline and the label placement
        // below both rely on zStart being the smaller.
        sections.push_back({std::move(name), std::min(zStart, zEnd), std::max(zStart, zEnd)});
    }
    legend.sections = sections.size();

    // The map spans the runner's band (the scenery beside it is cut off) and whatever lies or
    // runs outside it, along the whole level.
    const Engine::Bounds levelBounds = BoundsOf(level);
    // Half the width of the strip around x = 0 that is shown. The runner's largest sideways offset
    // comes from the level definition, with 20 m as the fallback when there is no definition or it
    // gives no value.
    const float band = (core->def ? LevelBandCheck::RunnerDeltaMax(*core->def).value_or(20.0f) : 20.0f) +
                       LevelBandCheck::kMargin;
    // Only x is cut to the band. Height and length come from everything rendered in the level, as
    // the camera's clip planes and the columns depend on them.
    Engine::Bounds all = Engine::Bounds::FromMinMax({-band, levelBounds.Min().y, levelBounds.Min().z},
                                                    {band, levelBounds.Max().y, levelBounds.Max().z});
    const auto take = [&](const Engine::Bounds& b) {
        all.Encapsulate(b.Min());
        all.Encapsulate(b.Max());
    };
    for (const Engine::Bounds& b : placed.vehicles) take(b);
    for (const Engine::Bounds& b : placed.zombies) take(b);
    for (const auto& [strength, b] : placed.obstacles) take(b);
    // A path point has no height, so the present centre height is used, which leaves the vertical
    // extent as it is.
    for (const glm::vec2& p : path) all.Encapsulate(glm::vec3(p.x, all.center.y, p.y));
    for (const SectionSpan& span : sections) {
        // Passing the present centre for x and y makes only the z range grow.
        all.Encapsulate(glm::vec3(all.center.x, all.center.y, span.zStart));
        all.Encapsulate(glm::vec3(all.center.x, all.center.y, span.zEnd));
    }

    // The picture: columns above, the legend in a strip below.
    constexpr float kLegendHeight = 120.0f;
    // A picture of 1000 pixels leaves 880 for the columns. At least one pixel is kept, because
    // this value is divided by later.
    const int mapHeight = std::max(1, height - static_cast<int>(kLegendHeight));
    const float margin = 6.0f;
    ColumnViews views;
    views.layout = ChooseLevelMapLayout(all.Min().x - margin, all.Max().x + margin, all.Min().z - margin,
                                        all.Max().z + margin, width, mapHeight);
    const LevelMapLayout& layout = views.layout;
    // Clear of the tallest object, so that nothing in the level can hide the overlay.
    const float top = all.Max().y + 5.0f;

    // The game's own views and screens are not part of the map.
    for (Engine::Camera* c : Engine::Camera::AllCameras(world)) c->SetEnabled(false);
    // Loops over a copy, because deactivating a canvas may change the list being walked.
    for (Engine::Canvas* c : std::vector<Engine::Canvas*>(Engine::Canvas::RootCanvases(world)))
        c->GetSceneObject()->SetActive(false);
    Engine::RenderSettings& settings = Engine::RenderSettings::Of(world);
    // The cameras hang more than 50 m above the ground, where fog meant for the game's view could
    // tint the picture.
    settings.fog = false;

    Engine::SceneObject* rig = world.CreateObject("Level map");
    const float legendFraction = kLegendHeight / static_cast<float>(std::max(height, 1));
    for (int i = 0; i < layout.columns; ++i) {
        Engine::SceneObject* eye = world.CreateObject(fmt::format("Column {}", i + 1), rig);
        const float zCentre = layout.zFirst + (static_cast<float>(i) + 0.5f) * layout.zPerColumn;
        eye->GetTransform().SetPosition({layout.xCentre, top + 50.0f, zCentre});
        // Looks straight down with +z pointing up in the picture, which is why the track runs up
        // each column.
        eye->GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
        auto* camera = eye->AddComponent<Engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = layout.halfHeight;
        camera->nearClipPlane = 1.0f;
        // Reaches from the camera to 20 m below the lowest point of the level.
        camera->farClipPlane = top + 50.0f - all.Min().y + 20.0f;
        camera->clearFlags = Engine::CameraClearFlags::SolidColor;
        camera->backgroundColor = kBackground;
        // Fractions of the screen, measured from the lower left. With 6 columns in a picture 1000
        // pixels high, the third column starts at x = 0.333 and y = 0.12 and is 0.167 wide and
        // 0.88 high.
        camera->rect = {static_cast<float>(i) / static_cast<float>(layout.columns), legendFraction,
                        1.0f / static_cast<float>(layout.columns), 1.0f - legendFraction};
        camera->depth = 10.0f + static_cast<float>(i);
        // The column's shape in the picture, whatever the screen's size.
        camera->SetAspect(static_cast<float>(width) / static_cast<float>(layout.columns) /
                          static_cast<float>(mapHeight));
        views.cameras.push_back(camera);
    }

    Overlay overlay(top);
    const float xMin = all.Min().x - margin, xMax = all.Max().x + margin;
    // Starts at 1 because cuts lie only between columns: n columns have n - 1 of them, and a
    // single column has none.
    for (int i = 1; i < layout.columns; ++i) {
        const float z = layout.zFirst + static_cast<float>(i) * layout.zPerColumn;
        overlay.Segment({xMin, z}, {xMax, z}, 0.5f, kCut, 0.2f);
    }
    // Drawn a little inside the visible width, so the long sides of the outlines aren't lost at
    // the column's edge.
    const float xInside = xMin + 1.5f, xOutside = xMax - 1.5f;
    for (const SectionSpan& span : sections)
        overlay.Outline({xInside, span.zStart}, {xOutside, span.zEnd}, 0.6f, kOutline, 0.2f);
    // Win zones as bands of their colour across the road, dimmed so that what lies on them shows.
    for (const WinZone* w : placed.winZones) {
        const Engine::Bounds b = ZoneBounds(*w);
        const Engine::Color c = w->color();
        // Drawn across the band whatever the trigger's own width. Taking 0.3 m off each end leaves
        // a gap between zones that touch, and a lift of 0 keeps the band under outlines, markers
        // and path.
        overlay.Rect({-band + 1.0f, b.Min().z + 0.3f}, {band - 1.0f, b.Max().z - 0.3f},
                     Engine::Color(c.r * 0.75f, c.g * 0.75f, c.b * 0.75f, 1.0f), 0.0f);
    }
    for (const auto& [strength, b] : placed.obstacles)
        overlay.Marker(Xz(b.Min()), Xz(b.Max()), StrengthColor(strength), 1.2f);
    for (const Engine::Bounds& b : placed.vehicles) overlay.Marker(Xz(b.Min()), Xz(b.Max()), kVehicle, 2.0f);
    for (const Engine::Bounds& b : placed.zombies) overlay.Marker(Xz(b.Min()), Xz(b.Max()), kZombie, 1.6f);
    // Joins each point to the one before it, so a path of fewer than two points draws nothing. The
    // lift of 1.5 puts it above the markers.
    for (size_t i = 1; i < path.size(); ++i) overlay.Segment(path[i - 1], path[i], 0.8f, kPath, 1.5f);

    std::shared_ptr<Engine::Mesh> mesh = overlay.Build();
    std::shared_ptr<Engine::Material> material = Engine::Material::Create("Unlit");
    Engine::SceneObject* drawn = world.CreateObject("Overlay", rig);
    drawn->AddComponent<Engine::MeshFilter>()->SetSharedMesh(mesh.get());
    drawn->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(material.get());
    // The components were given plain pointers, so these shared pointers keep the mesh and
    // material alive while the map is drawn.
    map.resources.push_back(mesh);
    map.resources.push_back(material);

    // Labels in screen pixels: sections at their start, win zones at their multiplier, the legend.
    Engine::SceneObject* canvasObject = Engine::CreateUIObject(world, "Level map labels");
    auto* canvas = canvasObject->AddComponent<Engine::Canvas>();
    canvas->scaleMode = Engine::CanvasScaleMode::ConstantPixelSize;
    // One canvas unit is one pixel, which lets the positions from WorldToScreenPoint be used
    // directly for labels.
    canvas->scaleFactor = 1.0f;
    canvas->sortingOrder = 1000;
    const auto screenAt = [&](glm::vec3 p) { return glm::vec2(views.At(p.z).WorldToScreenPoint(p)); };
    // Full view height over its pixels. In the example of 6 columns that is 166.7 / 880, about
    // 0.19 m per pixel.
    const float metresPerPixel = layout.halfHeight * 2.0f / static_cast<float>(mapHeight);
    for (const SectionSpan& span : sections) {
        // A name that would start at a column's top goes to the bottom of the next column.
        float z = span.zStart;
        const float columnEnd =
            layout.zFirst + (std::floor((z - layout.zFirst) / layout.zPerColumn) + 1.0f) * layout.zPerColumn;
        // A name needs about 24 pixels: a 4 pixel offset plus 19.5 of text height. At 0.19 m per
        // pixel that is about 4.5 m, so a section starting 3 m before the cut has its name moved.
        // The extra 0.01 m makes At choose the next column, and a section that ends before the cut
        // keeps its name where it starts.
        if (columnEnd - z < 24.0f * metresPerPixel && columnEnd < span.zEnd) z = columnEnd + 0.01f;
        Label(world, canvasObject, span.name, screenAt({xInside, top, z}) + glm::vec2(4.0f, 4.0f), 15.0f,
              kOutline, Engine::TextAnchor::LowerLeft, {0, 0});
    }
    for (const WinZone* w : placed.winZones) {
        const Engine::Bounds b = ZoneBounds(*w);
        Label(world, canvasObject, WinZone::FormatMult(w->mult()), screenAt({band + 1.0f, top, b.center.z}),
              14.0f, Engine::Color::White(), Engine::TextAnchor::MiddleLeft, {0.0f, 0.5f});
    }
    Engine::SceneObject* strip = Engine::CreateUIObject(world, "Legend", canvasObject);
    auto* stripRect = strip->GetComponent<Engine::RectTransform>();
    stripRect->SetAnchors({0, 0}, {0, 0});
    stripRect->SetPivot({0, 0});
    stripRect->SetSizeDelta({static_cast<float>(width), kLegendHeight});
    strip->AddComponent<Engine::UIImage>()->color = Engine::Color(0.06f, 0.06f, 0.08f, 1.0f);

    // Legend entries in rows of a fixed width.
    struct Entry {
        std::string text;
        Engine::Color color;
    };
    std::vector<Entry> entries{
        {fmt::format("section outline ({})", legend.sections), kOutline},
        {fmt::format("vehicle ({})", legend.vehicles), kVehicle},
        {fmt::format("zombie ({})", legend.zombies), kZombie},
        {fmt::format("win zone ({})", legend.winZones), Engine::Color(1, 0.8f, 0.2f, 1)}};
    for (const auto& [strength, count] : legend.obstaclesByStrength)
        entries.push_back(
            {fmt::format("strength {} obstacle ({})", strength, count), StrengthColor(strength)});
    if (!path.empty()) entries.push_back({"bot path", kPath});
    const float entryWidth = 265.0f;
    // A width of 1800 gives 1780 / 265, so 6 entries per row. A narrow picture still gets 1, which
    // also keeps the division and remainder below valid.
    const int perRow = std::max(1, static_cast<int>((static_cast<float>(width) - 20.0f) / entryWidth));
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto row = static_cast<float>(i / static_cast<size_t>(perRow));
        const auto col = static_cast<float>(i % static_cast<size_t>(perRow));
        // Rows go downwards from 80 pixels above the bottom edge in steps of 26, so the second
        // lies at 54. The line with level and seed sits at 14.
        const glm::vec2 at(12.0f + col * entryWidth, kLegendHeight - 40.0f - row * 26.0f);
        Swatch(world, canvasObject, at, 16.0f, entries[i].color);
        Label(world, canvasObject, entries[i].text, at + glm::vec2(22.0f, 0.0f), 16.0f,
              Engine::Color::White(), Engine::TextAnchor::MiddleLeft, {0, 0.5f});
    }
    Label(world, canvasObject,
          fmt::format("level {}  seed {}  as a player at level {}  ({:.0f} m, {} column{}, track runs up "
                      "each column, left to right)",
                      core->CurrentLevelIdx() + 1, core->currentSeed, legend.playerLevel + 1, all.Size().z,
                      layout.columns, layout.columns == 1 ? "" : "s"),
          {12.0f, 14.0f}, 16.0f, Engine::Color(0.8f, 0.8f, 0.85f, 1.0f), Engine::TextAnchor::MiddleLeft,
          {0, 0.5f});
    return true;
}

namespace {

// A data folder of the tool's own while it runs: the map's runs never touch a save.
class MapDataFolder {
public:
    // The present path is remembered before it is replaced, so that the destructor can put it
    // back.
    MapDataFolder() : previous_(Engine::Application::Get().PersistentDataPath()) {
        // The random suffix keeps runs at the same time from sharing a folder.
        path_ = std::filesystem::temp_directory_path() /
                fmt::format("wreckway-map-{:08x}", std::random_device{}());
        Engine::Application::Get().SetPersistentDataPath(path_);
    }
    // The old path is restored before the folder is deleted, so the application never points at a
    // folder that is gone. Failure to delete is ignored, since throwing from a destructor would
    // end the program.
    ~MapDataFolder() {
        Engine::Application::Get().SetPersistentDataPath(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy's destructor would delete the folder while the first object still uses it.
    MapDataFolder(const MapDataFolder&) = delete;
    MapDataFolder& operator=(const MapDataFolder&) = delete;

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

}  // namespace

// To be called before the world's first tick: the level has to be in the save by the time the
// warm-up reads it, or the vehicles would be chosen for another player level.
bool StartAsPlayerAtLevel(Engine::World& world, const Options& options, std::string& error) {
    if (!StartGame(world, options, error)) return false;
    AppController* app = world.FindObjectOfType<AppController>(true);
    SavedDataController* save = app != nullptr ? app->savedDataController.Get() : nullptr;
    if (save == nullptr) {
        error = fmt::format("the scene '{}' has no save for the player's level", options.scene);
        return false;
    }
    // Read when the first warm-up unlocks the vehicles, on the first frame.
    const int64_t level = std::max<int64_t>(options.level.value_or(0), 0);
    save->SavedData().inventory.SetCount(SavedDataTUType::LEVEL_IDX, level);
    save->SaveData();
    return true;
}

namespace {

// Ticks until the application controller's first warm-up has built the level (a few frames).
bool WaitForLevel(Engine::World& world, float dt) {
    // Stops at the first tick where the level is built and the state machine is in its warm-up
    // state, so the run hasn't begun when the map is made. Ten ticks without that count as
    // failure, and the caller supplies the message.
    for (int frame = 0; frame < 10; ++frame) {
        world.Tick(dt);
        const CoreController* core = world.FindObjectOfType<CoreController>(true);
        if (core != nullptr && core->levelBuilder && core->levelBuilder->Built() &&
            core->GameStateMachine.CurrentState() == &core->GS_WARMUP)
            return true;
    }
    return false;
}

// The bot's path over one run of the level, played headless in a world of its own.
bool PlayWithBot(const Options& options, std::vector<glm::vec2>& path, std::FILE* out) {
    Options game = options;
    // The bot's run needs neither a window nor a picture, whatever the caller's options say.
    game.headless = true;
    game.screenshot.reset();
    // Declared before the world so that it is destroyed after it, and anything the world saves
    // while shutting down still lands in the scratch folder.
    const MapDataFolder dataFolder;
    Engine::World world;
    std::string error;
    if (!StartAsPlayerAtLevel(world, game, error)) {
        fmt::print(stderr, "wreckway: {}\n", error);
        return false;
    }
    // The world owns the bot, so this pointer and what it returns are good only while the world
    // lives. Without a seed the bot falls back to 1, as RunLevelMap does for the level.
    Bot* bot = world.AddSystem(std::make_unique<Bot>(options.botSkill, options.seed.value_or(1)));
    bot->SetTapAfterRun(false);
    const float dt = 0.02f;
    const auto frames = static_cast<int64_t>(kBotLevelTimeLimit / dt);
    // Ends at the first result, a quit request or the time limit, at about 50 ticks per second of
    // game time.
    for (int64_t frame = 0; frame < frames && bot->Results().empty() && !world.QuitRequested(); ++frame)
        world.Tick(dt);
    // Copied out before the world goes. A run that hits the time limit still counts as success,
    // and the path so far is drawn.
    path = bot->Path();
    if (bot->Results().empty()) {
        fmt::print(out, "bot: not over after {:.0f} s\n", kBotLevelTimeLimit);
    } else {
        fmt::print(out, "{}\n", bot->Results().front().Line());
    }
    world.SendApplicationQuit();
    return true;
}

}  // namespace

int RunLevelMap(const Options& options, std::FILE* out) {
    Options game = options;
    // Level and seed are fixed here once, so the bot's world and the drawn world generate from the
    // same values and the path fits the map. The legend printed below also relies on both being
    // set.
    game.level = options.level.value_or(0);
    game.seed = options.seed.value_or(1);
    // Scripted input and recording are dropped, so neither run is driven by an input file or
    // writes a recording.
    game.inputFile.reset();
    game.record.reset();
    std::vector<glm::vec2> path;
    // The bot's world and its data folder are gone again when this returns, before the ones below
    // are made.
    if (options.bot && !PlayWithBot(game, path, out)) return 1;

    const int width = options.size ? options.size->first : 1800;
    const int height = options.size ? options.size->second : 1000;
    game.size = std::make_pair(width, height);
    game.screenshot = options.levelMap;
    game.frames = 1;
    const MapDataFolder dataFolder;  // outlives the world
    Engine::World world;
    // Declared after the world and so destroyed before it; the map further down goes earlier
    // still.
    Runtime runtime(game);
    std::string error;
    // The runtime starts first and the game is loaded only if that worked, so the error printed
    // belongs to the first step that failed.
    if (!runtime.Start(world, error) || !StartAsPlayerAtLevel(world, game, error)) {
        fmt::print(stderr, "wreckway: {}\n", error);
        return 1;
    }
    const float dt = 0.02f;
    LevelMapScene map;  // goes before the world
    if (!WaitForLevel(world, dt) || !BuildLevelMap(world, path, width, height, map, error)) {
        // WaitForLevel leaves the error empty, which is how its failure is told apart from one in
        // BuildLevelMap.
        fmt::print(stderr, "wreckway: {}\n",
                   error.empty() ? "the level was not built in the first frames" : error);
        return 1;
    }
    fmt::print(out, "level map of level {} seed {}:\n", *game.level + 1, *game.seed);
    for (const std::string& line : map.legend.Lines()) fmt::print(out, "  {}\n", line);
    // One frame draws the map and writes it.
    int code = 0;
    // A headless run stops at the printed legend and returns 0 without an image. Otherwise
    // options.levelMap has to hold a path, as it is read once the frame has been written.
    if (!game.headless) {
        code = runtime.Run(world);
        if (code == 0) fmt::print(out, "wrote {}\n", options.levelMap->string());
    }
    // Sent on success and on a failed draw alike, while the runtime and the map's resources still
    // exist.
    world.SendApplicationQuit();
    return code;
}

}  // namespace App
