#pragma once

#include <filesystem>

// An advisory lock on a folder, which every copy of the program takes before it
// looks at data.txt to change it and holds until the change is saved, so that
// two copies never save over each other. It needs no file of its own. Where the
// file system has no locks the folder is simply not locked, and the program
// works as before.
class TFolderLock final {
  public:
    // Waits up to ten seconds for another holder to let go: a save takes far
    // less, so a holder that keeps it longer is stuck.
    explicit TFolderLock(const std::filesystem::path& folder);
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;
    ~TFolderLock();

    // Whether the folder is locked: false on a file system without locks, and
    // when another holder kept it too long.
    bool Held() const { return held_; }
    // Another holder kept the lock too long.
    bool Busy() const { return busy_; }

  private:
    int fd_ = -1;
    bool held_ = false;
    bool busy_ = false;
};
