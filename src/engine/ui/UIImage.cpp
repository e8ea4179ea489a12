/*
 * Turns an image's settings into quads or a triangle fan. PopulateMesh picks the texture, the UV
 * rectangle and the source size, optionally shrinks the rectangle to the source's proportions,
 * then emits one quad itself or hands over to Sliced or Filled. The texture has to be set on the
 * builder before geometry is added, because each triangle is filed under the texture current at
 * that moment.
 */
#include "engine/ui/UIImage.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UIMeshBuilder.hpp"

namespace Engine {

namespace {

// The smaller of the two scales wins, so the result touches the rect on one axis and is centred on
// the other. A 50 x 50 source in a 200 x 100 rect gets k = min(4, 2) = 2, hence 100 x 100 with 50
// left free on either side. A source without a size leaves the rect as it is, which is the case
// for plain white images.
Rect FitAspect(const Rect& rect, glm::vec2 size) {
    if (size.x <= 0.0f || size.y <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return rect;
    float k = std::min(rect.width / size.x, rect.height / size.y);
    glm::vec2 fitted = size * k;
    glm::vec2 min = rect.Center() - fitted * 0.5f;
    return {min.x, min.y, fitted.x, fitted.y};
}

// Divides by the rect's size, so the rect must not be empty; PopulateMesh returns early for those.
glm::vec2 UVAt(const Rect& rect, const Rect& uv, glm::vec2 p) {
    glm::vec2 t((p.x - rect.x) / rect.width, (p.y - rect.y) / rect.height);
    return uv.PointAt(t);
}

// Where the ray from the rect's centre at the given angle (radians) leaves the rect.
glm::vec2 BorderPoint(const Rect& rect, float angle) {
    glm::vec2 d(std::cos(angle), std::sin(angle));
    glm::vec2 half = rect.Size() * 0.5f;
    // A direction almost parallel to an axis never reaches the sides across it; the huge distance
    // lets the other axis win the min. At angle 0 in a 200 x 100 rect, tx is 100 and ty is 1e30,
    // giving the middle of the right side.
    float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
    float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
    return rect.Center() + d * std::min(tx, ty);
}

}  // namespace

void UIImage::SetFillAmount(float value) {
    fillAmount = std::clamp(value, 0.0f, 1.0f);
}

void UIImage::SetNativeSize() {
    glm::vec2 size =
        sprite    ? sprite->Size()
        : texture ? glm::vec2(static_cast<float>(texture->Width()), static_cast<float>(texture->Height()))
                  : glm::vec2(0.0f);
    // With neither sprite nor texture the size is zero and the element keeps its current one.
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    RectTransform& rt = GetRectTransform();
    rt.SetSizeWithCurrentAnchors(0, size.x);
    rt.SetSizeWithCurrentAnchors(1, size.y);
}

void UIImage::PopulateMesh(UIMeshBuilder& builder) {
    Rect rect = GetRect();
    if (rect.width <= 0.0f || rect.height <= 0.0f) return;
    const Color c = GetDrawColor();
    Rect uv(0.0f, 0.0f, 1.0f, 1.0f);
    glm::vec2 sourceSize(0.0f);
    if (sprite) {
        builder.SetTexture(sprite->texture.get());
        uv = sprite->UV();
        sourceSize = sprite->Size();
    } else if (texture) {
        builder.SetTexture(texture.Get());
        sourceSize = {static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    } else {
        builder.SetTexture(Texture::White());
    }
    // Sliced images are left out: their borders keep their own size while the middle stretches.
    if (preserveAspect && imageType != ImageType::Sliced) rect = FitAspect(rect, sourceSize);
    switch (imageType) {
        case ImageType::Simple:
            builder.AddQuad(rect, uv, c);
            break;
        case ImageType::Sliced:
            Sliced(builder, rect, uv, c);
            break;
        case ImageType::Filled:
            Filled(builder, rect, uv, c);
            break;
    }
}

void UIImage::Sliced(UIMeshBuilder& builder, const Rect& rect, const Rect& uv, const Color& tint) const {
    if (!sprite || !sprite->texture || sprite->border == glm::vec4(0.0f)) {
        builder.AddQuad(rect, uv, tint);
        return;
    }
    const glm::vec4 px = sprite->border;  // left, bottom, right, top
    const float ppu = pixelsPerUnitMultiplier > 0.0f ? pixelsPerUnitMultiplier : 1.0f;
    glm::vec4 units = px / ppu;
    // Borders wider than the rect shrink together.
    if (units.x + units.z > rect.width) {
        // Scaling both sides by one factor keeps their ratio. Borders of 6 and 4 units in a rect 5
        // wide get k = 0.5 and become 3 and 2, leaving no middle column.
        float k = rect.width / (units.x + units.z);
        units.x *= k;
        units.z *= k;
    }
    if (units.y + units.w > rect.height) {
        float k = rect.height / (units.y + units.w);
        units.y *= k;
        units.w *= k;
    }
    const float tw = static_cast<float>(sprite->texture->Width());
    const float th = static_cast<float>(sprite->texture->Height());
    const float xs[4] = {rect.x, rect.x + units.x, rect.XMax() - units.z, rect.XMax()};
    const float ys[4] = {rect.y, rect.y + units.y, rect.YMax() - units.w, rect.YMax()};
    // The UV cuts use the unscaled pixel borders, so shrunken borders show their whole artwork,
    // only smaller. Dividing by the texture's size, not the sprite's, matches UVs that span the
    // texture: 16 pixels of 256 are 0.0625.
    const float us[4] = {uv.x, uv.x + px.x / tw, uv.XMax() - px.z / tw, uv.XMax()};
    const float vs[4] = {uv.y, uv.y + px.y / th, uv.YMax() - px.w / th, uv.YMax()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect cell = Rect::MinMax({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]});
            if (cell.width <= 0.0f || cell.height <= 0.0f) continue;
            builder.AddQuad(cell, Rect::MinMax({us[col], vs[row]}, {us[col + 1], vs[row + 1]}), tint);
        }
    }
}

void UIImage::Filled(UIMeshBuilder& builder, const Rect& rect, const Rect& uv, const Color& tint) const {
    // Clamped again because fillAmount is a public field that can be written without
    // SetFillAmount.
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    if (amount >= 1.0f) {
        builder.AddQuad(rect, uv, tint);
        return;
    }
    // Rect and UV are cut by the same fraction, so the picture is uncovered rather than squeezed.
    // At 0.25 a rect 200 wide draws 50, moved to the far edge for Right. An origin that doesn't
    // belong to the axis acts as Left or Bottom.
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        Rect r = rect;
        Rect t = uv;
        if (fillMethod == FillMethod::Horizontal) {
            r.width *= amount;
            t.width *= amount;
            if (fillOrigin == FillOrigin::Right) {
                r.x = rect.XMax() - r.width;
                t.x = uv.XMax() - t.width;
            }
        } else {
            r.height *= amount;
            t.height *= amount;
            if (fillOrigin == FillOrigin::Top) {
                r.y = rect.YMax() - r.height;
                t.y = uv.YMax() - t.height;
            }
        }
        builder.AddQuad(r, t, tint);
        return;
    }
    // Radial: a fan from the centre sweeping amount x 360 degrees from the origin's side.
    float start = 0.0f;
    switch (fillOrigin) {
        case FillOrigin::Bottom:
            start = -glm::half_pi<float>();
            break;
        case FillOrigin::Right:
            start = 0.0f;
            break;
        case FillOrigin::Top:
            start = glm::half_pi<float>();
            break;
        case FillOrigin::Left:
            start = glm::pi<float>();
            break;
    }
    // Negative for clockwise. It can't be zero here, since an amount of 0 has already returned, so
    // the divisions by it below are valid.
    const float sweep = amount * glm::two_pi<float>() * (fillClockwise ? -1.0f : 1.0f);
    std::vector<float> angles{start};
    // The rect's corners inside the sweep keep the fan on the border.
    for (int k = -1; k <= 1; ++k) {
        for (glm::vec2 corner : {glm::vec2(1, 1), glm::vec2(-1, 1), glm::vec2(-1, -1), glm::vec2(1, -1)}) {
            float a = std::atan2(corner.y * rect.height, corner.x * rect.width) +
                      glm::two_pi<float>() * static_cast<float>(k);
            // Position within the sweep, 0 at the start and 1 at the end in either direction, as
            // the signs cancel. A square filled 0.25 clockwise from Top starts at 90 degrees and
            // sweeps -90: the corner at 45 gives 0.5 and is kept, the one at 135 gives -0.5 and is
            // not. Trying each corner a turn earlier and later covers sweeps that pass the ends of
            // atan2's range.
            float along = (a - start) / sweep;
            if (along > 0.0f && along < 1.0f) angles.push_back(a);
        }
    }
    angles.push_back(start + sweep);
    // Corners were added in a fixed order, but the fan joins neighbours, so the points must follow
    // the sweep.
    std::sort(angles.begin(), angles.end(),
              [&](float a, float b) { return (a - start) / sweep < (b - start) / sweep; });
    const glm::vec2 centre = rect.Center();
    const uint32_t c = builder.AddVertex(centre, UVAt(rect, uv, centre), tint);
    uint32_t previous = 0;
    for (size_t i = 0; i < angles.size(); ++i) {
        glm::vec2 p = BorderPoint(rect, angles[i]);
        uint32_t v = builder.AddVertex(p, UVAt(rect, uv, p), tint);
        // The first border point has no predecessor; from the second on, each closes a triangle
        // with the centre.
        if (i > 0) builder.AddTriangle(c, previous, v);
        previous = v;
    }
}

}  // namespace Engine
