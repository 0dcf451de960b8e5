#pragma once
// SaveExtension: records as JSON texts in the preference store.
//
// A text is written whole, compact, with the record's described fields in declaration
// order. Reading is forgiving and never loses the player's text: a text that is not a
// JSON object, or one with keys of the wrong kind, is first copied aside under
// UnreadableKey(id) (then "id.unreadable.2", ... when an earlier, different one is kept
// there) and one warning says so; the record keeps what could not be read. Keys of the
// wrong kind are also warned about one by one.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/type_builder.h"

namespace Tessam {

class SaveExtension {
public:
    // Stores `value`'s JSON text under `id`, replacing what was there.
    template <class T>
    static void Save(const T& value, std::string_view id) {
        SaveText(id, &value, engine::TypeOf<T>());
    }
    // Overwrites `value`'s fields from the text under `id`, if there is one: keys present
    // replace their field, absent ones leave it as it is, unknown ones are ignored.
    // Returns `value` in any case.
    template <class T>
    static T& Override(std::string_view id, T& value) {
        ReadInto(id, &value, engine::TypeOf<T>());
        return value;
    }
    // A new record read from the text under `id`, or `defaultValue` when there is none or
    // it is not a JSON object.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view id, std::shared_ptr<T> defaultValue) {
        auto fresh = std::make_shared<T>();
        return ReadInto(id, fresh.get(), engine::TypeOf<T>()) ? fresh : defaultValue;
    }

    // Where an unreadable text under `id` is kept first: "id.unreadable".
    static std::string UnreadableKey(std::string_view id);

private:
    static void SaveText(std::string_view id, const void* self, const engine::TypeInfo& type);
    // Whether the store held a JSON object under `id` (it may still have had bad keys).
    static bool ReadInto(std::string_view id, void* self, const engine::TypeInfo& type);
};

}  // namespace Tessam
