/*
 * Declares an item's data fields and cuts its id from the asset name.
 */
#include "game/meta/CustomizableDef.hpp"

void CustomizableDef::DeclareFields(Engine::FieldDeclarer<CustomizableDef>& f) {
    f.Field("purchaseCost", &CustomizableDef::purchaseCost)
        .Field("unlockLevel", &CustomizableDef::unlockLevel)
        .Field("thumbnail", &CustomizableDef::thumbnail);
}

std::string CustomizableDef::Id() const {
    const std::string& name = Name();
    size_t slash = name.find_last_of('/');
    // "skins/red" gives "red"; a name without a slash is returned whole.
    return slash == std::string::npos ? name : name.substr(slash + 1);
}
