/*
 * Finds out what the machine offers by trying it: forking a child, switching a database to
 * write-ahead logging, locking one file twice, opening a sound device. The fork, log and lock
 * results sit in function-local statics, so each of those probes runs once per process, while the
 * sound device is tried on every call. CanFork and CanRunTheGame share the one fork result.
 */
#include "support/platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <SDL.h>
#include <sqlite3.h>

#include "support/temp_dir.h"

namespace test {

namespace {

struct Found {
    bool ok = false;
    std::string why;
};

Found TryFork() {
    const pid_t child = fork();
    if (child < 0) return {false, std::string("fork fails: ") + std::strerror(errno)};
    // _exit skips the exit handlers and stdio buffers inherited from the parent, which could
    // otherwise run or print twice.
    if (child == 0) _exit(0);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {false, "a forked child did not end as it should"};
    return {true, ""};
}

const Found& Forking() {
    static const Found found = TryFork();
    return found;
}

}  // namespace

bool CanFork() { return Forking().ok; }

bool CanRunTheGame(std::string* why) {
    std::string missing;
    if (!Forking().ok) {
        missing = "the game's program cannot be started: no child processes here (" +
                  Forking().why + ")";
    } else if (access(HAMLET_BINARY, X_OK) != 0) {
        missing = "the game's program cannot be started: " + std::string(HAMLET_BINARY) +
                  " is not a program this machine runs";
    }
    // On success this leaves the caller's string empty.
    if (why) *why = missing;
    return missing.empty();
}

bool HasWriteAheadLog() {
    static const bool found = [] {
        const TempDir dir;
        const std::string file = (dir.path() / "probe.sqlite3").string();
        sqlite3* database = nullptr;
        std::string mode;
        if (sqlite3_open(file.c_str(), &database) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(database, "PRAGMA journal_mode=WAL", -1, &statement,
                                   nullptr) == SQLITE_OK &&
                sqlite3_step(statement) == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(statement, 0);
                if (text) mode = reinterpret_cast<const char*>(text);
            }
            // Must come before the close, which fails with SQLITE_BUSY while a statement is open.
            sqlite3_finalize(statement);
        }
        sqlite3_close(database);
        return mode == "wal";
    }();
    return found;
}

bool HasFileLocks() {
    static const bool found = [] {
        const TempDir dir;
        const std::string file = (dir.path() / "probe.lock").string();
        const int first = open(file.c_str(), O_RDWR | O_CREAT, 0644);
        // A flock belongs to the open file description, so a second open, unlike a dup, competes
        // with the first even within one process.
        const int second = open(file.c_str(), O_RDWR);
        bool refused = false;
        // Only EWOULDBLOCK counts as a refusal; another error leaves the answer false.
        if (first >= 0 && second >= 0 && flock(first, LOCK_EX | LOCK_NB) == 0)
            refused = flock(second, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (second >= 0) close(second);
        if (first >= 0) close(first);
        return refused;
    }();
    return found;
}

bool HasSoundDevice(std::string* why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (why) *why = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = [](void*, Uint8* stream, int length) { std::memset(stream, 0, length); };
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
        if (why) *why = SDL_GetError();
    } else {
        SDL_CloseAudioDevice(device);
    }
    // Balances the SDL_InitSubSystem above whether or not a device opened.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return device != 0;
}

}  // namespace test
