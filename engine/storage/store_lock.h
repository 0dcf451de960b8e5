#pragma once
// StoreLock: one copy of the game per data folder.
//
// Held for the whole run, it is an exclusive lock on DATA_DIR/prefs.lock (flock). A second
// copy started on the same folder cannot take it and refuses to start, so two copies never
// write over each other's progress. The operating system drops the lock when the process
// ends in any way, killed included; the file itself stays and is harmless.

#include <memory>
#include <string>

#include "engine/storage/preferences.h"

namespace engine {

// Another process holds the folder's lock. The message names the folder.
class StoreLocked : public PreferencesError {
public:
    using PreferencesError::PreferencesError;
};

class StoreLock {
public:
    // Takes the lock of `dataDir`, creating the folder if missing. Throws StoreLocked when
    // another process holds it, PreferencesError when the lock file cannot be made.
    static std::unique_ptr<StoreLock> Acquire(const std::string& dataDir);

    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    explicit StoreLock(int fd) : fd(fd) {}
    int fd;
};

}  // namespace engine
