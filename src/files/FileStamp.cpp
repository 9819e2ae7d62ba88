/*
 * Turns what stat reports into a stamp, in one place, so that a file looked at by name and one
 * already open give equal stamps for the same version.
 */
#include "FileStamp.h"

#include <sys/stat.h>

namespace {

std::int64_t Nanoseconds(const struct timespec& time) {
    // The cast comes first so that the product is 64 bits wide even where time_t is narrower: 2 s
    // and 5 ns give 2'000'000'005.
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

TFileStamp TFileStamp::Of(const struct stat& info) {
#ifdef __APPLE__
    const struct timespec& modified = info.st_mtimespec;
    const struct timespec& changed = info.st_ctimespec;
#else
    const struct timespec& modified = info.st_mtim;
    const struct timespec& changed = info.st_ctim;
#endif
    return {true,
            static_cast<std::uint64_t>(info.st_dev),
            static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size),
            Nanoseconds(modified),
            Nanoseconds(changed)};
}

TFileStamp TFileStamp::OfFile(const std::string& fileName) {
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0)
        return {};
    return Of(info);
}
