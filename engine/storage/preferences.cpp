#include "engine/storage/preferences.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/storage/sqlite_memory.h"

namespace engine {
namespace {

constexpr const char* kFileName = "prefs.sqlite3";
// How long a write waits for another process holding the file. Saves happen in gameplay
// frames, so the wait is short: a save that cannot get the file fails and is tried again.
constexpr int kBusyTimeoutMs = 100;

// The application id in the header of every store this game makes: "hmlt".
constexpr int kApplicationId = 0x686d6c74;

bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool IsLocked(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::unique_ptr<Preferences>& InstalledStore() {
    static std::unique_ptr<Preferences> store;
    return store;
}

// Resets a cached statement when the operation using it ends, thrown out of or not, so
// the next use starts clean and no bound text outlives the call that lent it.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement;
};

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // An empty view may carry no data pointer, which SQLite would store as NULL.
    const char* data = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    quoted += text;
    quoted += '\'';
    return quoted;
}

// SQLite's damage report on one line, cut short: it lists every bad page.
std::string Summary(std::string report) {
    constexpr std::size_t kMaxLength = 200;
    std::replace(report.begin(), report.end(), '\n', ' ');
    if (report.size() > kMaxLength) report = report.substr(0, kMaxLength) + "...";
    return report;
}

// Runs one statement at open time and returns its first column of the first row ("" when
// it gives no row). Throws with SQLite's message when it fails.
std::string QueryText(sqlite3* database, const char* sql, const std::string& filePath) {
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(database, sql, -1, &statement, nullptr);
    std::string text;
    if (result == SQLITE_OK) {
        result = sqlite3_step(statement);
        if (result == SQLITE_ROW) {
            const auto* value = sqlite3_column_text(statement, 0);
            if (value != nullptr) text = reinterpret_cast<const char*>(value);
            result = SQLITE_OK;
        } else if (result == SQLITE_DONE) {
            result = SQLITE_OK;
        }
    }
    std::string message = result == SQLITE_OK ? "" : sqlite3_errmsg(database);
    const int code = sqlite3_extended_errcode(database);
    sqlite3_finalize(statement);
    if (result != SQLITE_OK) {
        if (IsDamage(result) || IsDamage(code))
            throw PreferencesDamaged("the preference store " + Quoted(filePath) +
                                     " is damaged: " + message);
        if (IsLocked(result) || IsLocked(code))
            throw PreferencesUnusable("the preference store " + Quoted(filePath) +
                                      " is locked by another program: " + message);
        throw PreferencesError("cannot open the preference store " + Quoted(filePath) + ": " +
                               message);
    }
    return text;
}

// Every row of a one-column query, read at open time; throws as QueryText does.
std::vector<std::string> QueryRows(sqlite3* database, const char* sql, const std::string& filePath) {
    std::vector<std::string> rows;
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(database, sql, -1, &statement, nullptr);
    while (result == SQLITE_OK && (result = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* value = sqlite3_column_text(statement, 0);
        rows.emplace_back(value != nullptr ? reinterpret_cast<const char*>(value) : "");
        result = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    if (result != SQLITE_DONE) QueryText(database, sql, filePath);  // throws with the reason
    return rows;
}

// What stands at the store's path, looked at before SQLite opens anything: whether the file
// existed. A folder, a link to nothing or a device is no file to keep a store in.
bool LookAtThePath(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status link = fs::symlink_status(file, error);
    if (link.type() == fs::file_type::not_found) return false;
    const std::string where = Quoted(file.string());
    const fs::file_status target = fs::status(file, error);
    if (fs::is_symlink(link) && target.type() == fs::file_type::not_found)
        throw PreferencesUnusable("the preference store " + where + " is a link to " +
                                  Quoted(fs::read_symlink(file, error).string()) +
                                  ", which does not exist");
    if (fs::is_directory(target))
        throw PreferencesUnusable("the preference store " + where + " is a folder, not a file");
    if (!fs::is_regular_file(target))
        throw PreferencesUnusable("the preference store " + where + " is not a regular file");
    return true;
}

// Whether an existing database is a store of this game, by reading only: its application
// id (ours or none) and its schema (nothing, or the one table prefs(key, value) with its
// key's index). Anything else belongs to another program and is not ours to write to.
void CheckItIsOurs(sqlite3* database, const std::string& filePath) {
    const std::string id = QueryText(database, "PRAGMA application_id", filePath);
    if (id != "0" && id != std::to_string(kApplicationId))
        throw PreferencesDamaged("the file " + Quoted(filePath) +
                                 " is not a preference store: it belongs to another program "
                                 "(application id " + id + ")");
    for (const std::string& entry :
         QueryRows(database, "SELECT type || ' ' || name FROM sqlite_schema", filePath)) {
        if (entry != "table prefs" && entry != "index sqlite_autoindex_prefs_1")
            throw PreferencesDamaged("the file " + Quoted(filePath) +
                                     " is not a preference store: it holds the " + entry);
    }
    const std::vector<std::string> columns = QueryRows(
        database,
        "SELECT name || ' ' || upper(type) || ' ' || \"notnull\" || ' ' || pk "
        "FROM pragma_table_info('prefs')",
        filePath);
    if (!columns.empty() &&
        columns != std::vector<std::string>{"key TEXT 0 1", "value TEXT 1 0"})
        throw PreferencesDamaged("the file " + Quoted(filePath) +
                                 " is not a preference store: its table prefs has another shape");
}

}  // namespace

std::unique_ptr<Preferences> Preferences::Open(const std::string& dataDir,
                                               Checkpoints checkpoints) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(dataDir, error);
    if (error) {
        throw PreferencesError("cannot create the data folder " + Quoted(dataDir) + ": " +
                               error.message());
    }
    if (!fs::is_directory(dataDir, error)) {
        throw PreferencesError("the data folder " + Quoted(dataDir) + " is not a folder");
    }
    const fs::path file = fs::path(dataDir) / kFileName;
    const bool existed = LookAtThePath(file);
    std::unique_ptr<Preferences> store = OpenFile(file.string(), existed);
    if (checkpoints == Checkpoints::AtOpen) store->StartCheckpoints();
    return store;
}

std::unique_ptr<Preferences> Preferences::OpenInMemory() {
    return OpenFile(":memory:", false);
}

std::unique_ptr<Preferences> Preferences::OpenFile(const std::string& filePath, bool existed) {
    SqliteMemory::Install();  // before SQLite's first use; a no-op later
    std::unique_ptr<Preferences> store(new Preferences(filePath));
    // An existing file is opened as it is; only a new store is created.
    const int flags = SQLITE_OPEN_READWRITE | (existed ? 0 : SQLITE_OPEN_CREATE);
    const int result = sqlite3_open_v2(filePath.c_str(), &store->database, flags, nullptr);
    if (result != SQLITE_OK) {
        const char* message =
            store->database != nullptr ? sqlite3_errmsg(store->database) : sqlite3_errstr(result);
        throw PreferencesUnusable("cannot open the preference store " + Quoted(filePath) + ": " +
                                  message);
    }
    if (sqlite3_db_readonly(store->database, "main") == 1) {
        throw PreferencesUnusable("the preference store " + Quoted(filePath) + " is not writable");
    }
    sqlite3_busy_timeout(store->database, kBusyTimeoutMs);

    // Damage and a file of another program show here, before anything is written: a file
    // that is not a database fails the check outright, a damaged one reports what is wrong,
    // a foreign one holds what no store of ours does. Either way the file is left as it is,
    // for the player or a tool to recover.
    const std::string check = QueryText(store->database, "PRAGMA quick_check", filePath);
    if (check != "ok") {
        throw PreferencesDamaged("the preference store " + Quoted(filePath) +
                                 " is damaged: " + Summary(check));
    }
    CheckItIsOurs(store->database, filePath);
    const bool fresh =
        QueryText(store->database, "SELECT count(*) FROM sqlite_schema", filePath) == "0";

    // WAL with synchronous=NORMAL: a commit has been written to the WAL file when SetString
    // returns, so killing the process right after keeps it (the operating system holds the
    // data). Only a power cut may roll back the last few commits, never half of one, and
    // the file stays consistent. FULL would add an fsync to every save, a cost in the
    // milliseconds on phone storage, against the 0.2 ms budget of a save. Where WAL is not
    // available SQLite keeps its rollback journal, which is just as safe against a kill; so
    // does a store another program holds locked now (its saves wait for the lock to go).
    std::string journal;
    try {
        journal = QueryText(store->database, "PRAGMA journal_mode=WAL", filePath);
    } catch (const PreferencesUnusable&) {
        journal = QueryText(store->database, "PRAGMA journal_mode", filePath);
    }
    QueryText(store->database, "PRAGMA synchronous=NORMAL", filePath);
    if (fresh) {
        QueryText(store->database,
                  "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
                  filePath);
        QueryText(store->database,
                  ("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str(), filePath);
    }
    store->Prepare();
    store->writeAheadLog = journal == "wal";
    return store;
}

// The checkpoint thread: a second connection that copies the log into the database file
// while the game plays. PASSIVE never waits for the game's connection and never blocks it;
// only the small write that starts the log afresh (below) takes the writer's lock, briefly.
struct Preferences::Checkpointer {
    sqlite3* connection = nullptr;
    std::string restartLog;  // "PRAGMA user_version = N", N as the file has it
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread;

    ~Checkpointer() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        if (thread.joinable()) thread.join();
        sqlite3_close_v2(connection);
    }
    void Run() {
        constexpr auto kPeriod = std::chrono::milliseconds(500);
        std::unique_lock<std::mutex> lock(mutex);
        while (!wake.wait_for(lock, kPeriod, [this] { return stopping; })) {
            lock.unlock();
            int frames = 0, copied = 0;
            sqlite3_wal_checkpoint_v2(connection, "main", SQLITE_CHECKPOINT_PASSIVE, &frames,
                                      &copied);
            // With every frame copied, the next write starts the log from its beginning, and
            // SQLite syncs the log's header to the disk inside that write. This thread makes
            // that write (the file's user version, as it was), so that no save waits for it.
            if (frames > 0 && copied == frames)
                sqlite3_exec(connection, restartLog.c_str(), nullptr, nullptr, nullptr);
            lock.lock();
        }
    }
};

void Preferences::StartCheckpoints() {
    if (!writeAheadLog || checkpointer) return;
    auto worker = std::make_unique<Checkpointer>();
    if (sqlite3_open_v2(filePath.c_str(), &worker->connection, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        return;  // the game's connection checkpoints by itself, as SQLite does by default
    }
    try {
        // A new connection learns that the file keeps a write-ahead log only when it first
        // reads it; until then its checkpoints do nothing at all (and the log grew with every
        // save until the game closed the store).
        if (QueryText(worker->connection, "PRAGMA journal_mode", filePath) != "wal") return;
        worker->restartLog = "PRAGMA user_version = " +
                             QueryText(worker->connection, "PRAGMA user_version", filePath);
    } catch (const PreferencesError&) {
        return;
    }
    // The game's own connection no longer checkpoints when its log grows.
    sqlite3_exec(database, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
    Checkpointer* self = worker.get();
    worker->thread = std::thread([self] { self->Run(); });
    checkpointer = std::move(worker);
}

namespace {

// "20261223-135730": when the damaged file was found, in UTC.
std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

}  // namespace

OpenedPreferences Preferences::OpenOrStartFresh(const std::string& dataDir,
                                                Checkpoints checkpoints) {
    namespace fs = std::filesystem;
    OpenedPreferences opened;
    try {
        opened.store = Open(dataDir, checkpoints);
        return opened;
    } catch (const PreferencesDamaged& damaged) {
        opened.damage = damaged.what();
    } catch (const PreferencesUnusable& unusable) {
        // Nothing is written over what is there: the game keeps its progress in memory.
        opened.unusable = unusable.what();
        opened.store = OpenInMemory();
        return opened;
    }
    // The damaged connection is closed by now; move the file and its companions aside.
    const fs::path file = fs::path(dataDir) / kFileName;
    std::string aside = file.string() + ".damaged-" + TimeStamp();
    std::error_code error;
    for (int n = 2; fs::exists(aside, error); ++n)
        aside = file.string() + ".damaged-" + TimeStamp() + "." + std::to_string(n);
    fs::rename(file, aside, error);
    if (error) {
        throw PreferencesError("the preference store " + Quoted(file.string()) +
                               " is damaged and cannot be moved aside: " + error.message());
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path companion = file.string() + suffix;
        if (fs::exists(companion, error)) fs::rename(companion, aside + suffix, error);
    }
    opened.damagedKeptAs = aside;
    opened.store = Open(dataDir, checkpoints);
    return opened;
}

Preferences::Preferences(std::string filePath) : filePath(std::move(filePath)) {}

Preferences::~Preferences() {
    checkpointer.reset();  // before the game's connection, whose close checkpoints the rest
    for (sqlite3_stmt* statement : {selectValue, selectExists, upsertValue, deleteKey, deleteAll,
                                    selectRowId, renameKey, selectPrefixed}) {
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(database);
}

void Preferences::Prepare() {
    selectValue = PrepareOne("SELECT value FROM prefs WHERE key = ?1");
    selectExists = PrepareOne("SELECT 1 FROM prefs WHERE key = ?1");
    upsertValue = PrepareOne(
        "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
        "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    deleteKey = PrepareOne("DELETE FROM prefs WHERE key = ?1");
    deleteAll = PrepareOne("DELETE FROM prefs");
    selectRowId = PrepareOne("SELECT rowid FROM prefs WHERE key = ?1");
    renameKey = PrepareOne(
        "INSERT OR REPLACE INTO prefs(key, value) SELECT ?2, value FROM prefs WHERE key = ?1");
    selectPrefixed = PrepareOne("SELECT key FROM prefs WHERE substr(key, 1, length(?1)) = ?1");
}

sqlite3_stmt* Preferences::PrepareOne(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(database, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
        // A table `prefs` of another shape: some other program's file, not ours.
        const std::string message = "the file " + Quoted(filePath) +
                                    " is not a preference store: " + sqlite3_errmsg(database);
        if (sqlite3_errcode(database) == SQLITE_BUSY || sqlite3_errcode(database) == SQLITE_LOCKED)
            throw PreferencesError(message);
        throw PreferencesDamaged(message);
    }
    return statement;
}

void Preferences::Fail(std::string_view what, std::string_view key) const {
    throw PreferencesError("cannot " + std::string(what) + " " + Quoted(key) + " in " +
                           Quoted(filePath) + ": " + sqlite3_errmsg(database));
}

bool Preferences::HasKey(std::string_view key) {
    StatementUse use(selectExists);
    if (BindText(selectExists, 1, key) != SQLITE_OK) Fail("look up", key);
    const int result = sqlite3_step(selectExists);
    if (result != SQLITE_ROW && result != SQLITE_DONE) Fail("look up", key);
    return result == SQLITE_ROW;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    StatementUse use(selectValue);
    if (BindText(selectValue, 1, key) != SQLITE_OK) Fail("read", key);
    const int result = sqlite3_step(selectValue);
    if (result == SQLITE_DONE) return std::string(defaultValue);
    if (result != SQLITE_ROW) Fail("read", key);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(selectValue, 0));
    const int size = sqlite3_column_bytes(selectValue, 0);
    return text != nullptr ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    StatementUse use(upsertValue);
    if (BindText(upsertValue, 1, key) != SQLITE_OK ||
        BindText(upsertValue, 2, value) != SQLITE_OK) {
        Fail("save", key);
    }
    // Outside a transaction every statement commits on its own before step returns.
    if (sqlite3_step(upsertValue) != SQLITE_DONE) Fail("save", key);
    Committed();
}

bool Preferences::TrySetString(std::string_view key, std::string_view value,
                               std::string* error) noexcept {
    StatementUse use(upsertValue);
    int result = BindText(upsertValue, 1, key);
    if (result == SQLITE_OK) result = BindText(upsertValue, 2, value);
    if (result == SQLITE_OK) result = sqlite3_step(upsertValue);
    if (result == SQLITE_DONE) {
        try {
            Committed();
        } catch (...) {
        }
        return true;
    }
    if (error != nullptr) {
        try {
            *error = sqlite3_errmsg(database);
        } catch (...) {
        }
    }
    return false;
}

void Preferences::DeleteKey(std::string_view key) {
    StatementUse use(deleteKey);
    if (BindText(deleteKey, 1, key) != SQLITE_OK) Fail("delete", key);
    if (sqlite3_step(deleteKey) != SQLITE_DONE) Fail("delete", key);
    Committed();
}

void Preferences::DeleteAll() {
    StatementUse use(deleteAll);
    if (sqlite3_step(deleteAll) != SQLITE_DONE) {
        throw PreferencesError("cannot delete the preferences in " + Quoted(filePath) + ": " +
                               sqlite3_errmsg(database));
    }
    Committed();
}

std::int64_t Preferences::ValueSize(std::string_view key) {
    sqlite3_int64 row = 0;
    {
        StatementUse use(selectRowId);
        if (BindText(selectRowId, 1, key) != SQLITE_OK) Fail("look up", key);
        const int result = sqlite3_step(selectRowId);
        if (result == SQLITE_DONE) return -1;
        if (result != SQLITE_ROW) Fail("look up", key);
        row = sqlite3_column_int64(selectRowId, 0);
    }
    // A blob handle reads the row's header only: a text of any size is measured in place.
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(database, "main", "prefs", "value", row, 0, &blob) != SQLITE_OK) {
        sqlite3_blob_close(blob);
        Fail("measure", key);
    }
    const std::int64_t size = sqlite3_blob_bytes(blob);
    sqlite3_blob_close(blob);
    return size;
}

void Preferences::RenameKey(std::string_view from, std::string_view to) {
    // One statement, so the move commits whole: the value is under one key or the other.
    char* message = nullptr;
    if (sqlite3_exec(database, "SAVEPOINT rename", nullptr, nullptr, &message) != SQLITE_OK) {
        sqlite3_free(message);
        Fail("move", from);
    }
    bool moved = false;
    {
        StatementUse use(renameKey);
        if (BindText(renameKey, 1, from) == SQLITE_OK && BindText(renameKey, 2, to) == SQLITE_OK &&
            sqlite3_step(renameKey) == SQLITE_DONE && sqlite3_changes(database) == 1) {
            StatementUse remove(deleteKey);
            moved = BindText(deleteKey, 1, from) == SQLITE_OK && sqlite3_step(deleteKey) == SQLITE_DONE;
        }
    }
    if (!moved) {
        const std::string error =
            sqlite3_errcode(database) == SQLITE_OK ? "there is no such key" : sqlite3_errmsg(database);
        sqlite3_exec(database, "ROLLBACK TO rename; RELEASE rename", nullptr, nullptr, nullptr);
        throw PreferencesError("cannot move " + Quoted(from) + " in " + Quoted(filePath) + ": " +
                               error);
    }
    if (sqlite3_exec(database, "RELEASE rename", nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail("move", from);
    Committed();
}

std::vector<std::string> Preferences::KeysStartingWith(std::string_view prefix) {
    StatementUse use(selectPrefixed);
    if (BindText(selectPrefixed, 1, prefix) != SQLITE_OK) Fail("list", prefix);
    std::vector<std::string> keys;
    int result;
    while ((result = sqlite3_step(selectPrefixed)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(selectPrefixed, 0));
        if (text != nullptr)
            keys.emplace_back(text, static_cast<std::size_t>(sqlite3_column_bytes(selectPrefixed, 0)));
    }
    if (result != SQLITE_DONE) Fail("list", prefix);
    return keys;
}

void Preferences::SetAfterCommit(std::function<void()> listener) {
    afterCommit = std::move(listener);
}

void Preferences::KeepFileLocked() {
    // A write-ahead log's checkpoints are a second connection's (the checkpoint thread).
    if (writeAheadLog) return;
    QueryText(database, "PRAGMA locking_mode=EXCLUSIVE", filePath);
}

void Preferences::Committed() {
    if (afterCommit) afterCommit();
}

void Preferences::Install(std::unique_ptr<Preferences> store) {
    InstalledStore() = std::move(store);
}

Preferences& Preferences::Current() {
    if (!InstalledStore()) throw std::logic_error("no preference store is open");
    return *InstalledStore();
}

void Preferences::Uninstall() {
    InstalledStore().reset();
}

std::string DefaultDataDir() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && *dataHome != '\0') {
        return (std::filesystem::path(dataHome) / "hamlet").string();
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return (std::filesystem::path(home) / ".local" / "share" / "hamlet").string();
    }
    return "./hamlet-data";
}

}  // namespace engine
