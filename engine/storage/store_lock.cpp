/*
 * Takes an exclusive flock on prefs.lock in the data folder and returns an object that owns the
 * open descriptor. The folder is made first, then the file is opened, then locked. The lock lasts
 * until the destructor closes the descriptor.
 */
#include "engine/storage/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {

std::unique_ptr<StoreLock> StoreLock::Acquire(const std::string& dataDir) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(dataDir, error);
    if (error) {
        throw PreferencesError("cannot create the data folder '" + dataDir +
                               "': " + error.message());
    }
    if (!fs::is_directory(dataDir, error))
        throw PreferencesError("the data folder '" + dataDir + "' is not a folder");
    const std::string path = (fs::path(dataDir) / "prefs.lock").string();
    // O_CLOEXEC keeps the descriptor out of programs started with exec, where an inherited copy
    // would keep the lock held.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw PreferencesError("cannot create the lock file '" + path +
                               "': " + std::strerror(errno));
    }
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may overwrite errno.
        const int reason = errno;
        ::close(fd);
        if (reason == EWOULDBLOCK) {
            throw StoreLocked("another copy of the game is running on the data folder '" + dataDir +
                              "'; close it first");
        }
        throw PreferencesError("cannot lock '" + path + "': " + std::strerror(reason));
    }
    return std::unique_ptr<StoreLock>(new StoreLock(fd));
}

StoreLock::~StoreLock() {
    ::close(fd);
}

}  // namespace engine
