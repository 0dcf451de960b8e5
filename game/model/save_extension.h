#pragma once
// SaveExtension: records as JSON texts in the preference store.
//
// A text is written whole, compact, with the record's described fields in declaration
// order. Reading is forgiving and never loses the player's text: a text that is not a
// JSON object, or one with keys of the wrong kind, is first copied aside under
// UnreadableKey(id) (then "id.unreadable.2", ... when an earlier, different one is kept
// there) and one warning says so; the record keeps what could not be read. Keys of the
// wrong kind are also warned about one by one. Only the newest kKeptAside copies stay, so
// that a store never grows without end.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

    // How many texts kept aside under one id stay: the newest ones.
    static constexpr int kKeptAside = 4;
    // A text longer than this is no save the game wrote (a full one is a few kilobytes):
    // it is moved aside unread.
    static constexpr std::int64_t kMaxTextBytes = 1 << 20;

    // Where an unreadable text under `id` is kept first: "id.unreadable".
    static std::string UnreadableKey(std::string_view id);
    // Copies `text` aside under UnreadableKey(id) (or "id.unreadable.2", ... numbered on
    // from the newest text kept there already) and returns the key used; the same text kept
    // already is not kept twice, and copies beyond the newest kKeptAside are deleted.
    // Throws PreferencesError when the store cannot be written.
    static std::string KeepAside(std::string_view id, const std::string& text);
    // As KeepAside, for the text under `id` itself, moved without being read.
    static std::string MoveAside(std::string_view id);

    // What reading the text under an id found, for callers that keep texts aside on
    // their own terms (the player's save).
    struct ReadReport {
        bool found = false;                 ///< the store had the key
        bool parsed = false;                ///< the text was a JSON object
        std::string text;                   ///< the text as stored
        std::string error;                  ///< why it did not parse
        std::vector<std::string> warnings;  ///< values that were out of range or of a wrong kind
        std::vector<std::string> unknownKeys;  ///< keys that name no field
        std::int64_t tooLarge = 0;  ///< the text's size when over kMaxTextBytes (then unread)
    };
    // Overwrites `value` from the text under `id` as Override does, keeping nothing aside
    // and logging nothing. Throws PreferencesError when the store cannot be read.
    template <class T>
    static ReadReport Read(std::string_view id, T& value) {
        return ReadOnly(id, &value, engine::TypeOf<T>());
    }

private:
    static void SaveText(std::string_view id, const void* self, const engine::TypeInfo& type);
    static ReadReport ReadOnly(std::string_view id, void* self, const engine::TypeInfo& type);
    // Whether the store held a JSON object under `id` (it may still have had bad keys).
    static bool ReadInto(std::string_view id, void* self, const engine::TypeInfo& type);
};

}  // namespace Tessam
