// Registration of the audio service's types with the data layer, for executables whose
// content names them (a type only named in data would otherwise not be linked in).
#pragma once

namespace QEL::Toolkit {

void RegisterAudioServiceTypes();

}  // namespace QEL::Toolkit
