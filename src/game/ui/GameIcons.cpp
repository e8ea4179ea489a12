/*
 * Paints a fixed set of icons into one texture and names a sprite for each. Shapes are
 * signed-distance functions that combine by arithmetic: min joins two, max intersects them, max
 * with a negated distance cuts a hole, and subtracting a number grows the outline. Icons lists
 * each name with a drawing function; BuildAtlas gives that function a fresh Cell, where Fill turns
 * distance into edge coverage and blends layers in call order, then copies the cell into its grid
 * slot. Atlas runs all this once, and later calls share the result.
 */
#include "game/ui/GameIcons.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include <glm/gtc/constants.hpp>

namespace {

using Engine::SpriteAtlas;
using Engine::Texture;

using Vec = glm::vec2;
// A signed distance in icon units (the cell spans -1 to 1), negative inside.
using Shape = std::function<float(Vec)>;

// ---- signed distances ----

float Circle(Vec p, Vec c, float r) {
    return glm::length(p - c) - r;
}

// The half extents include the rounding: the box is shrunk by radius, then grown back by it. With
// half 0.97 and radius 0.6, the point (0.97, 0) gives q = (0.6, -0.37), so 0.6 + 0 - 0.6 = 0,
// exactly on the edge. The radius must not exceed the smaller half extent, or the shape swells
// past its stated size.
float Box(Vec p, Vec c, Vec half, float radius = 0.0f) {
    Vec q = glm::abs(p - c) - half + Vec(radius);
    // The first term measures outside the shrunken box, the second inside it; one of them is zero
    // at any point.
    return glm::length(glm::max(q, Vec(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// A line with round ends, r being half its thickness. The ends a and b must differ, since the
// projection divides by the squared length between them.
float Segment(Vec p, Vec a, Vec b, float r) {
    Vec pa = p - a;
    Vec ba = b - a;
    // Clamping to 0..1 holds the nearest point on the segment; without it the line would run on
    // endlessly both ways.
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// Exact distance to a closed polygon; inside by the even-odd rule.
float Polygon(Vec p, const std::vector<Vec>& v) {
    // Distances stay squared through the loop, so one square root at the end is enough. The list
    // must hold at least one point.
    float d = glm::dot(p - v[0], p - v[0]);
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is tested as well.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        Vec e = v[j] - v[i];
        Vec w = p - v[i];
        Vec b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        bool c1 = p.y >= v[i].y;
        bool c2 = p.y < v[j].y;
        bool c3 = e.x * w.y > e.y * w.x;
        // Counts the edges that a ray from p toward +x crosses, rising or falling, so the winding
        // of the points does not matter. Each edge includes its lower end and excludes its upper
        // one, which keeps a corner shared by two edges from being counted twice.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

// Counterclockwise for positive angles, with y up. Shapes are turned by rotating the sample point
// the opposite way.
Vec Rotate(Vec p, float degrees) {
    float a = glm::radians(degrees);
    float c = std::cos(a);
    float s = std::sin(a);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// Outer and inner corners alternate, starting with an outer one straight up. Five points give ten
// corners, 36 degrees apart.
std::vector<Vec> StarPoints(int points, float outer, float inner, Vec centre = Vec(0.0f)) {
    std::vector<Vec> v;
    for (int i = 0; i < points * 2; ++i) {
        float a =
            glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(i) / static_cast<float>(points);
        float r = (i % 2 == 0) ? outer : inner;
        v.push_back(centre + Vec(std::cos(a), std::sin(a)) * r);
    }
    return v;
}

// Samples a closed heart curve at 72 angles. The shift by 2 and the division by 18 fit it into the
// cell: x reaches 16/18 = 0.89, and the bottom tip lies at (-17 + 2)/18 = -0.83.
std::vector<Vec> HeartPoints() {
    std::vector<Vec> v;
    constexpr int kSteps = 72;
    for (int i = 0; i < kSteps; ++i) {
        float t = glm::two_pi<float>() * static_cast<float>(i) / kSteps;
        float x = 16.0f * std::pow(std::sin(t), 3.0f);
        float y = 13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
        v.push_back(Vec(x, y + 2.0f) / 18.0f);
    }
    return v;
}

// An arrow pointing along +x, centred.
float ArrowRight(Vec p) {
    static const std::vector<Vec> head = {{0.02f, -0.62f}, {0.82f, 0.0f}, {0.02f, 0.62f}};
    // The shaft spans x from -0.78 to 0.12 and so runs into the head, which starts at 0.02; the
    // overlap leaves no seam in the union.
    float shaft = Box(p, {-0.33f, 0.0f}, {0.45f, 0.2f}, 0.06f);
    return std::min(shaft, Polygon(p, head) - 0.05f);
}

// ---- painting ----

struct Rgba {
    float r, g, b, a;
};

// The default rim colour, also used for dark details inside the icons.
constexpr Rgba kInk{0.13f, 0.12f, 0.17f, 1.0f};
constexpr Rgba kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// A square canvas for one icon, with straight (not premultiplied) alpha. Row 0 is the bottom, at y
// = -1, so shapes are written with y up.
class Cell {
public:
    // Each pixel takes the background's colour but zero alpha, whatever alpha was passed.
    explicit Cell(int size, Rgba background)
        : size_(size), pixels_(static_cast<size_t>(size * size), background) {
        for (auto& p : pixels_) p.a = 0.0f;
    }

    // Paints the inside of a shape, anti-aliased over one pixel.
    void Fill(const Shape& shape, Rgba color) {
        // The cell is 2 units wide, so 128 pixels make 64 pixels per unit.
        const float pixelsPerUnit = static_cast<float>(size_) * 0.5f;
        for (int y = 0; y < size_; ++y) {
            for (int x = 0; x < size_; ++x) {
                // Samples at pixel centres: in a 128 pixel cell the first column lies at 0.5/64 -
                // 1 = -0.992.
                Vec p((static_cast<float>(x) + 0.5f) / pixelsPerUnit - 1.0f,
                      (static_cast<float>(y) + 0.5f) / pixelsPerUnit - 1.0f);
                // Turns the distance into pixels and centres the ramp on the edge: on the edge
                // gives 0.5, half a pixel inside gives 1, half a pixel outside gives 0. This needs
                // a distance that is about true near the edge; a scaled one would blur or harden
                // it.
                float coverage = std::clamp(0.5f - shape(p) * pixelsPerUnit, 0.0f, 1.0f);
                if (coverage > 0.0f) Over(pixels_[static_cast<size_t>(y * size_ + x)], color, coverage);
            }
        }
    }
    // A dark rim of the given width around the shape, then the shape.
    void Outlined(const Shape& shape, Rgba color, float rim = 0.09f, Rgba rimColor = kInk) {
        // The grown shape goes first and the real one covers its middle, leaving a band of rim
        // width. In a 128 pixel cell the default 0.09 is about 5.8 pixels.
        Fill([&](Vec p) { return shape(p) - rim; }, rimColor);
        Fill(shape, color);
    }

    const std::vector<Rgba>& Pixels() const { return pixels_; }

private:
    // Blends src over dst, weighting each colour by its alpha. Over a fully transparent pixel the
    // old colour has no weight, so white at half coverage stays pure white with alpha 0.5 instead
    // of mixing with the background.
    static void Over(Rgba& dst, Rgba src, float coverage) {
        float sa = src.a * coverage;
        float outA = sa + dst.a * (1.0f - sa);
        // Nothing visible results, and the mix below would divide by zero.
        if (outA <= 0.0f) return;
        auto mix = [&](float s, float d) { return (s * sa + d * dst.a * (1.0f - sa)) / outA; };
        dst = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), outA};
    }

    int size_;
    std::vector<Rgba> pixels_;
};

// One atlas entry: how to paint it and, for panels, the slicing border handed to the atlas.
struct IconDef {
    const char* name;
    Rgba background;  // colour of the transparent pixels, so filtering blends toward the rim
    std::function<void(Cell&)> draw;
    glm::vec4 border{0.0f};
};

// The order of the entries decides their grid slots. The draw functions run after this function
// has returned, so they capture the colours by value; the shape lambdas inside them may capture by
// reference, because Fill uses them at once.
std::vector<IconDef> Icons() {
    const Rgba gold{1.0f, 0.8f, 0.18f, 1.0f};
    const Rgba goldDark{0.9f, 0.58f, 0.07f, 1.0f};
    const Rgba goldLight{1.0f, 0.93f, 0.55f, 1.0f};
    const Rgba brown{0.45f, 0.26f, 0.03f, 1.0f};
    const Rgba red{0.93f, 0.22f, 0.27f, 1.0f};
    const Rgba green{0.27f, 0.8f, 0.32f, 1.0f};
    const Rgba steel{0.72f, 0.76f, 0.82f, 1.0f};
    const Rgba blue{0.26f, 0.52f, 0.96f, 1.0f};

    std::vector<IconDef> icons;
    icons.push_back({"coin", brown, [=](Cell& c) {
                         c.Outlined([](Vec p) { return Circle(p, {0, 0}, 0.86f); }, gold, 0.1f, brown);
                         // The absolute value turns a disc into a ring around its edge, here from
                         // radius 0.58 to 0.70.
                         c.Fill([](Vec p) { return std::abs(Circle(p, {0, 0}, 0.64f)) - 0.06f; }, goldDark);
                         const auto star = StarPoints(5, 0.42f, 0.18f, {0.0f, -0.02f});
                         c.Fill([&](Vec p) { return Polygon(p, star) - 0.02f; }, goldLight);
                         // A glint on the upper left of the rim.
                         c.Fill(
                             [](Vec p) {
                                 // The thin ring is intersected with a disc at the upper left,
                                 // which leaves a short arc.
                                 return std::max(std::abs(Circle(p, {0, 0}, 0.76f)) - 0.035f,
                                                 Circle(p, {-0.54f, 0.54f}, 0.38f));
                             },
                             goldLight);
                     }});
    icons.push_back({"star", kInk, [=](Cell& c) {
                         const auto star = StarPoints(5, 0.92f, 0.42f, {0.0f, -0.06f});
                         // Adding 0.02 shrinks the star slightly, so the rim reaches only 0.07
                         // beyond the polygon.
                         c.Outlined([&](Vec p) { return Polygon(p, star) + 0.02f; }, gold);
                         const auto inner = StarPoints(5, 0.5f, 0.22f, {0.0f, -0.06f});
                         c.Fill([&](Vec p) { return Polygon(p, inner); }, goldLight);
                     }});
    icons.push_back(
        {"heart", kInk, [=](Cell& c) {
             const auto heart = HeartPoints();
             c.Outlined([&](Vec p) { return Polygon(p, heart); }, red);
             c.Fill([](Vec p) { return Circle(p, {-0.42f, 0.38f}, 0.13f); }, Rgba{1.0f, 0.62f, 0.66f, 1.0f});
         }});
    icons.push_back({"lock", kInk, [=](Cell& c) {
                         auto shackle = [](Vec p) {
                             Vec centre(0.0f, 0.2f);
                             // Below the centre the large distance drops the ring from the union,
                             // leaving a half circle. The legs continue from its ends at x = -0.4
                             // and 0.4 with the same thickness.
                             float arc = p.y >= centre.y ? std::abs(Circle(p, centre, 0.4f)) - 0.12f : 1e3f;
                             float legs = std::min(Segment(p, {-0.4f, 0.2f}, {-0.4f, -0.1f}, 0.12f),
                                                   Segment(p, {0.4f, 0.2f}, {0.4f, -0.1f}, 0.12f));
                             return std::min(arc, legs);
                         };
                         // Painted before the body, which then hides the leg ends: they reach down
                         // to -0.22, while the body's top is at 0.12.
                         c.Outlined(shackle, steel);
                         c.Outlined([](Vec p) { return Box(p, {0.0f, -0.38f}, {0.66f, 0.5f}, 0.14f); }, gold);
                         c.Fill(
                             [](Vec p) {
                                 return std::min(Circle(p, {0.0f, -0.28f}, 0.14f),
                                                 Box(p, {0.0f, -0.5f}, {0.06f, 0.18f}, 0.03f));
                             },
                             kInk);
                     }});
    icons.push_back({"check", kInk, [=](Cell& c) {
                         c.Outlined(
                             [](Vec p) {
                                 // Both strokes share the point (-0.2, -0.44), where their round
                                 // ends make a smooth corner.
                                 return std::min(Segment(p, {-0.62f, 0.02f}, {-0.2f, -0.44f}, 0.15f),
                                                 Segment(p, {-0.2f, -0.44f}, {0.66f, 0.56f}, 0.15f));
                             },
                             green);
                     }});
    icons.push_back({"cross", kInk, [=](Cell& c) {
                         c.Outlined(
                             [](Vec p) {
                                 return std::min(Segment(p, {-0.55f, -0.55f}, {0.55f, 0.55f}, 0.16f),
                                                 Segment(p, {-0.55f, 0.55f}, {0.55f, -0.55f}, 0.16f));
                             },
                             red);
                     }});
    icons.push_back({"gear", kInk, [=](Cell& c) {
                         auto gear = [](Vec p) {
                             float d = Circle(p, {0, 0}, 0.62f);
                             for (int i = 0; i < 8; ++i) {
                                 // Turning the point back by 45 degrees per step lets one box at
                                 // the top stand for all eight teeth. Its lower end at 0.48 is
                                 // sunk into the 0.62 disc, so no gap shows.
                                 Vec q = Rotate(p, -45.0f * static_cast<float>(i));
                                 d = std::min(d, Box(q, {0.0f, 0.68f}, {0.15f, 0.2f}, 0.05f));
                             }
                             // Cuts the axle hole. The cut belongs to the shape, so the hole gets
                             // a dark rim too.
                             return std::max(d, -Circle(p, {0, 0}, 0.25f));
                         };
                         c.Outlined(gear, steel);
                     }});
    icons.push_back({"play", kInk, [=](Cell& c) {
                         static const std::vector<Vec> tri = {{-0.42f, -0.6f}, {0.66f, 0.0f}, {-0.42f, 0.6f}};
                         // Growing the triangle by 0.1 also rounds its corners.
                         c.Outlined([](Vec p) { return Polygon(p, tri) - 0.1f; }, kWhite);
                     }});
    icons.push_back({"pause", kInk, [=](Cell& c) {
                         c.Outlined(
                             [](Vec p) {
                                 return std::min(Box(p, {-0.3f, 0.0f}, {0.17f, 0.62f}, 0.06f),
                                                 Box(p, {0.3f, 0.0f}, {0.17f, 0.62f}, 0.06f));
                             },
                             kWhite);
                     }});
    const std::array<std::pair<const char*, float>, 4> arrows = {
        {{"arrow_right", 0.0f}, {"arrow_up", 90.0f}, {"arrow_left", 180.0f}, {"arrow_down", 270.0f}}};
    for (const auto& [name, degrees] : arrows) {
        // A lambda cannot capture a structured binding before C++20, so the angle goes through a
        // plain variable.
        float turn = degrees;
        icons.push_back({name, kInk, [turn](Cell& c) {
                             // The point is turned by the negative angle to turn the arrow by the
                             // positive one. For 90 degrees, (0, 0.82) maps to (0.82, 0), the
                             // head's tip, so the arrow points up.
                             c.Outlined([turn](Vec p) { return ArrowRight(Rotate(p, -turn)); }, kWhite);
                         }});
    }
    icons.push_back(
        {"hand", kInk, [=](Cell& c) {
             auto hand = [](Vec p) {
                 float palm = Box(p, {0.08f, -0.3f}, {0.4f, 0.34f}, 0.2f);
                 float index = Segment(p, {-0.16f, -0.1f}, {-0.16f, 0.72f}, 0.15f);
                 float thumb = Segment(p, {-0.3f, -0.34f}, {-0.6f, -0.02f}, 0.13f);
                 float knuckles = std::min(Segment(p, {0.06f, -0.02f}, {0.2f, -0.02f}, 0.13f),
                                           Segment(p, {0.24f, -0.12f}, {0.36f, -0.12f}, 0.12f));
                 return std::min({palm, index, thumb, knuckles});
             };
             c.Outlined(hand, kWhite, 0.08f);
             // The cuff comes after the hand so that its rim, whose top is at -0.58, covers the
             // palm's lower edge at -0.64.
             c.Outlined([](Vec p) { return Box(p, {0.08f, -0.78f}, {0.36f, 0.12f}, 0.04f); }, blue, 0.08f);
             c.Fill([](Vec p) { return Segment(p, {0.13f, -0.02f}, {0.15f, -0.22f}, 0.025f); }, kInk);
         }});
    icons.push_back({"plus", kInk, [=](Cell& c) {
                         c.Outlined(
                             [](Vec p) {
                                 return std::min(Box(p, {0, 0}, {0.62f, 0.17f}, 0.06f),
                                                 Box(p, {0, 0}, {0.17f, 0.62f}, 0.06f));
                             },
                             kWhite);
                     }});
    icons.push_back(
        {"speaker", kInk, [=](Cell& c) {
             static const std::vector<Vec> cone = {{-0.8f, -0.24f}, {-0.47f, -0.24f}, {-0.1f, -0.6f},
                                                   {-0.1f, 0.6f},   {-0.47f, 0.24f},  {-0.8f, 0.24f}};
             auto waves = [](Vec p) {
                 // The second term keeps only what lies right of x = 0.12, turning the ring into
                 // an arc that opens toward the cone.
                 float a = std::max(std::abs(Circle(p, {-0.1f, 0.0f}, 0.36f)) - 0.07f, 0.12f - p.x);
                 float b = std::max(std::abs(Circle(p, {-0.1f, 0.0f}, 0.64f)) - 0.07f, 0.22f - p.x);
                 return std::min(a, b);
             };
             // Joined before outlining, so no rim is painted over a neighbouring part. The arcs
             // are 0.14 apart on the axis, less than two rims of 0.09, so the gap between them
             // fills with ink.
             c.Outlined([&](Vec p) { return std::min(Polygon(p, cone) - 0.04f, waves(p)); }, kWhite);
         }});
    icons.push_back({"vibrate", kInk, [=](Cell& c) {
                         c.Outlined([](Vec p) { return Box(p, {0, 0}, {0.3f, 0.6f}, 0.1f); }, kWhite);
                         c.Fill([](Vec p) { return Box(p, {0, 0.02f}, {0.2f, 0.44f}, 0.04f); }, blue);
                         c.Outlined(
                             [](Vec p) {
                                 return std::min({Segment(p, {-0.6f, -0.3f}, {-0.6f, 0.3f}, 0.06f),
                                                  Segment(p, {0.6f, -0.3f}, {0.6f, 0.3f}, 0.06f),
                                                  Segment(p, {-0.82f, -0.18f}, {-0.82f, 0.18f}, 0.05f),
                                                  Segment(p, {0.82f, -0.18f}, {0.82f, 0.18f}, 0.05f)});
                             },
                             kWhite, 0.06f);
                     }});
    icons.push_back(
        {"retry", kInk, [=](Cell& c) {
             // A ring open on its upper right quarter, the head on its top end turning clockwise.
             static const std::vector<Vec> head = {{0.02f, 0.88f}, {0.48f, 0.55f}, {0.02f, 0.22f}};
             auto arc = [](Vec p) {
                 float ring = std::abs(Circle(p, {0, 0}, 0.55f)) - 0.13f;
                 // The inner max is negative only where both x and y exceed 0.04; negating it
                 // removes that quarter from the ring.
                 return std::max(ring, -std::max(0.04f - p.x, 0.04f - p.y));
             };
             c.Outlined([&](Vec p) { return std::min(arc(p), Polygon(p, head) - 0.03f); }, kWhite);
         }});
    icons.push_back(
        {"home", kInk, [=](Cell& c) {
             static const std::vector<Vec> roof = {{-0.82f, 0.02f}, {0.0f, 0.76f}, {0.82f, 0.02f}};
             c.Outlined(
                 [](Vec p) {
                     // The walls rise to 0.08, above the roof's base at 0.02, so the two merge
                     // into one outline.
                     return std::min(Polygon(p, roof) - 0.05f, Box(p, {0.0f, -0.34f}, {0.55f, 0.42f}, 0.05f));
                 },
                 kWhite);
             c.Fill([](Vec p) { return Box(p, {0.0f, -0.48f}, {0.15f, 0.28f}, 0.04f); }, blue);
         }});
    icons.push_back({"circle", kWhite, [=](Cell& c) {
                         // Radius 0.96 leaves about 2.5 pixels to the cell's edge, so the soft
                         // edge survives the one pixel the sprite trims.
                         c.Fill([](Vec p) { return Circle(p, {0, 0}, 0.96f); }, kWhite);
                     }});
    icons.push_back({"ring", kWhite, [=](Cell& c) {
                         c.Fill([](Vec p) { return std::abs(Circle(p, {0, 0}, 0.86f)) - 0.1f; }, kWhite);
                     }});
    // A rounded panel for nine-slicing: the corners (radius 40 px) stay unscaled.
    icons.push_back({"rounded_box", kWhite,
                     [=](Cell& c) {
                         // The corner curve ends 0.03 + 0.6 = 0.63 units, about 40 pixels, from
                         // the cell's edge, so the 48 pixel border holds all of it. A larger
                         // radius needs a larger border.
                         c.Fill([](Vec p) { return Box(p, {0, 0}, {0.97f, 0.97f}, 0.6f); }, kWhite);
                     },
                     glm::vec4(48.0f)});
    // A constant distance of -1 is deep inside everywhere, so each pixel gets full coverage.
    icons.push_back({"white", kWhite, [=](Cell& c) { c.Fill([](Vec) { return -1.0f; }, kWhite); }});
    return icons;
}

std::shared_ptr<SpriteAtlas> BuildAtlas() {
    const auto icons = Icons();
    constexpr int kCell = GameIcons::kCellSize;
    constexpr int kColumns = 8;
    // Rounds up, so a partly filled last row still counts: 23 icons in 8 columns give (23 + 7) / 8
    // = 3 rows.
    const int rows = static_cast<int>((icons.size() + kColumns - 1) / kColumns);
    // Grows to the next power of two: 3 rows need 384 pixels, which gives 512.
    int height = 1;
    while (height < rows * kCell) height *= 2;
    auto texture = Texture::Create(kColumns * kCell, height, "icons");
    texture->wrapMode = Engine::TextureWrapMode::Clamp;
    texture->mipmaps = false;
    // The icons do not cover the whole texture when the height was rounded up, so the remaining
    // rows are cleared here.
    texture->Fill(Engine::Color::Clear());
    auto atlas = std::make_shared<SpriteAtlas>(GameIcons::kAtlasName, texture);
    // Slots fill from left to right, then downward. Icon 9 gets column 1 and row 1, so in a
    // texture 512 high its cell starts at x = 128, y = 512 - 256 = 256.
    for (size_t i = 0; i < icons.size(); ++i) {
        const IconDef& icon = icons[i];
        Cell cell(kCell, icon.background);
        icon.draw(cell);
        const int cx = static_cast<int>(i % kColumns) * kCell;
        // Rows from the top of the texture down.
        const int cy = height - (static_cast<int>(i / kColumns) + 1) * kCell;
        for (int y = 0; y < kCell; ++y) {
            for (int x = 0; x < kCell; ++x) {
                const Rgba& p = cell.Pixels()[static_cast<size_t>(y * kCell + x)];
                texture->SetPixel(cx + x, cy + y, {p.r, p.g, p.b, p.a});
            }
        }
        // The sprite keeps one pixel off the cell's edge so filtering never reads a neighbour.
        atlas->Add(icon.name,
                   {static_cast<float>(cx + 1), static_cast<float>(cy + 1), kCell - 2.0f, kCell - 2.0f},
                   icon.border);
    }
    return atlas;
}

}  // namespace

const std::shared_ptr<SpriteAtlas>& GameIcons::Atlas() {
    // Built when first needed; C++ runs this initialisation once even if several threads arrive
    // together. The static keeps the atlas alive, so the returned reference stays valid.
    static const std::shared_ptr<SpriteAtlas> atlas = BuildAtlas();
    return atlas;
}
