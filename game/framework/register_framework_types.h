#pragma once

namespace Tessam {

// Registers the framework's component and asset types and the names of EGamestate.
void RegisterFrameworkTypes();

}  // namespace Tessam
