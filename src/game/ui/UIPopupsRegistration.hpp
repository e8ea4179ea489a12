// Registers the unlock, teaser and idle-reward popups and the teaser widget with the type system.
#pragma once

void RegisterPopupTypes();
