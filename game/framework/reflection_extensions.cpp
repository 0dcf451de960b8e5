/*
 * Reads and writes one field of a described object as JSON text, found by name at run time. Each
 * access first goes through Require, which turns a missing description or field into an exception,
 * and then through Self, which gives the address the field's Read and Write work on. FetchField in
 * the header chains FetchFieldText and ReadInto, so a typed read takes a round trip through text.
 */
#include "game/framework/reflection_extensions.h"

#include <stdexcept>

#include "engine/core/component.h"

namespace Tessam {
namespace {
// "(field)", the source named in messages; built by appending, which g++ 12 does not
// mistake for an overlapping copy.
std::string Source(std::string_view field) {
    std::string out = "(";
    out += field;
    out += ')';
    return out;
}
}  // namespace
namespace {

const engine::FieldInfo& Require(engine::Record& obj, std::string_view field) {
    const engine::TypeInfo* type = obj.GetTypeInfo();
    if (!type) throw std::out_of_range("ReflectionExtensions: the object has no description");
    if (const engine::FieldInfo* f = ReflectionExtensions::GetFieldRecursive(*type, field))
        return *f;
    throw std::out_of_range("ReflectionExtensions: " + type->name + " has no field \"" +
                            std::string(field) + "\"");
}

// Dereferences the description unchecked, so callers run Require first, which throws when there is
// none. The downcast is valid only because the kind says the record is a component.
void* Self(engine::Record& obj) {
    const engine::TypeInfo& type = *obj.GetTypeInfo();
    if (type.kind == engine::TypeKind::Component)
        return type.Self(static_cast<engine::Component&>(obj));
    return type.Self(obj);
}

}  // namespace

const engine::FieldInfo* ReflectionExtensions::GetFieldRecursive(const engine::TypeInfo& type,
                                                                 std::string_view field) {
    return type.FindField(field);
}

std::string ReflectionExtensions::FetchFieldText(engine::Record& obj, std::string_view field) {
    const engine::FieldInfo& f = Require(obj, field);
    engine::Writer w;
    f.Write(Self(obj), w);
    return w.Text();
}

void ReflectionExtensions::SetFieldText(engine::Record& obj, std::string_view field,
                                        std::string_view json) {
    const engine::FieldInfo& f = Require(obj, field);
    engine::Document doc = engine::Document::Parse(json, std::string(field));
    engine::ReadContext ctx(Source(field));
    f.Read(Self(obj), doc.Root(), ctx);
}

// The untyped half of FetchField: `out` must point to the type that `read` casts it back to.
void ReflectionExtensions::ReadInto(std::string_view json, std::string_view field,
                                    void (*read)(void*, const engine::Value&, engine::ReadContext&),
                                    void* out) {
    engine::Document doc = engine::Document::Parse(json, std::string(field));
    engine::ReadContext ctx(Source(field));
    read(out, doc.Root(), ctx);
}

}  // namespace Tessam
