#pragma once

#include <filesystem>

#include <sys/mount.h>

// A 1 MiB tmpfs over a folder for as long as it lives: a disk that really
// fills up. Only root may mount one.
class TSmallTmpfs final {
  public:
    TSmallTmpfs() = default;
    TSmallTmpfs(const TSmallTmpfs&) = delete;
    TSmallTmpfs& operator=(const TSmallTmpfs&) = delete;
    ~TSmallTmpfs() {
        if (!mountPoint_.empty())
            ::umount2(mountPoint_.c_str(), MNT_DETACH);
    }

    bool MountOver(const std::filesystem::path& folder) {
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") != 0)
            return false;
        mountPoint_ = folder;
        return true;
    }

  private:
    std::filesystem::path mountPoint_;
};
