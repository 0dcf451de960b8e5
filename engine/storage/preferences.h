#pragma once
// The preference store: string values under string keys, kept in one SQLite file.
//
// The game keeps its save record and a few settings here. The file is
// `DATA_DIR/prefs.sqlite3` with one table `prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)`.
// Every SetString is committed before it returns, so a save survives the process being
// killed right after it; a write either lands whole or not at all.
//
// Commits go to a write-ahead log. Copying the log back into the database file (a
// checkpoint, milliseconds of disk work) never happens inside a save: a thread of the store
// does it from a connection of its own, every half second, without blocking saves. A kill
// at any moment keeps every committed save, checkpointed or not.
//
// SQLite works in memory of its own, set aside at the first open (SqliteMemory): a save
// takes nothing from the process heap.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The store cannot be opened (the folder cannot be made or written, the file is damaged
// or not a database) or a read or write failed. The message names the file or folder.
class PreferencesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What OpenOrStartFresh found: the store, and where a damaged file was put.
struct OpenedPreferences;

// The file is there but is not a readable store: not a database, damaged, or a database of
// another program (other tables, another application id).
class PreferencesDamaged : public PreferencesError {
public:
    using PreferencesError::PreferencesError;
};

// The file cannot be used now and cannot be set aside either: it is a folder, a link to
// nothing, not a regular file, not writable, or locked by another program.
class PreferencesUnusable : public PreferencesError {
public:
    using PreferencesError::PreferencesError;
};

class Preferences {
public:
    // When the checkpoints start: the log is copied into the database file by a second
    // connection on a thread of its own. Later: at StartCheckpoints, for a start during which
    // no thread should be started (one loading a library would keep it waiting); until then
    // the store's own connection checkpoints, as SQLite does by default.
    enum class Checkpoints { AtOpen, Later };

    // Opens or creates DATA_DIR/prefs.sqlite3, creating DATA_DIR and its parents if missing.
    // The file is looked at before anything is written to it: a damaged or foreign one is
    // reported (PreferencesDamaged) and left byte for byte as it was; one that cannot be
    // used is reported as PreferencesUnusable. A store locked by another program while it
    // keeps a rollback journal is opened as it is, its saves refused until the lock goes.
    static std::unique_ptr<Preferences> Open(const std::string& dataDir,
                                             Checkpoints checkpoints = Checkpoints::AtOpen);
    // A store in memory only: it works like any other and keeps nothing past the process.
    static std::unique_ptr<Preferences> OpenInMemory();
    // As Open, but a damaged or foreign file (not a database, malformed pages, tables of
    // another program) is renamed aside byte for byte, to
    // "prefs.sqlite3.damaged-YYYYMMDD-HHMMSS" next to it (with its -wal and -shm files), and
    // a fresh store is started; a file that cannot be used (PreferencesUnusable) is left as
    // it is and a store in memory is given instead. A folder that cannot be made still
    // throws.
    static OpenedPreferences OpenOrStartFresh(const std::string& dataDir,
                                              Checkpoints checkpoints = Checkpoints::AtOpen);
    // Starts the checkpoint thread of a store opened with Checkpoints::Later (once; nothing
    // where the log is not a write-ahead log).
    void StartCheckpoints();

    bool HasKey(std::string_view key);
    // The value under `key`, or `defaultValue` when there is none.
    std::string GetString(std::string_view key, std::string_view defaultValue = "");
    // Stores `value` under `key`, replacing any value there, and commits at once.
    void SetString(std::string_view key, std::string_view value);
    // As SetString, but a failure (a full disk, a store locked by another process) is
    // returned, never thrown: false, with SQLite's message in `error` when given. The value
    // stored before stays as it was.
    bool TrySetString(std::string_view key, std::string_view value,
                      std::string* error = nullptr) noexcept;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // The size in bytes of the value under `key`, read without reading the value; -1 when
    // there is none.
    std::int64_t ValueSize(std::string_view key);
    // Moves the value under `from` to the key `to` (replacing what is there) without
    // reading it, and commits.
    void RenameKey(std::string_view from, std::string_view to);
    // Every key that starts with `prefix`, in no particular order.
    std::vector<std::string> KeysStartingWith(std::string_view prefix);

    // The database file (":memory:" for a store in memory).
    std::string path() const { return filePath; }
    bool inMemory() const { return filePath == ":memory:"; }

    // Called after every write that committed (where the file is copied on to storage of
    // the platform's own, a browser's, once it is on the disk). Nothing by default.
    void SetAfterCommit(std::function<void()> listener);
    // Keeps the file locked from the next read or write until the store closes (SQLite's
    // exclusive locking mode), for a file no other connection is to reach (a browser tab's own
    // file system): another connection can then neither read nor write it, and a save no
    // longer looks for another's journal or reads the file's header again, nor makes and
    // deletes its own journal file. Every save is still whole or nothing. Only where the store
    // keeps the rollback journal (a write-ahead log's checkpoints need a second connection):
    // elsewhere nothing changes.
    void KeepFileLocked();

    // --- The process-wide store the game reads and writes ---

    // Makes `store` the current store, closing the one installed before.
    static void Install(std::unique_ptr<Preferences> store);
    // Throws std::logic_error when no store is installed.
    static Preferences& Current();
    static void Uninstall();

    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

private:
    explicit Preferences(std::string filePath);
    static std::unique_ptr<Preferences> OpenFile(const std::string& filePath, bool existed);
    void Prepare();
    sqlite3_stmt* PrepareOne(const char* sql);
    [[noreturn]] void Fail(std::string_view what, std::string_view key) const;
    void Committed();

    struct Checkpointer;

    bool writeAheadLog = false;

    std::string filePath;
    sqlite3* database = nullptr;
    std::unique_ptr<Checkpointer> checkpointer;
    std::function<void()> afterCommit;
    // Prepared once at open and reset after every use.
    sqlite3_stmt* selectValue = nullptr;
    sqlite3_stmt* selectExists = nullptr;
    sqlite3_stmt* upsertValue = nullptr;
    sqlite3_stmt* deleteKey = nullptr;
    sqlite3_stmt* deleteAll = nullptr;
    sqlite3_stmt* selectRowId = nullptr;
    sqlite3_stmt* renameKey = nullptr;
    sqlite3_stmt* selectPrefixed = nullptr;
};

struct OpenedPreferences {
    std::unique_ptr<Preferences> store;
    std::string damagedKeptAs;  ///< the damaged file's new path; empty when none was found
    std::string damage;         ///< what was wrong with it, on one line
    std::string unusable;  ///< why the store is in memory (naming the file); empty when it is not
};

// Where the game keeps its data when `--data-dir` is not given: `$XDG_DATA_HOME/hamlet`,
// else `$HOME/.local/share/hamlet`, else `./hamlet-data`. Empty variables count as unset.
std::string DefaultDataDir();

}  // namespace engine
