// The picture of a vehicle for the menus: its own thumbnail when it has one, else its template
// drawn into a render texture by the renderer and copied into a plain texture (the UI samples
// plain pixels), else (headless, or nothing to draw) a flat silhouette.
#pragma once

#include <memory>

#include "engine/core/World.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/ui/Sprite.hpp"
#include "game/meta/VehicleDataDef.hpp"

class AppController;
class MetaDef;

// The application's meta configuration, none without an application.
MetaDef* MetaOf(AppController* app);
// The player's level (the next level to play), clamped to an int.
int PlayerLevelOf(AppController* app);

class VehiclePicture {
public:
    // Side of the square texture a template is drawn into.
    static constexpr int kSize = 256;

    // The sprite showing vehicle; drawn again only for another vehicle. None without a vehicle.
    Engine::Sprite* For(VehicleDataDef* vehicle, Engine::World* world);
    // Whether the last picture is a render of the template.
    bool Rendered() const { return rendered_; }
    // A car's outline in white on clear, to be tinted by the image showing it.
    static std::shared_ptr<Engine::Texture> Silhouette(int width, int height);

private:
    bool CopyDrawn(const Engine::Image& image);

    Engine::Ref<VehicleDataDef> shown_;
    bool rendered_ = false;
    std::shared_ptr<Engine::RenderTexture> texture_;
    std::shared_ptr<Engine::Texture> copy_;
    std::shared_ptr<Engine::Sprite> render_;
    std::shared_ptr<Engine::Sprite> placeholder_;
};
