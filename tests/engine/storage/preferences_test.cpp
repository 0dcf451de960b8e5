#include "engine/storage/preferences.h"
#include "engine/storage/store_lock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/platform.h"
#include "support/temp_dir.h"

namespace engine {
namespace preferences_test {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A fresh folder for one test, removed with everything in it at the end of the test.
class TempFolder {
public:
    // The reference points into this object, so it must not be kept longer than the TempFolder.
    const std::string& path() const { return folder; }
    std::string operator/(const std::string& name) const { return (dir.path() / name).string(); }

private:
    ::test::TempDir dir;
    // Must stay below `dir`: members are initialised in declaration order, and this one reads
    // `dir`.
    std::string folder = dir.str();
};

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A negative offset replaces the whole file, creating it if needed. An offset of zero or more
// patches an existing file in place and keeps the bytes around the patch.
void WriteBytes(const std::string& path, const std::string& bytes, std::streamoff offset = -1) {
    if (offset < 0) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return;
    }
    // Opening for input as well as output keeps the old contents; output alone would truncate the
    // file before the patch.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(offset);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The seed is fixed, so each run damages files with the same bytes. The unsigned arithmetic wraps
// at 32 bits and the top 8 bits become the output: the first state is 87628868, which gives the
// byte 5.
std::string PseudoRandomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    std::uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// Runs one statement on the file with a connection of the test's own and returns the
// first column of the first row, or nothing when the statement fails.
std::optional<std::string> QueryFile(const std::string& file, const char* sql) {
    sqlite3* database = nullptr;
    std::optional<std::string> text;
    // Without the create flag a missing file is a failure, so a query can never pass against a
    // new, empty database.
    if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) == SQLITE_OK) {
            const int result = sqlite3_step(statement);
            if (result == SQLITE_ROW) {
                // The text belongs to the statement and is gone once that is finalized, so it is
                // copied into `text` first. SQL NULL is returned as an empty string.
                const auto* value = sqlite3_column_text(statement, 0);
                text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
            } else if (result == SQLITE_DONE) {
                // A statement that succeeds without a row gives "", which callers can tell from
                // the nullopt of a failed one.
                text = "";
            }
        }
        // Comes before the close, since sqlite3_close refuses while a statement is still open.
        // Finalizing a null statement does nothing.
        sqlite3_finalize(statement);
    }
    // Also runs after a failed open, because SQLite normally hands back a handle even then and it
    // has to be released.
    sqlite3_close(database);
    return text;
}

class PreferencesTest : public ::testing::Test {
protected:
    // Each call opens another store on the same folder. Used as a temporary, as in
    // Open()->GetString(...), the store closes at the end of that statement.
    std::unique_ptr<Preferences> Open() { return Preferences::Open(folder.path()); }
    std::string File() const { return folder / "prefs.sqlite3"; }

    // Belongs to the fixture, so it outlives the stores that a test body holds as local variables.
    TempFolder folder;
};

TEST_F(PreferencesTest, ReadsBackSavedValuesAndDefaultsForMissingOnes) {
    auto store = Open();
    EXPECT_FALSE(store->HasKey("saveKey"));
    // A missing key reads as an empty string unless the caller gives a default, so HasKey is what
    // tells missing from empty.
    EXPECT_EQ(store->GetString("saveKey"), "");
    EXPECT_EQ(store->GetString("saveKey", "fresh"), "fresh");

    store->SetString("saveKey", R"({"level":1})");
    EXPECT_TRUE(store->HasKey("saveKey"));
    EXPECT_EQ(store->GetString("saveKey", "fresh"), R"({"level":1})");

    // Saving under an existing key replaces the value instead of adding a second row or failing.
    store->SetString("saveKey", R"({"level":2})");
    EXPECT_EQ(store->GetString("saveKey"), R"({"level":2})");
}

TEST_F(PreferencesTest, EmptyKeyAndEmptyValueAreStoredLikeAnyOther) {
    auto store = Open();
    // A default string_view has a null data pointer. SQLite binds a null text pointer as NULL, so
    // this checks that the value is still stored as empty text.
    store->SetString("music", std::string_view());
    store->SetString(std::string_view(), "unnamed");
    EXPECT_TRUE(store->HasKey("music"));
    // The default must not win here: the key exists, and its value happens to be empty.
    EXPECT_EQ(store->GetString("music", "on"), "");
    EXPECT_EQ(store->GetString("", "none"), "unnamed");
}

