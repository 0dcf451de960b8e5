// Nothing breaks the game: the real binary, headless, against what a phone's storage, a
// damaged or crafted save, broken content and wild input can do. Each case ends in a game
// that plays (the player walks, harvests and sells for the right coins) with nothing lost
// or created, the original kept aside and the player told, or in a clear error.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/storage/preferences.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/touches.h"

namespace robustness_test {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::Touches;

// Starts the real game binary as a child process on a temporary data folder or content copy, and
// judges it by exit code, JSON report, standard error and what the store holds afterwards. Most
// cases put the folder into a bad state, replay a touch script of one harvest and sale, and
// compare the coins with a measure taken once from an undisturbed new game. The tests share no
// folders, only that measure. A test that opens the store itself lets go of it before the game
// starts on the same folder, and a lock holder is ended before the first assertion that could
// leave the test.
constexpr const char* kBanner = "Progress cannot be saved right now";
// The most a count may reach after loading or earning. The crafted saves rely on it: coins that
// start at the cap stay there however much wheat is sold.
constexpr int kMaxAmount = 1'000'000'000;

// The report is filled only when the run exits with 0. After a failure it stays a null value, so
// the tests check exitCode before they look into it.
struct GameRun {
    // Stays -1 when PlayWatching gets no pipe. There a child ended by a signal gives the negated
    // signal number, so SIGKILL reads as -9.
    int exitCode = -1;
    Json report;
    std::string err;
};

// An empty input leaves the option out, so nobody touches the screen: Play(data, 2) is how the
// tests get a new game's first save or look at what a start loads. With a script, frames is at
// least the script's own frame count, so that it plays to its end.
GameRun Play(const test::TempDir& data, int frames, const std::string& input = "",
             long fileSizeLimit = 0, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--headless", "--frames",   std::to_string(frames),
                                  "--report",   "--data-dir", data.str()};
    if (!input.empty()) {
        args.push_back("--input");
        args.push_back(input);
    }
    args.insert(args.end(), extra.begin(), extra.end());
    auto r = test::RunHamlet(args, fileSizeLimit);
    GameRun run{r.exitCode, Json(), r.err};
    // Parsing throws on text that is not JSON, so a failed run's output is left alone and the test
    // fails on the exit code, with the error text at hand.
    if (r.exitCode == 0) run.report = Json::parse(r.out);
    return run;
}

// Compares whole labels, so a longer text that merely contains the banner does not count. The
// report must come from a run that exited with 0, since a null report has no labels to look up.
bool BannerShown(const Json& report) {
    for (const auto& [path, text] : report["labels"].items())
        if (text == kBanner) return true;
    return false;
}

// One run: onto the first wheat field, six swings, then back down and into the market.
Touches HarvestAndSell() {
    Touches t(10);
    t.HarvestTheFirstFieldAndSell(360, 120);
    return t;
}

// The second tile of the first row: walk left, then up to its edge (price 20).
Touches WalkToTheTile() {
    Touches t(10);
    t.Walk(-1, 0, 4.0f).Walk(0, 1, 22.0f).Release();
    return t;
}

// Reads the save back from the store itself, not from the report, which tells only what the game
// had in memory. The store is closed again on return.
Json StoredSave(const test::TempDir& data) {
    auto store = engine::Preferences::Open(data.str());
    return Json::parse(store->GetString("saveKey"));
}

// Gives -1 when no record has that type, which keeps a missing record apart from a stored count of
// 0. The save names kinds by number, where coins are 4, while the report names them by text.
int StoredCount(const Json& save, int type) {
    for (const auto& item : save["ResourceInventory"])
        if (item["Type"] == type) return item["Count"];
    return -1;
}

// The wheat one harvest-and-sell run brings in a new game, as a measure for the others.
int BaselineWheatSold() {
    // A static set by a lambda, so the game is run for this once per test process and later calls
    // return the same number. It plays in a folder of its own and leaves the caller's untouched.
    static const int wheat = [] {
        test::TempDir data;
        Touches t = HarvestAndSell();
        GameRun run = Play(data, t.frame(), t.Write(data, "play.txt"));
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a lambda
        // that returns an int cannot do.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // A unit of wheat sells for two coins, so 24 coins would mean 12 wheat. The tests multiply
        // by two again to get the coins they expect.
        return test::InventoryCount(run.report, "Coin") / 2;
    }();
    return wheat;
}

