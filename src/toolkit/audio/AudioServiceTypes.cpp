/*
 * Passes the SFX record and four audio components to the data layer; another audio type named in
 * content needs its own line here.
 */
#include "toolkit/audio/AudioServiceTypes.hpp"

#include "toolkit/audio/AudioManager.hpp"
#include "toolkit/audio/ButtonSoundsController.hpp"
#include "toolkit/audio/SFX.hpp"

namespace QEL::Toolkit {

void RegisterAudioServiceTypes() {
    Engine::RegisterType<SFX>();
    Engine::RegisterType<SFXInstance>();
    Engine::RegisterType<AudioManager>();
    Engine::RegisterType<ButtonSoundsController>();
    Engine::RegisterType<ButtonClickSound>();
}

}  // namespace QEL::Toolkit
