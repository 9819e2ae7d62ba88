/*
 * Opens the folder itself and tries a non-blocking flock on it every 5 ms until it is taken, fails
 * for another reason or the patience runs out; closing the descriptor lets the lock go.
 */
#include "FolderLock.h"

#include "Clock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TFolderLock::TFolderLock(const std::filesystem::path& folder, std::chrono::milliseconds patience)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) {
        folderUnreadable_ = errno == EACCES;
        return;
    }
    TClock& clock = TClock::Program();
    const auto giveUp = clock.Now() + patience;
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            held_ = true;
            return;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return;
        // Looked at only after a failed try, so even a patience of zero makes one attempt.
        if (clock.Now() >= giveUp) {
            busy_ = true;
            return;
        }
        clock.SleepFor(std::chrono::milliseconds(5));
    }
}

TFolderLock::~TFolderLock() {
    if (fd_ >= 0)
        ::close(fd_);
}
