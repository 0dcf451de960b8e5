#pragma once
// The JSON record serializer: a record's described fields by name, in declaration order.
// References to scene objects are written as {"instanceID": n} (0 for none).
//
// Reading overwrites an existing record from a text: keys that are present replace their
// field, absent keys leave the field as it is, unknown keys are ignored (and listed in
// `unknownKeys`), and a value of the wrong kind keeps the field's value and a number out of
// range or with a fraction is read as the nearest whole number in range (each such key is
// listed in `warnings`). A number too large for a double (1e999) costs only its own value:
// it is read as null, with a warning, and the rest of the text is read. A reference is read
// only in the form it is written, {"instanceID": n} or null; any other form keeps the field
// as it is, with a warning. Enumerations keep whatever number the text holds: the reader
// knows what it can hold.

#include <string>
#include <string_view>
#include <vector>

#include "engine/content/read_context.h"
#include "engine/core/type_builder.h"

namespace engine {

struct OverwriteResult {
    bool parsed = false;                // false: the text is not a JSON object; nothing changed
    std::string error;                  // why it was not parsed
    std::vector<std::string> warnings;  // keys that kept their value
    std::vector<std::string> unknownKeys;  // keys that name no field, in the text's order
};

class JsonUtility {
public:
    template <class T>
    static std::string ToJson(const T& record) {
        return ToJson(&record, TypeOf<T>());
    }
    template <class T>
    static OverwriteResult FromJsonOverwrite(std::string_view text, T& record) {
        return FromJsonOverwrite(text, &record, TypeOf<T>());
    }

    static std::string ToJson(const void* self, const TypeInfo& type);
    // Writes the record's text with `writer` (after a Reset): given a buffer, the text is
    // there without any allocation once the buffer is big enough.
    static void Write(const void* self, const TypeInfo& type, Writer& writer);
    static OverwriteResult FromJsonOverwrite(std::string_view text, void* self,
                                             const TypeInfo& type);
};

}  // namespace engine
