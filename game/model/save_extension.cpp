/*
 * Does the untyped work behind the header's templates, turning described records into JSON texts
 * and back. ReadOnly is the one reading path: ReadInto adds the copy aside and the warnings, while
 * Read hands the bare report to callers that handle both themselves. Reading leaves the text under
 * the id as it was.
 */
#include "game/model/save_extension.h"

#include "engine/content/json_utility.h"
#include "engine/core/log.h"
#include "engine/storage/preferences.h"

namespace Tessam {

// A text kept there already is never replaced by another one.
std::string SaveExtension::KeepAside(std::string_view id, const std::string& text) {
    engine::Preferences& store = engine::Preferences::Current();
    const std::string first = SaveExtension::UnreadableKey(id);
    std::string key = first;
    // If "save.unreadable" holds a different text, "save.unreadable.2" is tried, then ".3", until
    // a key is free or already holds this text.
    for (int n = 2;; ++n) {
        if (!store.HasKey(key)) {
            store.SetString(key, text);
            return key;
        }
        // Loading the same bad text at every start therefore reuses one copy instead of adding a
        // new one each time.
        if (store.GetString(key) == text) return key;
        key = first + "." + std::to_string(n);
    }
}

std::string SaveExtension::UnreadableKey(std::string_view id) {
    return std::string(id) + ".unreadable";
}

void SaveExtension::SaveText(std::string_view id, const void* self, const engine::TypeInfo& type) {
    engine::Preferences::Current().SetString(id, engine::JsonUtility::ToJson(self, type));
}

SaveExtension::ReadReport SaveExtension::ReadOnly(std::string_view id, void* self,
                                                  const engine::TypeInfo& type) {
    engine::Preferences& store = engine::Preferences::Current();
    ReadReport report;
    // `found` stays false here, which lets callers tell a missing key from a text that does not
    // parse.
    if (!store.HasKey(id)) return report;
    report.found = true;
    report.text = store.GetString(id);
    engine::OverwriteResult result =
        engine::JsonUtility::FromJsonOverwrite(report.text, self, type);
    report.parsed = result.parsed;
    report.error = std::move(result.error);
    report.warnings = std::move(result.warnings);
    return report;
}

// False covers both a missing and an unparsable text, and makes Load return its default. Single
// bad values still give true, since the rest of the record was read.
bool SaveExtension::ReadInto(std::string_view id, void* self, const engine::TypeInfo& type) {
    ReadReport report = ReadOnly(id, self, type);
    if (!report.found) return false;
    if (!report.parsed) {
        // Copied before the warning is logged, because the message names the key that was really
        // used.
        const std::string kept = KeepAside(id, report.text);
        engine::Log::Warning("The saved text under \"" + std::string(id) + "\" cannot be read (" +
                             report.error + "); it is kept under \"" + kept +
                             "\" and a fresh record is used.");
        return false;
    }
    if (!report.warnings.empty()) {
        for (const std::string& warning : report.warnings) engine::Log::Warning(warning);
        const std::string kept = KeepAside(id, report.text);
        engine::Log::Warning("The saved text under \"" + std::string(id) + "\" had " +
                             std::to_string(report.warnings.size()) +
                             " unreadable value(s), which keep their defaults; the text is kept "
                             "under \"" +
                             kept + "\".");
    }
    return true;
}

}  // namespace Tessam
