#include "game/model/save_extension.h"

#include "engine/content/json_utility.h"
#include "engine/core/log.h"
#include "engine/storage/preferences.h"

namespace Tessam {
namespace {

// Copies `text` aside so that the next save cannot destroy it; returns the key used.
// A text kept there already is never replaced by another one.
std::string KeepAside(engine::Preferences& store, std::string_view id, const std::string& text) {
    const std::string first = SaveExtension::UnreadableKey(id);
    std::string key = first;
    for (int n = 2;; ++n) {
        if (!store.HasKey(key)) {
            store.SetString(key, text);
            return key;
        }
        if (store.GetString(key) == text) return key;
        key = first + "." + std::to_string(n);
    }
}

}  // namespace

std::string SaveExtension::UnreadableKey(std::string_view id) {
    return std::string(id) + ".unreadable";
}

void SaveExtension::SaveText(std::string_view id, const void* self, const engine::TypeInfo& type) {
    engine::Preferences::Current().SetString(id, engine::JsonUtility::ToJson(self, type));
}

bool SaveExtension::ReadInto(std::string_view id, void* self, const engine::TypeInfo& type) {
    engine::Preferences& store = engine::Preferences::Current();
    if (!store.HasKey(id)) return false;
    const std::string text = store.GetString(id);
    engine::OverwriteResult result = engine::JsonUtility::FromJsonOverwrite(text, self, type);
    if (!result.parsed) {
        const std::string kept = KeepAside(store, id, text);
        engine::Log::Warning("The saved text under \"" + std::string(id) + "\" cannot be read (" +
                             result.error + "); it is kept under \"" + kept +
                             "\" and a fresh record is used.");
        return false;
    }
    if (!result.warnings.empty()) {
        const std::string kept = KeepAside(store, id, text);
        engine::Log::Warning("The saved text under \"" + std::string(id) + "\" had " +
                             std::to_string(result.warnings.size()) +
                             " unreadable value(s), which keep their defaults; the text is kept "
                             "under \"" +
                             kept + "\".");
    }
    return true;
}

}  // namespace Tessam
