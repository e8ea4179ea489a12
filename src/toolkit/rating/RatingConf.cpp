/*
 * Binds the rating configuration's fields to their content names, finds the entry for a platform
 * by a linear search, and reports entries without an address when content is validated.
 */
#include "toolkit/rating/RatingConf.hpp"

#include "engine/data/DataContext.hpp"

namespace QEL::Toolkit {

void RatingPlatformConf::DeclareFields(Engine::FieldDeclarer<RatingPlatformConf>& f) {
    f.Field("platform", &RatingPlatformConf::platform).Field("ratingUrl", &RatingPlatformConf::ratingUrl);
}

void RatingConf::DeclareFields(Engine::FieldDeclarer<RatingConf>& f) {
    f.Field("platformsConf", &RatingConf::platformsConf);
}

const RatingPlatformConf* RatingConf::Find(Engine::RuntimePlatform platform) const {
    // List order matters: with two entries for one platform, the later one is never returned.
    for (const RatingPlatformConf& entry : platformsConf)
        if (entry.platform == platform) return &entry;
    return nullptr;
}

void RatingConf::Validate(Engine::ReadContext& context) const {
    // The index goes into the error's path, so a blank second entry is reported at
    // /platformsConf/1/ratingUrl.
    for (size_t i = 0; i < platformsConf.size(); ++i)
        if (platformsConf[i].ratingUrl.empty())
            context.ErrorAt("/platformsConf/" + std::to_string(i) + "/ratingUrl",
                            "a rating entry needs an address");
}

}  // namespace QEL::Toolkit