TEST_F(PreferencesTest, DeleteKeyRemovesOneAndDeleteAllRemovesEvery) {
    auto store = Open();
    for (const char* key : {"saveKey", "music", "sound"}) store->SetString(key, "1");

    store->DeleteKey("music");
    // Deleting a key that was never saved is allowed and must leave the others alone.
    store->DeleteKey("never-saved");
    EXPECT_FALSE(store->HasKey("music"));
    EXPECT_TRUE(store->HasKey("saveKey"));
    EXPECT_TRUE(store->HasKey("sound"));

    store->DeleteAll();
    for (const char* key : {"saveKey", "music", "sound"}) EXPECT_FALSE(store->HasKey(key)) << key;
    // Counts rows on a separate connection, so the store cannot merely be hiding them.
    EXPECT_EQ(QueryFile(File(), "SELECT count(*) FROM prefs"), "0");

    // The table itself has to survive DeleteAll, or this save would have nowhere to go.
    store->SetString("saveKey", "again");
    EXPECT_EQ(store->GetString("saveKey"), "again");
}

// The listener is where a platform copies the file on (a browser's storage): it hears of
// every write that committed, once the value can be read back, and of nothing else.
TEST_F(PreferencesTest, TheListenerHearsOfEveryCommittedWriteOnce) {
    auto store = Open();
    std::vector<std::string> heard;
    Preferences* s = store.get();
    store->SetAfterCommit([&heard, s] { heard.push_back(s->GetString("saveKey", "-")); });

    store->SetString("saveKey", "1");
    EXPECT_TRUE(store->TrySetString("saveKey", "2"));
    store->DeleteKey("saveKey");
    store->SetString("saveKey", "3");
    store->DeleteAll();
    EXPECT_EQ(heard, (std::vector<std::string>{"1", "2", "-", "3", "-"}));

    // A write the store refuses commits nothing and is not heard of.
    heard.clear();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(store->TrySetString("saveKey", "refused"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(heard.empty());
}

// What keeping texts aside needs: a value's size unread, a move under another key, the keys
// of one prefix (with the prefix's own characters taken as they are, never as a pattern).
TEST_F(PreferencesTest, AValueIsMeasuredMovedAndFoundByItsKeysPrefix) {
    auto store = Open();
    store->SetString("saveKey", std::string(300000, 'x'));
    store->SetString("saveKey.unreadable", "old");
    store->SetString("saveKey%", "not of the prefix saveKey.");
    store->SetString("music", "1");
    EXPECT_EQ(store->ValueSize("saveKey"), 300000);
    EXPECT_EQ(store->ValueSize("music"), 1);
    EXPECT_EQ(store->ValueSize("absent"), -1);

    store->RenameKey("saveKey", "saveKey.unreadable");
    EXPECT_FALSE(store->HasKey("saveKey"));
    EXPECT_EQ(store->GetString("saveKey.unreadable"), std::string(300000, 'x'));
    EXPECT_THROW(store->RenameKey("absent", "music"), PreferencesError);
    EXPECT_EQ(store->GetString("music"), "1") << "a failed move changes nothing";

    std::vector<std::string> keys = store->KeysStartingWith("saveKey.");
    EXPECT_EQ(keys, (std::vector<std::string>{"saveKey.unreadable"}));
    EXPECT_EQ(store->KeysStartingWith("%").size(), 0u);
    EXPECT_EQ(store->KeysStartingWith("").size(), 3u);
}

TEST_F(PreferencesTest, KeysAndValuesWithSqlInThemStayData) {
    // Each text is used once as a key and once as a value, since the two reach the SQL separately.
    const std::vector<std::string> texts = {
        "it's",
        R"("quoted" and 'quoted')",
        "a;b;c;",
        "'); DROP TABLE prefs; --",
        "\"); DELETE FROM prefs; --",
        "?1 :key @value $x",
        "%s %d %n",
        "Straße, 日本語, 🏠🌾⚒️",
        "two\nlines\tand a tab",
    };
    {
        // The inner block closes this store, so the checks below read from a newly opened one.
        auto store = Open();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            store->SetString(texts[i], "value " + std::to_string(i));
            store->SetString("key " + std::to_string(i), texts[i]);
        }
    }
    auto store = Open();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(store->GetString(texts[i]), "value " + std::to_string(i));
        EXPECT_EQ(store->GetString("key " + std::to_string(i)), texts[i]);
    }
    // Two rows for each of the nine texts make 18. A text run as SQL could drop the table or
    // change this count.
    EXPECT_EQ(QueryFile(File(), "SELECT count(*) FROM prefs"), std::to_string(2 * texts.size()));
}

