#pragma once

#include <chrono>
#include <filesystem>

// An advisory lock on a folder, which every copy of the program takes before it
// looks at data.txt to read or change it and holds until it is done, so that two
// copies never save over each other and none reads another's save half done. It
// needs no file of its own. Where the file system has no locks the folder is
// simply not locked, and the program works as before.
class TFolderLock final {
  public:
    // Waits up to the patience for another holder to let go. A save holds the
    // lock for milliseconds, so a holder that keeps it longer is stuck or very
    // slow, and the caller is better told than kept waiting.
    TFolderLock(const std::filesystem::path& folder, std::chrono::milliseconds patience);
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;
    ~TFolderLock();

    // Whether the folder is locked: false on a file system without locks, for
    // a folder this user may not read, and when another holder kept it too long.
    bool Held() const { return held_; }
    // Another holder kept the lock longer than the patience.
    bool Busy() const { return busy_; }
    // The folder may be written but not read, and so cannot be opened to be
    // locked.
    bool FolderUnreadable() const { return folderUnreadable_; }

  private:
    int fd_ = -1;
    bool held_ = false;
    bool busy_ = false;
    bool folderUnreadable_ = false;
};
