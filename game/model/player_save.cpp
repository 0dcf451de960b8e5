/*
 * Loads the player's progress at start and writes it back during play, keeping store failures away
 * from the game. Load fills the record, has it repaired and, when anything differed, sets the
 * original text aside. It has to run before the first Save, because it decides whether saving is
 * blocked and whether the original must still be copied. Save compares the fresh text with the
 * last one stored; a failure goes to Refused, which sets the time before which further saves are
 * only marked as pending.
 */
#include "game/model/player_save.h"

#include <algorithm>
#include <exception>

#include "engine/content/json_utility.h"
#include "engine/core/log.h"
#include "engine/storage/preferences.h"
#include "game/model/save_extension.h"
#include "game/model/save_repair.h"
#include "game/model/save_status.h"

namespace Tessam {
namespace {

constexpr double kFirstPause = 0.25;  // [s] before the first retry of a refused save
constexpr double kLongestPause = 4.0;

}  // namespace

void PlayerSave::Load(PlayerData& data) {
    SaveExtension::ReadReport report;
    try {
        report = SaveExtension::Read(key, data);
    } catch (const std::exception& e) {
        // The store failed before the text was read: the record is still a new game's.
        blocked = true;
        SaveStatus::SetCannotSave(true);
        engine::Log::Warning("The saved progress under \"" + key + "\" cannot be read (" +
                             e.what() + "); a new game is played and nothing is saved over it.");
        return;
    }
    if (!report.found) return;
    if (report.tooLarge) {
        // Moved aside unread: reading it would take more memory than the whole game.
        const std::string what = "The saved progress under \"" + key + "\" is " + report.error;
        try {
            const std::string where = SaveExtension::MoveAside(key);
            engine::Log::Warning(what + "; it is kept under \"" + where +
                                 "\" and a new game is played.");
        } catch (const std::exception& e) {
            blocked = true;  // it stays where it is, and nothing is saved over it
            SaveStatus::SetCannotSave(true);
            engine::Log::Warning(what + " and cannot be moved aside (" + e.what() +
                                 "); a new game is played and nothing is saved over it.");
        }
        // hasOriginal stays false here, so a later NoteChangedOnLoad does nothing: there is no
        // text in memory to keep.
        return;
    }
    original = std::move(report.text);
    hasOriginal = true;
    std::vector<std::string> changes;
    if (!report.parsed) changes.push_back("the text cannot be read (" + report.error + ")");
    for (std::string& w : report.warnings) changes.push_back(std::move(w));
    // A key of another version of the game: the record cannot hold it, the copy aside does.
    for (const std::string& k : report.unknownKeys)
        changes.push_back("the key \"" + k + "\" is not part of the progress, not read");
    // Repair runs even after a failed parse, so the record the game starts with is within its
    // limits either way.
    for (std::string& line : RepairPlayerData(data)) changes.push_back(std::move(line));
    if (changes.empty()) return;
    // With three changes the warning names the first and adds "(and 2 more)"; the other two follow
    // as info lines.
    std::string what = changes.front();
    if (changes.size() > 1) what += " (and " + std::to_string(changes.size() - 1) + " more)";
    if (!report.parsed) what += "; a new game is played";
    KeepOriginalAside(what);
    for (std::size_t i = 1; i < changes.size(); ++i) engine::Log::Info("  " + changes[i]);
}

void PlayerSave::NoteChangedOnLoad(const std::string& what) {
    if (!hasOriginal) return;
    KeepOriginalAside(what);
}

void PlayerSave::KeepOriginalAside(const std::string& what) {
    std::string where = SaveExtension::UnreadableKey(key);
    // One copy is enough for the run: a further change on load only adds a warning.
    if (!keptAside) {
        try {
            where = SaveExtension::KeepAside(key, original);
            keptAside = true;
        } catch (const std::exception&) {
            asidePending = true;  // kept before the next save that reaches the store
        }
    }
    engine::Log::Warning("The saved progress under \"" + key + "\" was changed on load: " + what +
                         "; the original text is kept under \"" + where + "\".");
}

void PlayerSave::Save(const PlayerData& data, double now) {
    // Returns without marking the save as pending, so Update does not retry it either.
    if (blocked) return;
    if (refusing && now < nextTry) {
        pending = true;
        return;
    }
    std::string error;
    bool stored = false;
    try {
        engine::JsonUtility::Write(&data, engine::TypeOf<PlayerData>(), writer);
        // An equal text is already in the store, but a copy aside that is still owed forces the
        // full path.
        if (hasWritten && text == written && !asidePending) {
            stored = true;  // nothing changed since the last save
        } else {
            // The copy must come first, as the write below replaces the original under the same
            // key. If it throws, asidePending stays set and the progress is not written, so the
            // original stays in place until a later try.
            if (asidePending) {
                SaveExtension::KeepAside(key, original);
                asidePending = false;
                keptAside = true;
            }
            stored = engine::Preferences::Current().TrySetString(key, text, &error);
            if (stored) {
                written.assign(text);
                hasWritten = true;
            }
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!stored) {
        Refused(error, now);
        return;
    }
    pending = false;
    if (refusing) {
        refusing = false;
        SaveStatus::SetCannotSave(false);
        engine::Log::Info("Progress is saved again.");
    }
}

void PlayerSave::Refused(const std::string& error, double now) {
    pending = true;
    if (!refusing) {
        refusing = true;
        backoff = kFirstPause;
        SaveStatus::SetCannotSave(true);
        std::string where;
        // Asking for the path can throw as well, and Refused runs outside Save's try block.
        try {
            where = "; the store is '" + engine::Preferences::Current().path() + "'";
        } catch (const std::exception&) {
        }
        engine::Log::Warning("Progress cannot be saved (" + error + where +
                             "); the game goes on and tries again.");
    } else {
        // Refusals at 10 s, 10.25 s and 10.75 s set the next tries to 10.25 s, 10.75 s and 11.75
        // s.
        backoff = std::min(backoff * 2.0, kLongestPause);
    }
    nextTry = now + backoff;
}

}  // namespace Tessam