// Another program holding the store's write lock (a backup tool, a second reader that
// writes): `begin` (BEGIN IMMEDIATE, or BEGIN EXCLUSIVE, which keeps readers out too in a
// rollback journal) in a child process, held until it is killed.
pid_t HoldTheStoreLocked(const test::TempDir& data, const char* begin = "BEGIN IMMEDIATE") {
    // The pipe tells the parent when the lock is really held: the child sends one byte after its
    // SQL succeeded, and the read below waits for it. Without it the game could start before the
    // lock and save normally.
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    // The child leaves only through _exit or a kill, so it never returns into the test code and
    // runs none of the exit handlers it inherited from the test process.
    if (pid == 0) {
        close(ready[0]);
        sqlite3* db = nullptr;
        const std::string file = (data.path() / "prefs.sqlite3").string();
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) _exit(3);
        // The transaction has no COMMIT, so the lock lasts as long as the child does, and the
        // holder row is never kept: killing the child drops it.
        const std::string sql =
            std::string(begin) + "; INSERT OR REPLACE INTO prefs VALUES('holder', 'x');";
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            _exit(4);
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(5);
        // pause returns when a signal handler has run, hence the loop.
        for (;;) pause();
    }
    // The parent's copy of the write end has to go. Otherwise, if the child exits early, the read
    // would wait forever instead of returning 0 and failing the expectation.
    close(ready[1]);
    char byte = 0;
    const bool locked = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    EXPECT_TRUE(locked) << "the lock holder did not start";
    return pid;
}

