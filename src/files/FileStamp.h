#pragma once

#include <cstdint>
#include <string>

struct stat;

// What tells one version of a file from another without reading it: the file
// itself (device and inode, which a replacement by rename changes), its size,
// and the times of its last change of content and of status, to the nanosecond.
struct TFileStamp {
    bool Exists = false;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = 0;
    std::int64_t ModifiedNanoseconds = 0;
    std::int64_t ChangedNanoseconds = 0;

    static TFileStamp Of(const struct stat& info);
    // The stamp of the file the name leads to, links followed; a stamp that does
    // not exist when there is no such file or it cannot be looked at.
    static TFileStamp OfFile(const std::string& fileName);

    // The same file with the same content as far as the stamp tells: its status
    // time aside, which a rename or a new link changes too.
    bool SameContentAs(const TFileStamp& other) const {
        return Exists == other.Exists && Device == other.Device && Inode == other.Inode &&
               Size == other.Size && ModifiedNanoseconds == other.ModifiedNanoseconds;
    }

    friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};
