/*
 * Looks up the running platform's address in the configuration and hands it to the application to
 * open, either on a given manager or through the scene's single instance.
 */
#include "toolkit/rating/RatingManager.hpp"

#include "engine/core/Log.hpp"

namespace QEL::Toolkit {

void RatingManager::DeclareFields(Engine::FieldDeclarer<RatingManager>& f) {
    f.Field("conf", &RatingManager::conf).Operation("OpenRating", &RatingManager::OpenRating);
}

bool RatingManager::OpenRating() {
    Engine::Application& app = Engine::Application::Get();
    // An unset conf and a conf without this platform take the same error path.
    const RatingPlatformConf* entry = conf ? conf->Find(app.GetPlatform()) : nullptr;
    if (entry == nullptr) {
        Engine::Log::Error("OpenRating called but no conf defined for current platform.", this);
        return false;
    }
    app.OpenURL(entry->ratingUrl);
    return true;
}

void RatingManager::TryOpenRating() {
    RatingManager* manager = Instance();
    if (manager == nullptr) {
        Engine::Log::Error("TryOpenRating but there is not RatingManager instance in the scene.");
        return;
    }
    // The result can be dropped because OpenRating logs its own failure.
    manager->OpenRating();
}

}  // namespace QEL::Toolkit