std::string ReadText(const std::string& file) {
    // Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits until the child has ended, so its file locks are gone when this returns and no zombie is
// left. The parameter hides the system call's name, which is why the call is written with a
// leading ::.
void Reap(pid_t pid, bool kill) {
    if (kill) ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

TEST(Robustness, AStoreLockedByAnotherProgramStillPlaysAndTellsThePlayer) {
    const int wheat = BaselineWheatSold();
    // With a measure of 0 the coin check below would pass for a game that harvested and sold
    // nothing.
    ASSERT_GT(wheat, 0);
    test::TempDir data;
    ASSERT_EQ(Play(data, 2).exitCode, 0);  // a new game's first save
    const Json before = StoredSave(data);

    // Held from before the game starts until after it ends, so no save in this run can get through
    // and the harvest lives in memory alone.
    const pid_t holder = HoldTheStoreLocked(data);
    Touches t = HarvestAndSell();
    GameRun run = Play(data, t.frame(), t.Write(data, "play.txt"));
    // Comes before the assertions, because a failing ASSERT leaves the test at once and would
    // leave the holder running.
    Reap(holder, true);

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(test::InventoryCount(run.report, "Coin"), 2 * wheat)
        << "the harvest and the sale as unlocked";
    EXPECT_EQ(test::InventoryCount(run.report, "Wheat"), 0);
    EXPECT_TRUE(BannerShown(run.report)) << run.report["labels"].dump();
    EXPECT_NE(run.err.find("Progress cannot be saved"), std::string::npos) << run.err;
    // The first and the last place of the text are the same, so with the check above it stands
    // there exactly once, although the run tries to save more than one change.
    EXPECT_EQ(run.err.find("Progress cannot be saved"), run.err.rfind("Progress cannot be saved"))
        << "told once";
    EXPECT_EQ(StoredSave(data), before) << "nothing half-written";
}

// Runs the game with its standard error read line by line as it comes (`onLine`), its
// report taken from standard output at the end.
GameRun PlayWatching(const test::TempDir& data, int frames, const std::string& input,
                     const std::function<void(const std::string&)>& onLine) {
    // The report goes to a file and not to a second pipe. The parent reads only standard error,
    // and a game filling an unread pipe would block.
    const std::string out = (data.path() / "report.json").string();
    int errPipe[2];
    if (pipe(errPipe) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(errPipe[1], 2);
        close(errPipe[0]);
        const std::string count = std::to_string(frames);
        // The argument list of execl is variadic and must end in a real null pointer, hence the
        // cast. The call returns only if the binary could not be started, and the child then ends
        // with 127, as a shell reports it.
        execl(HAMLET_BINARY, HAMLET_BINARY, "--headless", "--frames", count.c_str(), "--report",
              "--data-dir", data.str().c_str(), "--input", input.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // As long as the parent holds a write end, the read loop below would never see the end of the
    // stream, even after the game has gone.
    close(errPipe[1]);
    GameRun run;
    std::string pending;
    char buf[4096];
    for (ssize_t n; (n = read(errPipe[0], buf, sizeof buf)) > 0;) {
        // A read may stop in the middle of a line, so the rest waits here for the next one. Reads
        // of "Prog" and "ress\nA" give the line "Progress" and leave "A" pending.
        pending.append(buf, static_cast<std::size_t>(n));
        for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            run.err += line + "\n";
            // Called on the reading thread while the game is still running. A callback that takes
            // long holds up the reading, so lengthy work belongs on another thread.
            onLine(line);
        }
    }
    close(errPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    // Read only after waitpid, when the game has ended and the file is complete.
    if (run.exitCode == 0) run.report = Json::parse(ReadText(out));
    return run;
}

// A store file the game cannot use (and cannot set aside) leaves a game that plays, keeping
// its progress in memory, with the banner on the screen and the store's path in the log;
// the file itself is left as it was.
TEST(Robustness, AStoreThatCannotBeUsedStillPlaysInMemoryAndSaysWhereTheStoreIs) {
    struct Case {
        const char* name;
        // Makes the store unusable at the given path and returns the process that holds its lock,
        // or 0 when there is none to end.
        std::function<pid_t(const test::TempDir& data, const fs::path& file)> make;  // a holder
    };
    // A store of a new game, then kept by a rollback journal, as SQLite's default is.
    auto rollbackStore = [](const test::TempDir& data, const fs::path& file) {
        EXPECT_EQ(Play(data, 2).exitCode, 0);
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        // Leaving WAL mode is recorded in the database file itself, so the lock holder and the
        // game, each with a connection of its own, both find a rollback journal.
        EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    };
    const Case cases[] = {
        {"a folder",
         [](const test::TempDir&, const fs::path& file) {
             fs::create_directory(file);
             return pid_t{0};
         }},
        {"a link to nothing",
         [](const test::TempDir& data, const fs::path& file) {
             // The folder "gone" does not exist, so the store can neither be opened nor be created
             // through the link.
             fs::create_symlink(data.path() / "gone" / "prefs.sqlite3", file);
             return pid_t{0};
         }},
        {"a rollback-journal store locked for writing",
         [&](const test::TempDir& data, const fs::path& file) {
             rollbackStore(data, file);
             return HoldTheStoreLocked(data);
         }},
        {"a rollback-journal store locked outright",
         [&](const test::TempDir& data, const fs::path& file) {
             rollbackStore(data, file);
             return HoldTheStoreLocked(data, "BEGIN EXCLUSIVE");
         }},
    };
    const int wheat = BaselineWheatSold();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir data;
        const fs::path file = data.path() / "prefs.sqlite3";
        const pid_t holder = c.make(data, file);
        // symlink_status does not follow the link. The folder and the dangling link are therefore
        // not regular files, and only the two locked stores are compared byte for byte.
        const bool regular = fs::is_regular_file(fs::symlink_status(file));
        // A plain read gets through even under the exclusive lock, since SQLite's file locks on
        // Unix are advisory.
        const std::string before = regular ? ReadText(file.string()) : "";
        Touches t = HarvestAndSell();
        GameRun run = Play(data, t.frame(), t.Write(data, "play.txt"));
        if (holder > 0) Reap(holder, true);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(test::InventoryCount(run.report, "Coin"), 2 * wheat) << "the game plays";
        EXPECT_TRUE(BannerShown(run.report)) << run.report["labels"].dump();
        EXPECT_NE(run.err.find(file.string()), std::string::npos) << "says where: " << run.err;
        if (regular) {
            EXPECT_EQ(ReadText(file.string()), before) << "the file is left as it was";
        }
    }
}

TEST(Robustness, AStoreLockedForAWhileGetsTheProgressOnceItIsFree) {
    const int wheat = BaselineWheatSold();
    test::TempDir data;
    ASSERT_EQ(Play(data, 2).exitCode, 0);
    const pid_t holder = HoldTheStoreLocked(data);
    Touches t = HarvestAndSell();
    // The lock goes half a second after the game first finds it: the harvest starts under
    // it. The run goes on long enough after the sale for a retry to come.
    bool released = false;
    std::thread release;
    GameRun run = PlayWatching(
        data, t.frame() + 4000, t.Write(data, "play.txt"), [&](const std::string& line) {
            // Only the first such line starts the release. A second assignment to a thread that
            // has not been joined would end the whole test program.
            if (released || line.find("Progress cannot be saved") == std::string::npos) return;
            released = true;
            // The wait runs on its own thread so that PlayWatching goes on reading the game's
            // output meanwhile.
            release = std::thread([holder] {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                Reap(holder, true);
            });
        });
    // Joined before the assertions: destroying a thread that is still joinable ends the program,
    // and after the join the holder is surely reaped.
    if (release.joinable()) release.join();
    // If the game never reported the lock, no thread was started and the holder must be ended
    // here.
    if (!released) Reap(holder, true);

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(test::InventoryCount(run.report, "Coin"), 2 * wheat)
        << "no extra unit from a refused save";
    EXPECT_FALSE(BannerShown(run.report)) << "saved again: the banner is gone";
    EXPECT_NE(run.err.find("Progress is saved again"), std::string::npos) << run.err;
    EXPECT_EQ(StoredCount(StoredSave(data), 4), 2 * wheat) << "the state written once free";
}

TEST(Robustness, AFullDiskStopsNoPaymentAndLosesOrCreatesNoCoin) {
    test::TempDir data;
    ASSERT_EQ(Play(data, 2).exitCode, 0);
    {
        // The inner scope closes the store before the game opens it.
        auto store = engine::Preferences::Open(data.str());
        Json save = Json::parse(store->GetString("saveKey"));
        // Twice the tile's price of 20, so a payment made in full leaves 20 coins.
        for (auto& item : save["ResourceInventory"])
            if (item["Type"] == 4) item["Count"] = 40;
        store->SetString("saveKey", save.dump());
    }
    Touches walk = WalkToTheTile();
    // A few commits fit; the payment's saves all find the disk full.
    GameRun run = Play(data, walk.frame() + 60, walk.Write(data, "walk.txt"), 48 * 1024);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.report["nodes"][1]["price"], 0) << "the payment went on to the end";
    EXPECT_EQ(test::InventoryCount(run.report, "Coin"), 20);
    EXPECT_TRUE(BannerShown(run.report));
    EXPECT_NE(run.err.find("Progress cannot be saved"), std::string::npos) << run.err;

    // What the disk kept is whole: coins plus the price paid into the tile are 40.
    GameRun next = Play(data, 2);
    ASSERT_EQ(next.exitCode, 0) << next.err;
    // The later run has no size limit and shows the last save that got through, which may lie in
    // the middle of the payment. If it holds a price of 13, then 7 were paid and 33 coins must be
    // left.
    const int paid = 20 - next.report["nodes"][1]["price"].get<int>();
    EXPECT_EQ(test::InventoryCount(next.report, "Coin") + paid, 40);
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes, std::size_t at = 0) {
    // Opening for reading and writing keeps the bytes outside the written range, where writing
    // alone would empty the file. That mode fails on a missing file, so the second open creates
    // it.
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    if (!out) out.open(file, std::ios::binary | std::ios::out);
    out.seekp(static_cast<std::streamoff>(at));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A xorshift generator with a fixed start value: each run gets the same bytes, so a failure can be
// repeated. The start must not be 0, because shifts and exclusive-ors of 0 stay 0.
std::string NoiseBytes(std::size_t n) {
    std::string bytes(n, '\0');
    std::uint32_t x = 2463534242u;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    return bytes;
}

TEST(Robustness, ADamagedStoreIsKeptAsideByteForByteAndAFreshGamePlays) {
    struct Damage {
        const char* name;
        std::function<void(const fs::path& file)> apply;
    };
    const Damage damages[] = {
        {"random bytes", [](const fs::path& file) { WriteBytes(file, NoiseBytes(12288)); }},
        {"truncated",
         [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2 + 100); }},
        {"malformed pages",
         [](const fs::path& file) {
             // The first 4096 bytes stay, and the SQLite header with them, so the file still looks
             // like a database and the damage shows only in what follows. Its size does not
             // change.
             WriteBytes(file, NoiseBytes(fs::file_size(file) - 4096), 4096);
         }},
        // A sound database of another program, in its rollback journal: nothing of it may
        // change, its header included, before it is set aside.
        {"another program's database",
         [](const fs::path& file) {
             fs::remove(file);
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             sqlite3_exec(db,
                          "CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT);"
                          "INSERT INTO notes(text) VALUES('shopping'), ('the ship');",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    const int wheat = BaselineWheatSold();
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        test::TempDir data;
        {
            // A store of several pages, closed so that all of it is in the file.
            auto store = engine::Preferences::Open(data.str());
            for (int i = 0; i < 60; ++i)
                store->SetString("key " + std::to_string(i), std::string(400, 'v'));
        }
        const fs::path file = data.path() / "prefs.sqlite3";
        damage.apply(file);
        // Taken after the damage, since the damaged bytes are what has to be kept.
        const std::string bytes = ReadBytes(file);

        // The start tells the player, on the screen for a few seconds.
        GameRun start = Play(data, 60);
        ASSERT_EQ(start.exitCode, 0) << start.err;
        EXPECT_NE(start.err.find("a fresh store was started"), std::string::npos) << start.err;
        bool bannerShown = false;
        for (const auto& [path, text] : start.report["labels"].items())
            bannerShown |= text.get<std::string>().find("fresh store") != std::string::npos;
        EXPECT_TRUE(bannerShown) << start.report["labels"].dump();

        Touches t = HarvestAndSell();
        // The second start on this folder. The single kept copy expected below thus also shows
        // that the fresh store was not set aside in its turn.
        GameRun run = Play(data, t.frame(), t.Write(data, "play.txt"));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(test::InventoryCount(run.report, "Coin"), 2 * wheat) << "a new game plays";

        // The copy kept aside, without its log companions: only the file's own name is
        // looked at, since the temporary folder's random name may hold "-wal" or "-shm".
        std::vector<fs::path> kept;
        std::string listing;
        for (const auto& entry : fs::directory_iterator(data.path())) {
            const std::string name = entry.path().filename().string();
            listing += name + "\n";
            // rfind with position 0 tests for a prefix.
            if (name.rfind("prefs.sqlite3.damaged-", 0) == 0 &&
                entry.path().extension() != ".txt" && !name.ends_with("-wal") &&
                !name.ends_with("-shm"))
                kept.push_back(entry.path());
        }
        // An ASSERT, because the next line reads the first element.
        ASSERT_EQ(kept.size(), 1u) << "the data folder holds:\n" << listing << start.err;
        EXPECT_EQ(ReadBytes(kept[0]), bytes) << "kept byte for byte";
        EXPECT_EQ(StoredCount(StoredSave(data), 4), 2 * wheat) << "the fresh store keeps the game";
    }
}

TEST(Robustness, ADataFolderThatIsAFileIsAClearErrorAndExitOne) {
    test::TempDir dir;
    const fs::path notAFolder = dir.Write("file", "a regular file");
    auto r = test::RunHamlet({"--headless", "--frames", "2", "--data-dir", notAFolder.string()});
    // An unusable data folder exits with 1, while a command line that is refused exits with 2.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(notAFolder.string()), std::string::npos) << r.err;
}

TEST(Robustness, ASecondCopyOnTheSameDataFolderRefusesToStart) {
    test::TempDir data;
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        // Without a frame count, so this copy keeps running until it is killed.
        execl(HAMLET_BINARY, HAMLET_BINARY, "--headless", "--data-dir", data.str().c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // Wait for the first copy's save, so that it is surely running.
    for (int i = 0; i < 500 && !fs::exists(data.path() / "prefs.sqlite3"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The file can appear before the first save is finished, hence the extra wait. The loop above
    // gives up after 500 rounds of 10 ms, so a first copy that never starts fails the test and
    // does not hang it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto second = test::RunHamlet({"--headless", "--frames", "2", "--data-dir", data.str()});
    // SIGKILL leaves the first copy no chance to tidy up, so the last check shows that its hold on
    // the folder ends with the process.
    Reap(first, true);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.err.find("another copy of the game"), std::string::npos) << second.err;
    EXPECT_NE(second.err.find(data.str()), std::string::npos) << second.err;

    // With the first copy gone (killed, even), the folder is free again.
    EXPECT_EQ(Play(data, 2).exitCode, 0);
}

// A save of a new game, changed by `craft`, stored as the player's text.
std::string CraftSave(const test::TempDir& data, const std::function<void(Json&)>& craft) {
    EXPECT_EQ(Play(data, 2).exitCode, 0);
    auto store = engine::Preferences::Open(data.str());
    Json save = Json::parse(store->GetString("saveKey"));
    craft(save);
    // Dumped once, both stored and returned, so that the caller can compare the copy kept aside
    // with it character by character.
    const std::string text = save.dump();
    store->SetString("saveKey", text);
    return text;
}

// Returns a reference into the save, so a change to it changes the save. It throws when the kind
// is missing, so a case cannot go on with nothing crafted.
Json& Record(Json& save, int type) {
    for (auto& item : save["ResourceInventory"])
        if (item["Type"] == type) return item;
    throw std::out_of_range("no record of that kind");
}

TEST(Robustness, CraftedSavesAreRepairedWarnedAboutKeptAsideAndPlayed) {
    struct Case {
        const char* name;
        std::function<void(Json&)> craft;
        int coinsAtStart;  // after the repair
        // Null where the coin count already says enough.
        std::function<void(const Json& report)> check;
    };
    const int wheat = BaselineWheatSold();
    const Case cases[] = {
        {"a second coin record",
         [](Json& s) {
             Record(s, 4)["Count"] = 30;
             // A copy, not a reference: the first record keeps its 30, and push_back may move the
             // array's elements, which would leave a reference dangling. The repair adds both
             // records, 30 and 12, to 42.
             Json extra = Record(s, 4);
             extra["Count"] = 12;
             s["ResourceInventory"].push_back(extra);
         },
         42, nullptr},
        {"coins at the int32 limit", [](Json& s) { Record(s, 4)["Count"] = 2147483647; },
         kMaxAmount, nullptr},
        {"coins far beyond 64 bits", [](Json& s) { Record(s, 4)["Count"] = 1e30; }, kMaxAmount,
         nullptr},
        {"negative coins", [](Json& s) { Record(s, 4)["Count"] = -50; }, 0, nullptr},
        {"an inventory record of kind 9",
         [](Json& s) {
             // Copied from the coin record, so that the new record differs from a valid one only
             // in its kind and count.
             Json extra = Record(s, 4);
             extra["Type"] = 9;
             extra["Count"] = 7;
             s["ResourceInventory"].push_back(extra);
         },
         0,
         [](const Json& report) {
             for (const auto& item : report["inventory"]) EXPECT_NE(item["type"], "9");
         }},
        {"the coins after the stone",
         [](Json& s) {
             Record(s, 4)["Count"] = 3;
             Json& inventory = s["ResourceInventory"];
             // Moves the records of type 0, the stone, to the front and keeps the order of the
             // others. A load that went by position instead of type could give the 3 coins to the
             // stone, which the check rules out.
             std::stable_partition(inventory.begin(), inventory.end(),
                                   [](const Json& item) { return item["Type"] == 0; });
         },
         3, [](const Json& report) { EXPECT_EQ(test::InventoryCount(report, "Stone"), 0); }},
        {"tutorial stage 99", [](Json& s) { s["tutorialStage"] = 99; }, 0,
         [](const Json& report) { EXPECT_EQ(report["tutorialStage"], 0); }},
        {"a hired worker of kind 42", [](Json& s) { s["HiredWorkers"] = {42}; }, 0,
         [](const Json& report) { EXPECT_EQ(report["squad"].size(), 1u); }},
        {"tile prices of the wrong length",
         [](Json& s) {
             // Two prices, while the level has more than two tiles, as the check confirms.
             s["NodeInt"] = {5, 5};
         },
         0, [](const Json& report) { EXPECT_GT(report["nodes"].size(), 2u); }},
        {"a negative level and ship price",
         [](Json& s) {
             s["Level"] = -3;
             s["ShipPrice"] = -100;
         },
         0,
         [](const Json& report) {
             EXPECT_EQ(report["level"], 0);
             EXPECT_GE(report["ship"]["price"], 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir data;
        const std::string crafted = CraftSave(data, c.craft);
        Touches t = HarvestAndSell();
        GameRun run = Play(data, t.frame(), t.Write(data, "play.txt"));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("was changed on load"), std::string::npos) << run.err;
        // A repair counts as a warning, not as an error.
        EXPECT_EQ(run.report["log"]["errors"], 0) << run.err;
        // With 42 coins at the start the sale simply adds to them, but 1,000,000,000 plus any sale
        // is cut back to the cap. The sum is made in long before it is compared.
        const int expected = std::min<long>(kMaxAmount, c.coinsAtStart + 2L * wheat);
        EXPECT_EQ(test::InventoryCount(run.report, "Coin"), expected)
            << "the harvest and the sale, saturated";
        if (c.check) c.check(run.report);
        auto store = engine::Preferences::Open(data.str());
        EXPECT_EQ(store->GetString("saveKey.unreadable"), crafted) << "the original kept aside";
        // Closes the store before the next run opens the same folder.
        store.reset();

        // The repaired record was saved back: the next start has nothing to mend.
        GameRun next = Play(data, 2);
        ASSERT_EQ(next.exitCode, 0) << next.err;
        EXPECT_EQ(next.report["log"]["warnings"], 0) << next.err;
        EXPECT_EQ(test::InventoryCount(next.report, "Coin"), expected);
    }
}

// A copy of the game's content to break one file in.
class ContentCopy {
public:
    // Each object copies the whole content afresh, so the damage of one case does not carry over
    // to the next.
    ContentCopy() { fs::copy(HAMLET_CONTENT_DIR, root(), fs::copy_options::recursive); }
    fs::path root() const { return dir.path() / "content"; }
    void Write(const std::string& relative, const std::string& text) const {
        // Replaces the whole file or creates it. The temporary stream is closed at the end of the
        // statement, so the text is on disk before the game reads it.
        std::ofstream(root() / relative, std::ios::binary | std::ios::trunc) << text;
    }
    std::string Read(const std::string& relative) const { return ReadBytes(root() / relative); }

private:
    test::TempDir dir;
};

// Changes the first occurrence only. A text that is not found fails the test, since the content
// would otherwise go undamaged into the run.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(Robustness, BrokenContentIsAnErrorNamingTheFileNeverACrash) {
    struct Case {
        const char* name;
        std::function<void(const ContentCopy&)> damage;
        const char* file;  // the file the error names
        // Has to stand on the same line of the error output as the file's name.
        const char* what;
    };
    // Built as text, each level opening a list and an object that the second loop closes. With one
    // level it would read {"name": "Deep", "children": [{"name": "A"}]}.
    std::string deep = "{\"name\": \"Deep\"";
    for (int i = 0; i < 15000; ++i) deep += ", \"children\": [{\"name\": \"A\"";
    for (int i = 0; i < 15000; ++i) deep += "}]";
    deep += "}";
    const Case cases[] = {
        {"a state number outside the enumeration",
         [](const ContentCopy& c) {
             c.Write("states/Harvest.json", R"({"type": "HarvestingState", "state": 12345})");
         },
         "states/Harvest.json", "state"},
        {"a clip of length 0",
         [](const ContentCopy& c) {
             c.Write("clips/Idle.json", Replaced(c.Read("clips/Idle.json"), "1.6", "0"));
         },
         "clips/Idle.json", "length"},
        {"a clip of length -1",
         [](const ContentCopy& c) {
             c.Write("clips/Idle.json", Replaced(c.Read("clips/Idle.json"), "1.6", "-1"));
         },
         "clips/Idle.json", "length"},
        {"no build list", [](const ContentCopy& c) { fs::remove(c.root() / "scenes/build.json"); },
         "scenes/build.json", "missing"},
        {"an empty build list",
         [](const ContentCopy& c) { c.Write("scenes/build.json", R"({"scenes": []})"); },
         "scenes/build.json", "no scene"},
        {"children nested 15,000 deep",
         [&deep](const ContentCopy& c) { c.Write("templates/Deep.json", deep); },
         "templates/Deep.json", "nest deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentCopy content;
        c.damage(content);
        auto r = test::RunHamlet({"--check-content", "--content", content.root().string()});
        EXPECT_EQ(r.exitCode, 1) << r.err;
        bool named = false;
        std::size_t from = 0;
        for (std::size_t eol; (eol = r.err.find('\n', from)) != std::string::npos; from = eol + 1) {
            const std::string line = r.err.substr(from, eol - from);
            // Both on one line, so a file named in one message and a reason given in another do
            // not pass.
            named |=
                line.find(c.file) != std::string::npos && line.find(c.what) != std::string::npos;
        }
        EXPECT_TRUE(named) << r.err.substr(0, 2000);
    }

    auto missing = test::RunHamlet({"--check-content", "--content", "/nonexistent"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("/nonexistent"), std::string::npos) << missing.err;
}

TEST(Robustness, ABrokenLevelTemplateEndsTheRunWithAnError) {
    ContentCopy content;
    const std::string level = content.Read("templates/levels/Level1.json");
    // Puts a child of an unknown component type in front of the existing ones. The text stays
    // valid JSON, so the run fails on the type and not on the syntax.
    content.Write("templates/levels/Level1.json",
                  Replaced(level, "\"children\": [",
                           "\"children\": [{\"components\": [{\"type\": \"NoSuchType\"}]},"));
    test::TempDir data;
    auto r = test::RunHamlet({"--headless", "--frames", "30", "--data-dir", data.str(), "--content",
                              content.root().string()});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("Level1.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("NoSuchType"), std::string::npos) << r.err;
}

TEST(Robustness, ATouchFarOffTheScreenLeavesThePlayerOnTheLevel) {
    test::TempDir data;
    // 3e38 still fits a float, whose largest value is about 3.4e38, but the distance between 3e38
    // and -3e38 does not and becomes infinite. The finger is lifted at frame 130, well before the
    // run ends at 200.
    const std::string input = data.Write("wild.txt",
                                         "10 down 270 700\n"
                                         "11 move 3e38 700\n"
                                         "70 move 270 -3e38\n"
                                         "130 up 3e38 3e38\n")
                                  .string();
    GameRun run = Play(data, 200, input);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json& position = run.report["player"]["position"];
    ASSERT_TRUE(position.is_array()) << run.report["player"].dump();
    for (const auto& v : position) {
        // The JSON library writes infinity and NaN as null, so a position gone wrong shows up here
        // first.
        ASSERT_TRUE(v.is_number()) << position.dump();
        EXPECT_TRUE(std::isfinite(v.get<double>())) << position.dump();
        EXPECT_LT(std::abs(v.get<double>()), 100.0) << "walked, not flung: " << position.dump();
    }
    EXPECT_NE(position, Json::array({2.0, 1.0, 16.0})) << "the touches still walk the player";
}

TEST(Robustness, AFolderAsInputOrAnEmptyDataFolderNameIsRefused) {
    test::TempDir data;
    // The first list names its type because a loop over bare nested braces could not deduce one;
    // the second then follows it.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--headless", "--frames", "2", "--data-dir", data.str(),
                                   "--input", data.str()},
          {"--headless", "--frames", "2", "--data-dir", ""}}) {
        auto r = test::RunHamlet(args);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_FALSE(r.err.empty());
    }
}

}  // namespace robustness_test
