#pragma once
// The content name of a class for messages (its registered name, else its C++ name).

#include <string>
#include <typeindex>

namespace Tessam {

std::string ClassName(std::type_index type);

}  // namespace Tessam
