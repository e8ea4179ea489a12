// The toolkit's registration entry point: the engine modules the toolkit builds on, then every
// component, asset and record type of the toolkit, so that types named only in data are linked in.
#pragma once

namespace QEL::Toolkit {

// Safe to call again.
void RegisterToolkitTypes();

}  // namespace QEL::Toolkit
