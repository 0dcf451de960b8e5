/*
 * Finds a readable class name by searching the engine's registered types first and demangling the
 * compiler's name otherwise.
 */
#include "game/framework/class_name.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/type_info.h"

namespace Tessam {

std::string ClassName(std::type_index type) {
    for (const engine::TypeInfo* t : engine::Types::All())
        if (t->type == type) return t->name;
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates with malloc; free also accepts its null result.
    std::free(demangled);
    return name;
}

}  // namespace Tessam
