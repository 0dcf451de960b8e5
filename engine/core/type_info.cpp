/*
 * Maps registered names to type descriptions and makes readable names out of compiler ones.
 * Types::Add fills the map, which holds plain pointers, so a description must outlive its entry.
 * Find answers null for an unknown name where Get throws.
 */
#include "engine/core/type_info.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "engine/core/type_builder.h"

namespace engine {
namespace {
std::map<std::string, TypeInfo*, std::less<>>& Registry() {
    // Built on first use, so types can be registered during static initialization in any order.
    // The transparent std::less<> lets find take a string_view directly.
    static std::map<std::string, TypeInfo*, std::less<>> registry;
    return registry;
}
}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f->name() == fieldName) return f.get();
    return nullptr;
}

void Types::Add(TypeInfo& info, std::string_view name) {
    auto& reg = Registry();
    auto it = reg.find(name);
    // Registering the same class again under its name is harmless.
    if (it != reg.end() && it->second != &info)
        throw std::logic_error("Types::Register: \"" + std::string(name) +
                               "\" is registered twice for different classes");
    info.name = std::string(name);
    reg[std::string(name)] = &info;
}

const TypeInfo* Types::Find(std::string_view name) {
    auto& reg = Registry();
    auto it = reg.find(name);
    return it == reg.end() ? nullptr : it->second;
}

const TypeInfo& Types::Get(std::string_view name) {
    if (const TypeInfo* t = Find(name)) return *t;
    throw std::out_of_range("Types::Get: no type is registered as \"" + std::string(name) + "\"");
}

std::vector<const TypeInfo*> Types::All() {
    std::vector<const TypeInfo*> out;
    // Comes out in name order; a class registered under two names appears twice.
    for (auto& [name, info] : Registry()) out.push_back(info);
    return out;
}

namespace type_detail {
std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // __cxa_demangle allocates with malloc, hence free; null is fine here.
    std::free(demangled);
    // "engine::Foo" reads as "Foo" in messages.
    auto colon = name.rfind("::");
    // Template names stay whole, since cutting "engine::Box<engine::Foo>" at the last "::" would
    // leave "Foo>".
    if (colon != std::string::npos && name.find('<') == std::string::npos)
        name = name.substr(colon + 2);
    return name;
}
}  // namespace type_detail

}  // namespace engine
