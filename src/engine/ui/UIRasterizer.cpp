/*
 * Draws triangles on the CPU, pixel by pixel. DrawUI clears the image and passes each list to a
 * DrawList overload; the world one first projects vertices to pixels. Both end in Triangle, which
 * finds the covered pixels, interpolates UV and colour, applies the texture and calls Blend. There
 * is no depth test, so whatever is drawn later lies on top. Coordinates run from the bottom left
 * until Blend flips them into the image's rows.
 */
#include "engine/ui/UIRasterizer.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/ui/Font.hpp"

namespace Engine {

namespace {

// Bilinear lookup, with four bytes per texel and row 0 at v = 0.
Color Sample(const Texture& t, glm::vec2 uv) {
    const int w = t.Width();
    const int h = t.Height();
    const auto& pixels = t.Pixels();
    // Texel centres lie at half positions, hence the 0.5. With a width of 4, u = 0.5 gives fx =
    // 1.5: an equal mix of texels 1 and 2.
    float fx = uv.x * static_cast<float>(w) - 0.5f;
    float fy = uv.y * static_cast<float>(h) - 0.5f;
    // A plain cast would round -0.5 up to 0 and make tx negative; floor gives -1, which the clamp
    // in the lookup turns into the edge texel.
    int x0 = static_cast<int>(std::floor(fx));
    int y0 = static_cast<int>(std::floor(fy));
    float tx = fx - static_cast<float>(x0);
    float ty = fy - static_cast<float>(y0);
    auto at = [&](int x, int y, int channel) {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return static_cast<float>(
                   pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 +
                          static_cast<size_t>(channel)]) /
               255.0f;
    };
    float out[4];
    for (int ch = 0; ch < 4; ++ch) {
        float top = at(x0, y0 + 1, ch) * (1 - tx) + at(x0 + 1, y0 + 1, ch) * tx;
        float bottom = at(x0, y0, ch) * (1 - tx) + at(x0 + 1, y0, ch) * tx;
        out[ch] = bottom * (1 - ty) + top * ty;
    }
    return {out[0], out[1], out[2], out[3]};
}

// Twice the signed area of a, b, p: positive when p is to the left of the line from a to b with y
// up. For (0,0), (4,0), (0,3) it is 12.
float Edge(glm::vec2 a, glm::vec2 b, glm::vec2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Pixels on an edge belong to the triangle on its left or top side only, so two triangles that
// share an edge never both draw it.
bool TopLeft(glm::vec2 a, glm::vec2 b) {
    // Triangles wound alike run along their shared edge in opposite directions, and this holds for
    // exactly one of the two.
    return (a.y == b.y && b.x < a.x) || b.y > a.y;
}

}  // namespace

UIRasterizer::UIRasterizer(int width, int height, Color clearColor) : clearColor_(clearColor) {
    // At least one pixel each way, so the clamps to width - 1 and height - 1 keep a valid range.
    image_.width = std::max(1, width);
    image_.height = std::max(1, height);
    Clear(clearColor_);
}

void UIRasterizer::Clear(const Color& color) {
    image_.rgba.resize(static_cast<size_t>(image_.width) * static_cast<size_t>(image_.height) * 4);
    const uint8_t px[4] = {static_cast<uint8_t>(std::lround(std::clamp(color.r, 0.0f, 1.0f) * 255)),
                           static_cast<uint8_t>(std::lround(std::clamp(color.g, 0.0f, 1.0f) * 255)),
                           static_cast<uint8_t>(std::lround(std::clamp(color.b, 0.0f, 1.0f) * 255)),
                           static_cast<uint8_t>(std::lround(std::clamp(color.a, 0.0f, 1.0f) * 255))};
    for (size_t i = 0; i < image_.rgba.size(); i += 4) std::copy_n(px, 4, &image_.rgba[i]);
}

void UIRasterizer::DrawUI(const UIFrame& frame) {
    // Uses the constructor's colour, whatever was last passed to Clear.
    Clear(clearColor_);
    for (const UIDrawList& list : frame.lists) {
        if (!list.worldSpace) {
            DrawList(list);
        } else if (hasCamera_) {
            DrawList(list, worldToClip_);
        }
    }
}

void UIRasterizer::DrawList(const UIDrawList& list) {
    for (const UIDrawCommand& command : list.commands) {
        // Takes whole triples only; one or two leftover indices are ignored.
        for (uint32_t i = command.firstIndex; i + 2 < command.firstIndex + command.indexCount; i += 3) {
            Triangle(list.vertices[list.indices[i]], list.vertices[list.indices[i + 1]],
                     list.vertices[list.indices[i + 2]], command);
        }
    }
}

void UIRasterizer::DrawList(const UIDrawList& list, const glm::mat4& worldToClip) {
    const glm::mat4 m = worldToClip * list.localToWorld;
    const glm::vec2 size(static_cast<float>(image_.width), static_cast<float>(image_.height));
    auto project = [&](UIVertex v) {
        glm::vec4 clip = m * glm::vec4(v.position, 0.0f, 1.0f);
        // A vertex at or behind the camera plane has no usable projection. Its whole triangle is
        // dropped rather than clipped.
        if (clip.w <= 0.0f) return std::optional<UIVertex>();
        glm::vec2 ndc = glm::vec2(clip) / clip.w;
        // Maps -1..1 to 0..size, so the centre of view lands at 320 in an image 640 wide.
        v.position = (ndc * 0.5f + 0.5f) * size;
        return std::optional<UIVertex>(v);
    };
    for (const UIDrawCommand& command : list.commands) {
        for (uint32_t i = command.firstIndex; i + 2 < command.firstIndex + command.indexCount; i += 3) {
            auto a = project(list.vertices[list.indices[i]]);
            auto b = project(list.vertices[list.indices[i + 1]]);
            auto c = project(list.vertices[list.indices[i + 2]]);
            if (a && b && c) Triangle(*a, *b, *c, command);
        }
    }
}

// Blends a colour with straight alpha over the pixel. x and y aren't checked here: Triangle limits
// them to the image first.
void UIRasterizer::Blend(int x, int y, const Color& c) {
    if (c.a <= 0.0f) return;
    uint8_t* p =
        &image_.rgba[(static_cast<size_t>(image_.height - 1 - y) * static_cast<size_t>(image_.width) +
                      static_cast<size_t>(x)) *
                     4];
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    auto mix = [&](uint8_t dst, float src) {
        float v = std::clamp(src, 0.0f, 1.0f) * a + static_cast<float>(dst) / 255.0f * (1.0f - a);
        return static_cast<uint8_t>(std::lround(v * 255.0f));
    };
    p[0] = mix(p[0], c.r);
    p[1] = mix(p[1], c.g);
    p[2] = mix(p[2], c.b);
    // Alpha accumulates instead of being mixed like a colour, so an opaque pixel stays opaque: a +
    // 1 x (1 - a) = 1.
    p[3] = static_cast<uint8_t>(std::lround((a + static_cast<float>(p[3]) / 255.0f * (1.0f - a)) * 255.0f));
}

void UIRasterizer::Triangle(const UIVertex& v0, const UIVertex& v1In, const UIVertex& v2In,
                            const UIDrawCommand& command) {
    UIVertex v1 = v1In;
    UIVertex v2 = v2In;
    float area = Edge(v0.position, v1.position, v2.position);
    // Degenerate triangles cover nothing and would cause a division by zero below.
    if (area == 0.0f) return;
    if (area < 0.0f) {
        // Exchanging two corners reverses the winding, so both orders are drawn and the inside
        // test only needs non-negative weights.
        std::swap(v1, v2);
        area = -area;
    }
    const glm::vec2 p0 = v0.position;
    const glm::vec2 p1 = v1.position;
    const glm::vec2 p2 = v2.position;
    // Bounding box cut to the image. For a triangle entirely outside, the minimum exceeds the
    // maximum and the loops don't run.
    const int minX = std::max(0, static_cast<int>(std::floor(std::min({p0.x, p1.x, p2.x}))));
    const int maxX = std::min(image_.width - 1, static_cast<int>(std::ceil(std::max({p0.x, p1.x, p2.x}))));
    const int minY = std::max(0, static_cast<int>(std::floor(std::min({p0.y, p1.y, p2.y}))));
    const int maxY = std::min(image_.height - 1, static_cast<int>(std::ceil(std::max({p0.y, p1.y, p2.y}))));
    const Texture* texture = command.texture;

    // Texels per pixel, for the distance field's smoothing band (constant over a triangle).
    float softness = 0.0f;
    if (command.shading == UIShading::DistanceField && texture != nullptr) {
        glm::vec2 t0 = v0.uv * glm::vec2(texture->Width(), texture->Height());
        glm::vec2 t1 = v1.uv * glm::vec2(texture->Width(), texture->Height());
        glm::vec2 t2 = v2.uv * glm::vec2(texture->Width(), texture->Height());
        // d(texel)/d(x) from the triangle's plane equations.
        float dudx = ((t1.x - t0.x) * (p2.y - p0.y) - (t2.x - t0.x) * (p1.y - p0.y)) / area;
        float dvdx = ((t1.y - t0.y) * (p2.y - p0.y) - (t2.y - t0.y) * (p1.y - p0.y)) / area;
        float texelsPerPixel = std::sqrt(dudx * dudx + dvdx * dvdx);
        // The field changes by 1 / (2 spread) per texel; the edge is smoothed over one pixel.
        softness = std::max(1e-4f, texelsPerPixel / (2.0f * static_cast<float>(Font::kSpread)));
    }

    // Edge n lies opposite vertex n, matching the weights w0 to w2 below.
    const bool tl0 = TopLeft(p1, p2);
    const bool tl1 = TopLeft(p2, p0);
    const bool tl2 = TopLeft(p0, p1);
    for (int y = minY; y <= maxY; ++y) {
        for (int x = minX; x <= maxX; ++x) {
            // Coverage is tested at the pixel's centre.
            glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            float w0 = Edge(p1, p2, p);
            float w1 = Edge(p2, p0, p);
            float w2 = Edge(p0, p1, p);
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            if ((w0 == 0 && !tl0) || (w1 == 0 && !tl1) || (w2 == 0 && !tl2)) continue;
            // The three values add up to area, so after dividing they are weights that sum to 1,
            // and each vertex counts fully at its own corner.
            w0 /= area;
            w1 /= area;
            w2 /= area;
            glm::vec2 uv = v0.uv * w0 + v1.uv * w1 + v2.uv * w2;
            Color c(v0.color.r * w0 + v1.color.r * w1 + v2.color.r * w2,
                    v0.color.g * w0 + v1.color.g * w1 + v2.color.g * w2,
                    v0.color.b * w0 + v1.color.b * w1 + v2.color.b * w2,
                    v0.color.a * w0 + v1.color.a * w1 + v2.color.a * w2);
            if (texture != nullptr) {
                Color s = Sample(*texture, uv);
                if (command.shading == UIShading::DistanceField) {
                    // The outline is where the field equals 0.5, giving half coverage; half a band
                    // further in or out gives 1 or 0. The texture supplies coverage only, the
                    // colour comes from the vertices.
                    c.a *= std::clamp((s.a - 0.5f) / softness + 0.5f, 0.0f, 1.0f);
                } else {
                    c = {c.r * s.r, c.g * s.g, c.b * s.b, c.a * s.a};
                }
            }
            Blend(x, y, c);
        }
    }
}

}  // namespace Engine
