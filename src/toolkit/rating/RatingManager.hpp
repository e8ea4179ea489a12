// Sends the player to the game's page in the platform's app store to rate it.
#pragma once

#include "toolkit/core/UniqueInstance.hpp"
#include "toolkit/rating/RatingConf.hpp"

namespace QEL::Toolkit {

class RatingManager : public UniqueInstance<RatingManager> {
public:
    // Asks the operating system to open the first address for the running platform; false (and
    // an error) when the configuration has none.
    bool OpenRating();
    // OpenRating on the scene's manager, or an error when there is none.
    static void TryOpenRating();

    void SetConf(RatingConf* value) { conf = value; }

    static void DeclareFields(Engine::FieldDeclarer<RatingManager>& f);

private:
    Engine::Ref<RatingConf> conf;
};
ENGINE_REGISTER_COMPONENT(RatingManager, Engine::Component);

}  // namespace QEL::Toolkit
