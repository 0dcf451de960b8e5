/*
 * Writes records to the preference store as JSON texts, reads them back over existing objects, and
 * keeps a small numbered set of texts that could not be read in full. ReadOnly does the reading
 * and only reports; ReadInto builds on it and decides what is kept aside and logged. Both ways of
 * keeping a text list the numbered keys first, pick the next number, store the text, and only then
 * delete the oldest. The numbers in the keys are the only record of age, so the store itself holds
 * all the state.
 */
#include "game/model/save_extension.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "engine/content/json_utility.h"
#include "engine/core/log.h"
#include "engine/storage/preferences.h"

namespace Tessam {

namespace {

// The texts kept aside under `first` ("id.unreadable", "id.unreadable.2", ...), oldest
// first, by their number (the first key is number 1).
std::vector<std::pair<long, std::string>> KeptAside(engine::Preferences& store,
                                                    const std::string& first) {
    std::vector<std::pair<long, std::string>> kept;
    for (std::string& key : store.KeysStartingWith(first)) {
        long number = 0;
        if (key.size() == first.size()) {
            number = 1;
        } else if (key[first.size()] == '.') {
            // The rest of the key must be a whole number: "id.unreadable.3" counts as 3, while
            // "id.unreadable.3x" is skipped. Numbers below 2 are skipped too, since 1 belongs to
            // the key without a suffix. Skipped keys are never deleted here.
            const char* begin = key.data() + first.size() + 1;
            const char* end = key.data() + key.size();
            const auto [at, error] = std::from_chars(begin, end, number);
            if (error != std::errc() || at != end || begin == end || number < 2) continue;
        } else {
            continue;
        }
        kept.emplace_back(number, std::move(key));
    }
    // Pairs compare by number first, so 10 comes after 9, which sorting by key text would reverse.
    std::sort(kept.begin(), kept.end());
    return kept;
}

// Where the next text goes, after the newest one kept.
std::string NextAsideKey(const std::string& first,
                         const std::vector<std::pair<long, std::string>>& kept) {
    // Gaps are not filled: with 3, 4, 5 and 6 kept the next is 7, although 1 and 2 are free.
    // Reusing a low number would make the newest text look like the oldest.
    const long number = kept.empty() ? 1 : kept.back().first + 1;
    return number == 1 ? first : first + "." + std::to_string(number);
}

// `added`, just written, joins the texts kept; the oldest beyond the newest `keep` go.
void KeepNewest(engine::Preferences& store, std::vector<std::pair<long, std::string>>& kept,
                const std::string& added, std::size_t keep) {
    // The 0 is a placeholder. The list is not sorted again, so the new key stays last and the loop
    // removes from the old end: with 1 to 4 kept and 5 added, 1 is deleted.
    kept.emplace_back(0, added);
    while (kept.size() > keep) {
        store.DeleteKey(kept.front().second);
        kept.erase(kept.begin());
    }
}

}  // namespace

// A text kept there already is never replaced by another one; the new copy is written
// before the oldest goes, so a kill in between keeps one more, never one fewer.
std::string SaveExtension::KeepAside(std::string_view id, const std::string& text) {
    engine::Preferences& store = engine::Preferences::Current();
    const std::string first = SaveExtension::UnreadableKey(id);
    auto kept = KeptAside(store, first);
    // A text that is still under its id at the next read would otherwise add a copy each time and
    // push older, different texts out.
    for (const auto& [number, key] : kept)
        if (store.GetString(key) == text) return key;
    const std::string key = NextAsideKey(first, kept);
    store.SetString(key, text);
    KeepNewest(store, kept, key, kKeptAside);
    return key;
}

std::string SaveExtension::MoveAside(std::string_view id) {
    engine::Preferences& store = engine::Preferences::Current();
    const std::string first = SaveExtension::UnreadableKey(id);
    auto kept = KeptAside(store, first);
    const std::string key = NextAsideKey(first, kept);
    // Unlike KeepAside, this does not look for an equal text, because comparing would mean reading
    // one that may be huge.
    store.RenameKey(id, key);
    KeepNewest(store, kept, key, kKeptAside);
    return key;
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
    const std::int64_t size = store.ValueSize(id);
    // A negative size means there is no such key. The size is asked for before the text is
    // fetched, so an oversized one is never brought into memory.
    if (size < 0) return report;
    report.found = true;
    if (size > kMaxTextBytes) {
        // parsed stays false, which sends ReadInto into its failure branch; the nonzero size then
        // selects MoveAside there.
        report.tooLarge = size;
        report.error = std::to_string(size) + " bytes, far more than any save";
        return report;
    }
    report.text = store.GetString(id);
    engine::OverwriteResult result =
        engine::JsonUtility::FromJsonOverwrite(report.text, self, type);
    report.parsed = result.parsed;
    report.error = std::move(result.error);
    report.warnings = std::move(result.warnings);
    report.unknownKeys = std::move(result.unknownKeys);
    return report;
}

bool SaveExtension::ReadInto(std::string_view id, void* self, const engine::TypeInfo& type) {
    ReadReport report = ReadOnly(id, self, type);
    if (!report.found) return false;
    if (!report.parsed) {
        // KeepAside leaves the text under its id as well, until a later save replaces it.
        const std::string kept = report.tooLarge ? MoveAside(id) : KeepAside(id, report.text);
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
    // Bad values still count as a successful read, so Load returns the new record and not its
    // default. Unknown keys are passed over without a message.
    return true;
}

}  // namespace Tessam