TEST_F(PreferencesTest, ReopeningFindsTheSavedValuesInTheDocumentedTable) {
    Open()->SetString("saveKey", R"({"coins":250})");

    EXPECT_EQ(Open()->GetString("saveKey"), R"({"coins":250})");
    EXPECT_EQ(QueryFile(File(), "SELECT value FROM prefs WHERE key = 'saveKey'"),
              R"({"coins":250})");
    // The write-ahead log where SQLite has one; the rollback journal where it was left out.
    EXPECT_EQ(QueryFile(File(), "PRAGMA journal_mode"),
              ::test::HasWriteAheadLog() ? "wal" : "delete");
}

// The database file alone, copied without its log: what the checkpoints have put into it.
std::string CheckpointedValue(const TempFolder& folder, const char* key) {
    const std::string copy = folder / "copy.sqlite3";
    std::error_code error;
    fs::copy_file(folder / "prefs.sqlite3", copy, fs::copy_options::overwrite_existing, error);
    // Log files left beside an earlier copy belong to that copy's contents, and SQLite could apply
    // them to the new one. The error code is ignored because usually there is nothing to remove.
    fs::remove(copy + "-wal", error);
    fs::remove(copy + "-shm", error);
    const std::string sql = std::string("SELECT value FROM prefs WHERE key = '") + key + "'";
    // A copy that cannot be read counts as not holding the value yet, so the caller simply tries
    // again.
    return QueryFile(copy, sql.c_str()).value_or("");
}

