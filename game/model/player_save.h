#pragma once
// PlayerSave: the player's progress in and out of the preference store, made so that
// nothing the store or the save text does can stop the game.
//
// Loading: the text is read over the record (see SaveExtension), then repaired into one the
// game can hold (RepairPlayerData). Whenever the record differs from the text for any
// reason (a text that does not parse, values of the wrong kind or form, keys the record
// does not have, repairs, and later changes the game's rules make at start:
// NoteChangedOnLoad), the original text is kept aside under "KEY.unreadable" and one warning
// says what changed. A text far longer than any save (SaveExtension::kMaxTextBytes) is moved
// aside unread and a new game is played. A store that cannot be read leaves a
// fresh record and no save is written over the unread text for the rest of the run.
//
// Saving never throws, and writes only when the record's text differs from the one last
// written. The text is written into a buffer kept from save to save and handed to the
// store's prepared statement, so a save in a gameplay frame allocates nothing.
//
// Saving never throws. A save the store refuses (locked by another program, a full disk)
// is remembered: the player is told once (SaveStatus, the banner), later saves are tried
// again with a growing pause (0.25 s doubling up to 4 s) and the first one that succeeds
// writes the whole current record.

#include <string>

#include "engine/content/value.h"
#include "game/model/player_data.h"

namespace Tessam {

class PlayerSave {
public:
    explicit PlayerSave(std::string key) : key(std::move(key)) {
        text.reserve(kTextCapacity);
        written.reserve(kTextCapacity);
    }

    void Load(PlayerData& data);
    // Something at start changed the loaded record (`what`, one line): keeps the original
    // text aside and warns.
    void NoteChangedOnLoad(const std::string& what);

    // Writes `data` now, or leaves it for the next try while the store keeps refusing.
    // `now` is the run's real-time clock in seconds.
    void Save(const PlayerData& data, double now);
    // Writes a save left over by a refused one, when its next try is due.
    void Update(const PlayerData& data, double now) {
        if (pending && now >= nextTry) Save(data, now);
    }

    bool savePending() const { return pending; }

private:
    static constexpr std::size_t kTextCapacity = 4096;  // a mid-game save is about 900 bytes

    void KeepOriginalAside(const std::string& what);
    void Refused(const std::string& error, double now);

    std::string key;
    std::string original;       // the text as loaded
    bool hasOriginal = false;   // the store had a text under the key
    bool asidePending = false;  // the original must be kept aside before the next save
    bool keptAside = false;
    bool blocked = false;  // the store could not be read: never write over it
    bool pending = false;  // a save was refused and not written since
    bool refusing = false;
    double backoff = 0.0;
    double nextTry = 0.0;
    std::string text;     // the record's text, rewritten by every save
    std::string written;  // the text the store holds from this run's last save
    bool hasWritten = false;
    engine::Writer writer{text};
};

}  // namespace Tessam
