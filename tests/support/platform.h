#pragma once
// What the platform the tests run on offers, found out by trying it once: a test that needs
// something missing here skips with the reason. The desktop offers all of it; WebAssembly
// under node has no child processes, no locks between opens of a file, SQLite without its
// write-ahead log, and SDL's sound without the thread its devices mix on.

#include <string>

namespace test {

// This process can start another (fork).
bool CanFork();

// The game's program this build made (HAMLET_BINARY) runs as a child process with a command
// line: processes can be started, and the file is a program this machine runs (the web
// build's is the page's script). `why`, when given, gets what is missing.
bool CanRunTheGame(std::string* why = nullptr);

// SQLite keeps a write-ahead log for a database file (journal_mode=WAL sticks).
bool HasWriteAheadLog();

// An exclusive flock on a file keeps a second open of the same file from taking one.
bool HasFileLocks();

// SDL opens a sound device with the driver the environment names (SDL_AUDIODRIVER); `why`,
// when given, gets SDL's error when it does not.
bool HasSoundDevice(std::string* why = nullptr);

}  // namespace test
