/*
 * Finds a sprite for a vehicle by trying three sources in turn and remembers the last vehicle it
 * had to make a picture for. For drives the work, and CopyDrawn moves a drawing from the read-back
 * image into the texture behind the sprite. Textures and sprites are made on first need, then
 * reused. This object owns the drawn picture and the silhouette, so it must outlive the use of
 * those returned pointers.
 */
#include "game/ui/VehiclePicture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/render/RenderSystem.hpp"
#include "game/core/AppController.hpp"
#include "game/meta/MetaDef.hpp"
#include "game/runner/Vehicule.hpp"

namespace {
// A 3/4 front view: vehicles face +z, so the camera looks back towards -z, down and across.
Engine::ThumbnailOptions FrontView() {
    Engine::ThumbnailOptions options;
    options.viewDirection = {0.75f, -0.55f, -1.0f};
    options.fieldOfView = 30.0f;
    options.padding = 1.02f;
    return options;
}
}  // namespace

MetaDef* MetaOf(AppController* app) {
    return app != nullptr ? app->metaDef.Get() : nullptr;
}

int PlayerLevelOf(AppController* app) {
    if (app == nullptr) return 0;
    // Clamped in 64 bits before the cast, so a negative level gives 0 and a huge one the largest
    // int.
    return static_cast<int>(std::clamp<int64_t>(app->GetPlayerLevel(), 0, std::numeric_limits<int>::max()));
}

// Paints by testing each pixel against shapes given as fractions of the size. At 96 by 64 the body
// spans x 5.76 to 90.24 and y 12.8 to 32, and the wheels have radius 12.48 around x 24 and 72.
std::shared_ptr<Engine::Texture> VehiclePicture::Silhouette(int width, int height) {
    width = std::clamp(width, 8, 1024);
    height = std::clamp(height, 8, 1024);
    auto texture = Engine::Texture::Create(width, height, "VehicleSilhouette");
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    const float wheel = 0.13f * w;
    auto inside = [&](float x, float y) {
        // Body, cabin and two wheels, in pixels from the bottom left.
        const bool body = x > 0.06f * w && x < 0.94f * w && y > 0.2f * h && y < 0.5f * h;
        // The left edge leans outwards with height: at 96 by 64 it moves from x 26.88 at y 32 to
        // about 19.7 at the roof.
        const bool cabin =
            x > 0.28f * w - (y - 0.5f * h) * 0.4f && x < 0.7f * w && y >= 0.5f * h && y < 0.78f * h;
        const auto disc = [&](float cx) { return std::hypot(x - cx, y - 0.2f * h) < wheel; };
        return body || cabin || disc(0.25f * w) || disc(0.75f * w);
    };
    // The half added to x and y below tests the centre of each pixel.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            texture->SetPixel(x, y,
                              inside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)
                                  ? Engine::Color::White()
                                  : Engine::Color::Clear());
    texture->Apply();
    return texture;
}

bool VehiclePicture::CopyDrawn(const Engine::Image& image) {
    // A read-back of another size counts as failed, and For falls back to the silhouette.
    if (image.width != copy_->Width() || image.height != copy_->Height()) return false;
    // Read-backs run top row first, textures bottom row first.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) copy_->SetPixel(x, y, image.Pixel(x, image.height - 1 - y));
    copy_->Apply();
    return true;
}

Engine::Sprite* VehiclePicture::For(VehicleDataDef* vehicle, Engine::World* world) {
    if (vehicle == nullptr) return nullptr;
    if (Engine::Sprite* own = vehicle->GetThumbnail()) return own;
    // Also covers a failed drawing: the same vehicle gets the silhouette again without another
    // attempt.
    if (shown_.Get() == vehicle) return rendered_ ? render_.get() : placeholder_.get();
    shown_ = vehicle;
    rendered_ = false;
    Engine::RenderSystem* renderer = world != nullptr ? world->GetSystem<Engine::RenderSystem>() : nullptr;
    if (renderer != nullptr && renderer->HasDevice() && vehicle->prefab) {
        // One set of textures serves all vehicles, so drawing another one also changes the picture
        // wherever the earlier sprite is still shown.
        if (!texture_) {
            texture_ = Engine::RenderTexture::Create(kSize, kSize, "VehiclePicture");
            copy_ = Engine::Texture::Create(kSize, kSize, "VehiclePictureCopy");
            copy_->wrapMode = Engine::TextureWrapMode::Clamp;
            copy_->mipmaps = false;
            render_ = Engine::Sprite::FromTexture(copy_);
        }
        rendered_ = renderer->RenderThumbnail(*vehicle->prefab->GetSceneObject(), *texture_, FrontView());
        // Counts as drawn only when the pixels also reached copy_, since the sprite shows that
        // texture and not texture_.
        if (rendered_) rendered_ = CopyDrawn(renderer->ReadPixels(*texture_));
    }
    if (rendered_) return render_.get();
    // The silhouette does not depend on the vehicle, so one is kept for all.
    if (!placeholder_) placeholder_ = Engine::Sprite::FromTexture(Silhouette(96, 64));
    return placeholder_.get();
}
