// A UI image: a sprite (or a whole texture, or plain white) tinted by its colour, drawn simple,
// nine-sliced by the sprite's borders, or filled to a fraction horizontally, vertically or
// radially (gauges, countdowns).
#pragma once

#include <memory>

#include "engine/render/Texture.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Sprite.hpp"

namespace Engine {

enum class ImageType { Simple, Sliced, Filled };
ENGINE_ENUM(ImageType, Simple, Sliced, Filled);
enum class FillMethod { Horizontal, Vertical, Radial360 };
ENGINE_ENUM(FillMethod, Horizontal, Vertical, Radial360);
// Where a fill starts. Horizontal: Left or Right; vertical: Bottom or Top; radial: any of the four.
enum class FillOrigin { Left, Right, Bottom, Top };
ENGINE_ENUM(FillOrigin, Left, Right, Bottom, Top);

class UIImage final : public Graphic {
public:
    // None: texture, and without either, plain white.
    Ref<Sprite> sprite;
    Ref<Texture> texture;
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Left;
    // Filled images: the fraction shown, clamped to [0, 1].
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    // Simple and filled images keep the sprite's shape inside the rectangle.
    bool preserveAspect = false;
    // Sliced images: sprite pixels per canvas unit of the borders.
    float pixelsPerUnitMultiplier = 1.0f;

    float GetFillAmount() const { return fillAmount; }
    void SetFillAmount(float value);
    // Sizes the element to the sprite's pixels.
    void SetNativeSize();

    void PopulateMesh(UIMeshBuilder& builder) override;

    static void DeclareFields(FieldDeclarer<UIImage>& f) {
        f.Field("sprite", &UIImage::sprite)
            .Field("texture", &UIImage::texture)
            .Field("imageType", &UIImage::imageType)
            .Field("fillMethod", &UIImage::fillMethod)
            .Field("fillOrigin", &UIImage::fillOrigin)
            .Field("fillAmount", &UIImage::fillAmount)
            .Field("fillClockwise", &UIImage::fillClockwise)
            .Field("preserveAspect", &UIImage::preserveAspect)
            .Field("pixelsPerUnitMultiplier", &UIImage::pixelsPerUnitMultiplier)
            .Operation("SetFillAmount", &UIImage::SetFillAmount)
            .Operation("SetNativeSize", &UIImage::SetNativeSize);
    }

private:
    void Sliced(UIMeshBuilder& builder, const Rect& rect, const Rect& uv, const Color& tint) const;
    void Filled(UIMeshBuilder& builder, const Rect& rect, const Rect& uv, const Color& tint) const;
};
ENGINE_REGISTER_COMPONENT(UIImage, Graphic);

}  // namespace Engine
