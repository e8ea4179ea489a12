// Where the game's rating page is on each platform's app store.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Application.hpp"
#include "engine/data/Asset.hpp"
#include "engine/data/Reflection.hpp"

namespace Engine {
// The platform identifier as content names it ("Desktop", "Android", "IPhone").
ENGINE_ENUM(RuntimePlatform, Desktop, Android, IPhone);
}  // namespace Engine

namespace QEL::Toolkit {

struct RatingPlatformConf {
    Engine::RuntimePlatform platform = Engine::RuntimePlatform::Android;
    std::string ratingUrl;

    static void DeclareFields(Engine::FieldDeclarer<RatingPlatformConf>& f);
};
ENGINE_REGISTER_RECORD(RatingPlatformConf);

class RatingConf : public Engine::Asset {
public:
    std::vector<RatingPlatformConf> platformsConf;

    // The first entry for the platform, or none.
    const RatingPlatformConf* Find(Engine::RuntimePlatform platform) const;

    // An entry without an address is a content error: the request would open nothing.
    void Validate(Engine::ReadContext& context) const override;

    static void DeclareFields(Engine::FieldDeclarer<RatingConf>& f);
};
ENGINE_REGISTER_ASSET(RatingConf, Engine::Asset);

}  // namespace QEL::Toolkit