TEST(PreferencesCheckpoints, TheLogReachesTheDatabaseFileOnceTheyStart) {
    if (!::test::HasWriteAheadLog())
        GTEST_SKIP() << "SQLite has no write-ahead log here: every commit is in the file itself";
    using When = Preferences::Checkpoints;
    struct Case {
        const char* what;
        When when;
        bool startLater;
        bool reaches;
    };
    const Case cases[] = {
        {"started at open", When::AtOpen, false, true},
        {"started later", When::Later, true, true},
        {"not started yet", When::Later, false, false},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        auto store = Preferences::Open(folder.path(), c.when);
        store->SetString("saveKey", c.what);
        ASSERT_EQ(store->GetString("saveKey"), c.what) << "the log holds it either way";
        if (c.startLater) store->StartCheckpoints();
        // The checkpoint thread copies the log every half second.
        bool reached = false;
        for (int i = 0; i < 30 && !reached; ++i) {
            reached = CheckpointedValue(folder, "saveKey") == c.what;
            if (!reached) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(reached, c.reaches) << c.what;
    }
}

TEST_F(PreferencesTest, EverySaveIsVisibleToAnotherConnectionAtOnce) {
    auto store = Open();
    const char* sql = "SELECT value FROM prefs WHERE key = 'saveKey'";

    store->SetString("saveKey", "first");
    // The store is still open here, so the save must be committed by the time SetString returns.
    EXPECT_EQ(QueryFile(File(), sql), "first");
    store->SetString("saveKey", "second");
    EXPECT_EQ(QueryFile(File(), sql), "second");
    store->DeleteKey("saveKey");
    // The empty string means that the query ran and found no row; a failed query would give
    // nullopt and not match.
    EXPECT_EQ(QueryFile(File(), sql), "");
}

// A store that keeps its file locked (a browser tab's, which no other connection reaches)
// saves and reads as any other; where it keeps the rollback journal (the web's SQLite, under
// node) another connection is kept out until it closes, and then finds every save in the
// file. With a write-ahead log (the desktop's) nothing changes: others still read each save.
TEST_F(PreferencesTest, AStoreThatKeepsItsFileLockedKeepsOthersOutAndEverySave) {
    const char* sql = "SELECT value FROM prefs WHERE key = 'saveKey'";
    {
        auto store = Open();
        const bool rollbackJournal = QueryFile(File(), "PRAGMA journal_mode") != "wal";
        store->KeepFileLocked();
        for (const char* value : {"first", "second", "third"}) {
            store->SetString("saveKey", value);
            EXPECT_EQ(store->GetString("saveKey"), value);
            EXPECT_EQ(QueryFile(File(), sql),
                      rollbackJournal ? std::nullopt : std::optional<std::string>(value))
                << "rollback journal: " << rollbackJournal;
        }
        store->DeleteKey("saveKey");
        store->SetString("saveKey", "last");
    }
    EXPECT_EQ(QueryFile(File(), sql), "last");
    EXPECT_EQ(Open()->GetString("saveKey"), "last");
}

TEST_F(PreferencesTest, CreatesMissingFoldersOnTheWay) {
    // None of these three nested folders exists yet.
    const std::string dataDir = folder / "a/b/hamlet";
    auto store = Preferences::Open(dataDir);
    EXPECT_EQ(store->path(), (fs::path(dataDir) / "prefs.sqlite3").string());
    EXPECT_TRUE(fs::is_regular_file(store->path()));
}

TEST_F(PreferencesTest, FolderThatCannotBeMadeIsReportedByPath) {
    // A regular file blocks both paths below: as the parent of the first and as the data folder
    // itself in the second.
    WriteBytes(folder / "file", "a regular file");
    // Both fail for root too, which ignores permission bits.
    for (const std::string& dataDir : {folder / "file/sub", folder / "file"}) {
        SCOPED_TRACE(dataDir);
        try {
            // Only PreferencesError is caught, so an exception of another type escapes and fails
            // the test.
            Preferences::Open(dataDir);
            ADD_FAILURE() << "opened a store in " << dataDir;
        } catch (const PreferencesError& error) {
            EXPECT_THAT(error.what(), HasSubstr(dataDir));
        }
    }
}

// A store with enough rows to span many pages, closed so that all of it is in the file.
void FillStore(const std::string& dataDir) {
    auto store = Preferences::Open(dataDir);
    // 200 values of 500 bytes are 100,000 bytes, more than 24 pages of 4096 bytes.
    for (int i = 0; i < 200; ++i) {
        store->SetString("key " + std::to_string(i), std::string(500, 'v'));
    }
}

TEST_F(PreferencesTest, DamagedFileIsReportedByPathAndLeftAsItWas) {
    struct Damage {
        const char* description;
        // A plain function pointer is enough because the lambdas capture nothing. They get the
        // folder for filling a store and the file for overwriting it.
        void (*apply)(const std::string& dataDir, const std::string& file);
    };
    const Damage damages[] = {
        {"a line of text",
         [](const std::string&, const std::string& file) {
             WriteBytes(file, "this is not a database\n");
         }},
        {"random bytes",
         [](const std::string&, const std::string& file) {
             WriteBytes(file, PseudoRandomBytes(8192));
         }},
        {"a database whose pages after the first are overwritten",
         [](const std::string& dataDir, const std::string& file) {
             FillStore(dataDir);
             // Writes size - 4096 bytes from offset 4096, so the length stays the same and the
             // first 4096 bytes, with the SQLite header, stay intact. The file still looks like a
             // database, and the damage shows only when later pages are read.
             WriteBytes(file, PseudoRandomBytes(fs::file_size(file) - 4096), 4096);
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.description);
        TempFolder dataDir;
        const std::string file = dataDir / "prefs.sqlite3";
        damage.apply(dataDir.path(), file);
        // Taken after the damage and before the open, so a later difference can only come from the
        // open.
        const std::string before = ReadBytes(file);

        try {
            Preferences::Open(dataDir.path());
            ADD_FAILURE() << "opened a damaged store";
        } catch (const PreferencesError& error) {
            EXPECT_THAT(error.what(), HasSubstr(file));
        }
        EXPECT_EQ(ReadBytes(file), before) << "the damaged file was changed";
    }
}

TEST_F(PreferencesTest, ADamagedFileIsMovedAsideByteForByteAndAFreshStoreStarted) {
    const std::pair<const char*, std::function<void(const std::string&, const std::string&)>>
        damages[] = {
            {"random bytes",
             [](const std::string&, const std::string& file) {
                 WriteBytes(file, PseudoRandomBytes(8192));
             }},
            {"pages after the first overwritten",
             [](const std::string& dataDir, const std::string& file) {
                 FillStore(dataDir);
                 WriteBytes(file, PseudoRandomBytes(fs::file_size(file) - 4096), 4096);
             }},
        };
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        TempFolder dataDir;
        const std::string file = dataDir / "prefs.sqlite3";
        damage(dataDir.path(), file);
        const std::string before = ReadBytes(file);

        // Unlike Open, this is expected to return instead of throwing: a usable store, a
        // description of the damage and the path of the file set aside.
        OpenedPreferences opened = Preferences::OpenOrStartFresh(dataDir.path());
        ASSERT_TRUE(opened.store);
        EXPECT_THAT(opened.damage, HasSubstr(file));
        EXPECT_THAT(opened.damagedKeptAs, HasSubstr("prefs.sqlite3.damaged-"));
        // damagedKeptAs is a path that can be opened as it stands, and the old bytes must be there
        // unchanged.
        EXPECT_EQ(ReadBytes(opened.damagedKeptAs), before);
        EXPECT_FALSE(opened.store->HasKey("saveKey"));
        opened.store->SetString("saveKey", "fresh");
        EXPECT_EQ(opened.store->GetString("saveKey"), "fresh");
    }
    // A sound store is opened as it is.
    TempFolder sound;
    // This store closes at the end of the statement, before the same folder is opened again below.
    Preferences::Open(sound.path())->SetString("saveKey", "kept");
    OpenedPreferences opened = Preferences::OpenOrStartFresh(sound.path());
    // An empty damagedKeptAs tells the caller that no file was moved.
    EXPECT_TRUE(opened.damagedKeptAs.empty());
    EXPECT_EQ(opened.store->GetString("saveKey"), "kept");
}

// Runs `sql` on a new database at `file` with a connection of the test's own.
void MakeDatabase(const std::string& file, const char* sql) {
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(database, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(database);
}

// Another program's database is looked at, never written to: it is reported, its bytes as
// they were (its header included: no switch of its journal), and set aside whole.
TEST_F(PreferencesTest, AnotherProgramsDatabaseIsReportedUnchangedAndSetAsideWhole) {
    const std::pair<const char*, const char*> foreign[] = {
        {"other tables", "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('mine');"},
        {"another application id",
         "PRAGMA application_id = 1234; CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT "
         "NOT NULL);"},
        {"prefs beside other tables",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL); CREATE TABLE t(x);"},
    };
    for (const auto& [name, sql] : foreign) {
        SCOPED_TRACE(name);
        TempFolder dataDir;
        const std::string file = dataDir / "prefs.sqlite3";
        MakeDatabase(file, sql);
        const std::string before = ReadBytes(file);
        EXPECT_THROW(Preferences::Open(dataDir.path()), PreferencesDamaged);
        EXPECT_EQ(ReadBytes(file), before) << "looked at, not written to";
        OpenedPreferences opened = Preferences::OpenOrStartFresh(dataDir.path());
        EXPECT_THAT(opened.damage, HasSubstr("not a preference store"));
        EXPECT_EQ(ReadBytes(opened.damagedKeptAs), before);
        opened.store->SetString("saveKey", "fresh");
        EXPECT_EQ(opened.store->GetString("saveKey"), "fresh");
    }
    // A store of ours says so in its header; an older one without the mark is still ours.
    Open()->SetString("saveKey", "kept");
    EXPECT_EQ(QueryFile(File(), "PRAGMA application_id"), std::to_string(0x686d6c74));
    ASSERT_EQ(QueryFile(File(), "PRAGMA application_id = 0"), "");
    EXPECT_EQ(Open()->GetString("saveKey"), "kept");
}

// A store that cannot be used now (and cannot be set aside) leaves the game a store in
// memory: it works like any other, nothing is written where the file is, and the reason
// names the file.
TEST_F(PreferencesTest, AStoreThatCannotBeUsedGivesAStoreInMemoryAndLeavesThePathAlone) {
    const std::pair<const char*, std::function<void(const std::string& file)>> cases[] = {
        {"a folder", [](const std::string& file) { fs::create_directory(file); }},
        {"a link to nothing",
         [](const std::string& file) { fs::create_symlink(file + ".gone/nowhere", file); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        TempFolder dataDir;
        const std::string file = dataDir / "prefs.sqlite3";
        make(file);
        EXPECT_THROW(Preferences::Open(dataDir.path()), PreferencesUnusable);
        OpenedPreferences opened = Preferences::OpenOrStartFresh(dataDir.path());
        ASSERT_TRUE(opened.store);
        EXPECT_TRUE(opened.store->inMemory());
        EXPECT_THAT(opened.unusable, HasSubstr(file));
        EXPECT_TRUE(opened.damagedKeptAs.empty());
        opened.store->SetString("saveKey", "in memory");
        EXPECT_EQ(opened.store->GetString("saveKey"), "in memory");
        EXPECT_FALSE(fs::exists(file + ".gone")) << "nothing made through the link";
    }
}

TEST_F(PreferencesTest, ASecondLockOnOneDataFolderIsRefusedUntilTheFirstGoes) {
    if (!::test::HasFileLocks()) GTEST_SKIP() << "flock keeps nothing out here";
    auto first = StoreLock::Acquire(folder.path());
    try {
        StoreLock::Acquire(folder.path());
        ADD_FAILURE() << "two locks on one folder";
    } catch (const StoreLocked& locked) {
        EXPECT_THAT(locked.what(), HasSubstr(folder.path()));
    }
    first.reset();
    EXPECT_NO_THROW(StoreLock::Acquire(folder.path()));
}

TEST_F(PreferencesTest, TableOfAnotherShapeIsReported) {
    {
        sqlite3* database = nullptr;
        ASSERT_EQ(sqlite3_open(File().c_str(), &database), SQLITE_OK);
        // The table has the expected name but columns `name` and `data` in place of `key` and
        // `value`.
        ASSERT_EQ(sqlite3_exec(database, "CREATE TABLE prefs(name TEXT, data BLOB)", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(database);
    }
    // The mismatch must surface on opening, not at the first read or save.
    EXPECT_THROW(Open(), PreferencesError);
}

// In a child process, so that the file size limit stays there: a save that cannot be
// written (the limit stands in for a full disk) throws and leaves the previous value.
// Returns the child's exit code: 0 when all went as expected.
int SaveBeyondTheFileSizeLimit(const std::string& dataDir) {
    try {
        auto store = Preferences::Open(dataDir);
        // Saved before the limit is set, so there is an earlier value for the failed saves to
        // preserve.
        store->SetString("saveKey", "small");
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error that SQLite can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is 256 KiB and the values below are 1 MiB, four times as much, so they cannot
        // fit. Exit code 10 means that the limit could not be set.
        const rlimit limit{256 * 1024, 256 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        try {
            store->SetString("saveKey", std::string(1024 * 1024, 'x'));
            return 1;
        } catch (const PreferencesError& error) {
            if (std::string(error.what()).find(store->path()) == std::string::npos) return 2;
        }
        // Reading from the same store shows that it is still usable after the failed save.
        if (store->GetString("saveKey") != "small") return 3;
        // The game's form says so instead of throwing.
        std::string why;
        // Exit code 5 means that the save claimed to succeed, and 6 that it gave no reason or lost
        // the old value.
        if (store->TrySetString("saveKey", std::string(1024 * 1024, 'y'), &why)) return 5;
        if (why.empty() || store->GetString("saveKey") != "small") return 6;
        return 0;
    } catch (...) {
        return 4;
    }
}

TEST_F(PreferencesTest, SaveThatCannotBeWrittenThrowsAndKeepsThePreviousValue) {
    // The file size limit is set in a child, so that this process keeps writing.
    if (!::test::CanFork()) GTEST_SKIP() << "no child processes here (fork fails)";
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) _exit(SaveBeyondTheFileSizeLimit(folder.path()));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // 1: no error, 2: the message lacks the path, 3: the old value is gone, 4: other error.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Open()->GetString("saveKey"), "small");
}

// The child's side of the kill test: saves 1, 2, 3, ... after the last stored counter and
// reports each one on `reportFd` once SetString has returned. Runs until killed.
[[noreturn]] void CountUntilKilled(const std::string& dataDir, int reportFd) {
    try {
        auto store = Preferences::Open(dataDir);
        // The default "0" applies in the first round only; later rounds continue from the stored
        // number.
        long counter = std::stol(store->GetString("counter", "0"));
        while (true) {
            ++counter;
            store->SetString("counter", std::to_string(counter));
            // A write this small goes into a pipe whole or not at all, so the reader never sees
            // half a number.
            if (write(reportFd, &counter, sizeof counter) != sizeof counter) _exit(3);
        }
    } catch (...) {
        // An exception must not escape into the copy of the test runner that the fork made.
        _exit(2);
    }
}

TEST_F(PreferencesTest, KillingTheProcessKeepsEveryCommittedSave) {
    if (!::test::CanFork()) GTEST_SKIP() << "no child process here to kill (fork fails)";
    constexpr long kSavesPerRound = 200;
    long stored = 0;
    // Each round resumes from what the last kill left, so recovery is also written over.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(report[0]);
            CountUntilKilled(folder.path(), report[1]);
        }
        close(report[1]);

        long committed = stored;
        long value = 0;
        while (committed < stored + kSavesPerRound &&
               read(report[0], &value, sizeof value) == sizeof value) {
            committed = value;
        }
        kill(child, SIGKILL);
        // What the child reported between the last read and the kill.
        while (read(report[0], &value, sizeof value) == sizeof value) committed = value;
        close(report[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended on its own, exit code " << WEXITSTATUS(status);
        ASSERT_GE(committed, stored + kSavesPerRound);

        EXPECT_EQ(QueryFile(File(), "PRAGMA integrity_check"), "ok");
        const std::string text = Open()->GetString("counter");
        ASSERT_FALSE(text.empty());
        ASSERT_TRUE(std::all_of(text.begin(), text.end(), [](char c) {
            return c >= '0' && c <= '9';
        })) << text;
        stored = std::stol(text);
        // The kill may land between a commit and its report, never before a reported commit.
        EXPECT_GE(stored, committed);
        EXPECT_LE(stored, committed + 1);
    }
}

TEST(PreferencesCurrent, IsTheInstalledStoreUntilUninstalled) {
    TempFolder first;
    TempFolder second;
    // The installed store is shared by the whole process, so anything left by an earlier test is
    // cleared first.
    Preferences::Uninstall();
    try {
        Preferences::Current();
        ADD_FAILURE() << "a store was current before any was installed";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "no preference store is open");
    }

    auto store = Preferences::Open(first.path());
    // Install takes ownership and leaves `store` empty, so the address is noted beforehand to
    // compare with Current().
    Preferences* installed = store.get();
    Preferences::Install(std::move(store));
    EXPECT_EQ(&Preferences::Current(), installed);
    Preferences::Current().SetString("saveKey", "from the game");

    // Installing over an existing store replaces it, and references from Current() to the old one
    // must no longer be used.
    Preferences::Install(Preferences::Open(second.path()));
    EXPECT_EQ(Preferences::Current().path(), second / "prefs.sqlite3");
    EXPECT_FALSE(Preferences::Current().HasKey("saveKey"));

    Preferences::Uninstall();
    EXPECT_THROW(Preferences::Current(), std::logic_error);
    // What was saved through Current() went to the first folder and outlasts both the replacement
    // and the uninstall.
    EXPECT_EQ(Preferences::Open(first.path())->GetString("saveKey"), "from the game");
}

// Sets or unsets an environment variable for the life of the object.
class ScopedVariable {
public:
    // A null value unsets the variable, which is different from setting it to "". Only the name's
    // pointer is kept, so it must outlive the object; string literals do.
    ScopedVariable(const char* name, const char* value) : name(name) {
        // Copied into a string because a later setenv may invalidate the pointer from getenv.
        if (const char* old = std::getenv(name)) previous = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (previous) {
            setenv(name, previous->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name;
    // Empty when the variable was not set before, in which case the destructor unsets it again.
    std::optional<std::string> previous;
};

TEST(PreferencesDefaultDataDir, FollowsTheEnvironment) {
    struct Case {
        const char* dataHome;
        const char* home;
        const char* expected;
    };
    // An empty variable counts as unset. XDG_DATA_HOME comes first, then HOME with .local/share
    // added, and without either the result is a folder relative to the working directory.
    const Case cases[] = {
        {"/data/xdg", "/home/player", "/data/xdg/hamlet"},
        {nullptr, "/home/player", "/home/player/.local/share/hamlet"},
        {"", "/home/player", "/home/player/.local/share/hamlet"},
        {nullptr, nullptr, "./hamlet-data"},
        {"", "", "./hamlet-data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Both objects are destroyed at the end of each pass, so no case sees the variables of the
        // one before.
        ScopedVariable dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(DefaultDataDir(), c.expected);
    }
}

}  // namespace preferences_test
}  // namespace engine
