/*
 * Hands the listener to its world's audio system on each enable.
 */
#include "engine/audio/AudioListener.hpp"

#include "engine/audio/AudioSystem.hpp"

namespace Engine {

void AudioListener::OnEnable() {
    AudioSystem::Of(*GetWorld()).TrackListener(*this);
}

}  // namespace Engine
