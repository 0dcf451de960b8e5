#pragma once
// Fields of described classes by name, read and written as their content text (JSON).
//
// A class's field description lists its inherited fields first, so a lookup by name finds
// fields of the whole chain. Only described instance fields are reachable: there are no
// static fields, properties, methods or constructors by name. References to scene objects
// read back as none (their text is an instance id).

#include <string>
#include <string_view>

#include "engine/content/codec.h"
#include "engine/core/record.h"
#include "engine/core/type_info.h"

namespace Tessam {

class ReflectionExtensions {
public:
    // The field of that name on `type` or a base it describes; null when there is none.
    static const engine::FieldInfo* GetFieldRecursive(const engine::TypeInfo& type,
                                                      std::string_view field);
    // The field's value on `obj` as JSON text; std::out_of_range when there is no such field
    // (or `obj` has no description).
    static std::string FetchFieldText(engine::Record& obj, std::string_view field);
    // The field's value read as V.
    template <class V>
    static V FetchField(engine::Record& obj, std::string_view field);
    // Overwrites the field from JSON text; engine::ContentError when the text does not fit.
    static void SetFieldText(engine::Record& obj, std::string_view field, std::string_view json);

private:
    static void ReadInto(std::string_view json, std::string_view field,
                         void (*read)(void*, const engine::Value&, engine::ReadContext&),
                         void* out);
};

template <class V>
V ReflectionExtensions::FetchField(engine::Record& obj, std::string_view field) {
    V out{};
    ReadInto(
        FetchFieldText(obj, field), field,
        [](void* target, const engine::Value& v, engine::ReadContext& ctx) {
            engine::Codec<V>::Read(*static_cast<V*>(target), v, ctx);
        },
        &out);
    return out;
}

}  // namespace Tessam
