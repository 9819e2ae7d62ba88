#include "TextFile.h"

#include "FileError.h"
#include "speed/LargePages.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class TFileDescriptor final {
  public:
    explicit TFileDescriptor(int fd) : fd_(fd) {}
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    ~TFileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // Closing reports the last write errors of some file systems, so a save
    // must look at its result.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

bool WriteAll(int fd, const std::vector<std::string_view>& parts) {
    for (std::string_view bytes : parts) {
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }
    return true;
}

std::size_t SizeOf(const std::vector<std::string_view>& parts) {
    std::size_t size = 0;
    for (const std::string_view part : parts)
        size += part.size();
    return size;
}

// Makes the file at `to` a byte for byte copy of the one at `from`, from the
// start, without holding the bytes in memory.
bool CopyContent(int from, int to) {
    struct stat info {};
    if (::fstat(from, &info) != 0 || ::lseek(to, 0, SEEK_SET) != 0)
        return false;
    off_t offset = 0;
    while (offset < info.st_size) {
        const ssize_t sent =
            ::sendfile(to, from, &offset, static_cast<std::size_t>(info.st_size - offset));
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
    }
    return ::ftruncate(to, info.st_size) == 0;
}

TFileStamp StampOf(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? TFileStamp::Of(info) : TFileStamp{};
}

// Only root may give a file away. Anyone else may still give it the old file's
// group when they belong to it, so that a list shared in a group stays shared.
void KeepOwnerAndGroup(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        [[maybe_unused]] const int groupKept = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
}

// Writing is asked of the system without opening the file for writing, which
// tools that watch the file would take for a change. A file without any write
// permission is read-only for root too.
bool MayWrite(const fs::path& file, const struct stat& info) {
    return (info.st_mode & 0222) != 0 && ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
}

// A save writes to ".<name>.quelvana-XXXXXX" beside the file; mkostemp turns the
// Xs into letters and digits. Other tools use ".<name>.XXXXXX" (rsync) and the
// like; the program's own word keeps their files apart from its own.
constexpr std::string_view kRandomPart = "XXXXXX";
constexpr std::string_view kOwnMark = ".quelvana-";
// The whole copy of the old content that a rewrite in place keeps beside the file.
constexpr std::string_view kCopyMark = "copy";

std::string OwnPrefix(const fs::path& target) {
    return "." + target.filename().string() + std::string(kOwnMark);
}

fs::path CopyPathOf(const fs::path& target) {
    return target.parent_path() / (OwnPrefix(target) + std::string(kCopyMark));
}

bool IsTemporaryName(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + kRandomPart.size() || !name.starts_with(prefix))
        return false;
    for (const char c : name.substr(prefix.size()))
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// The file a save must replace: the name itself, or, for a symbolic link, the
// file it points to (through any chain of links), so that the link survives.
fs::path FileBehindLinks(fs::path path) {
    std::error_code error;
    for (int depth = 0; depth < 40; ++depth) {
        if (!fs::is_symlink(fs::symlink_status(path, error)))
            return path;
        const fs::path target = fs::read_symlink(path, error);
        if (error)
            return path;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

fs::path FolderOf(const fs::path& file) {
    return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// A rename reaches the disk only with its folder.
void SyncFolder(const fs::path& folder) {
    TFileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.IsOpen())
        ::fsync(directory.Get());
}

TFileStamp StampAt(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? TFileStamp::Of(info) : TFileStamp{};
}

// A temporary file of the program's own beside the target, removed again unless
// it was given away.
class TTemporaryFile final {
  public:
    TTemporaryFile(const fs::path& folder, const fs::path& target, const std::string& fileName)
        : path_((folder / (OwnPrefix(target) + std::string(kRandomPart))).string()),
          file_(::mkostemp(path_.data(), O_CLOEXEC)) {
        if (!file_.IsOpen())
            throw EFileError::CannotCreate(fileName);
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    ~TTemporaryFile() {
        if (!givenAway_)
            ::unlink(path_.c_str());
    }

    int Fd() const { return file_.Get(); }
    bool Close() { return file_.Close(); }
    const std::string& Path() const { return path_; }
    // What lies under the path now is no longer this program's to remove.
    void GiveAway() { givenAway_ = true; }

  private:
    std::string path_;
    TFileDescriptor file_;
    bool givenAway_ = false;
};

enum class TSwap { Done, NameTaken, Unsupported, Failed };

// Puts the file at `from` under the name `to` in one step: with `exchange`, the
// file that was there moves to `from`; without, the name must be free.
TSwap Swap(const std::string& from, const fs::path& to, bool exchange) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
                    exchange ? RENAME_EXCHANGE : RENAME_NOREPLACE) == 0)
        return TSwap::Done;
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
        return TSwap::Unsupported;
    return errno == EEXIST || errno == ENOENT ? TSwap::NameTaken : TSwap::Failed;
}

// Puts the written temporary file in the place of the expected version.
bool PutTemporaryInPlace(TTemporaryFile& temporary, const fs::path& target,
                         const std::optional<TFileStamp>& expected, const TFileSteps& steps,
                         const std::string& fileName) {
    const auto plainRename = [&] {
        // Where the file system cannot show what was replaced, the name is
        // looked at just before: a narrower window, not a closed one.
        if (expected && !StampAt(target).SameContentAs(*expected))
            return false;
        if (::rename(temporary.Path().c_str(), target.c_str()) != 0)
            throw EFileError::CannotCreate(fileName);
        return true;
    };
    if (!expected)
        return plainRename();
    // A change that landed while the new version was written is seen here,
    // before the new version is shown under the name even for a moment.
    if (!StampAt(target).SameContentAs(*expected))
        return false;
    const TSwap swapped = Swap(temporary.Path(), target, expected->Exists);
    if (swapped == TSwap::NameTaken)
        return false;
    if (swapped == TSwap::Unsupported)
        return plainRename();
    if (swapped == TSwap::Failed)
        throw EFileError::CannotCreate(fileName);
    if (steps)
        steps(TFileStep::Published);
    if (!expected->Exists || StampAt(temporary.Path()).SameContentAs(*expected))
        return true;
    // Another program changed the file after it was read: its version goes back
    // under the name, whole, and ours is removed.
    const TFileStamp ours = StampOf(temporary.Fd());
    if (Swap(temporary.Path(), target, true) != TSwap::Done)
        throw EFileError::CannotCreate(fileName);
    // Should yet another program have put its version in place in between, that
    // version is kept beside, under a name that is not taken for a stray.
    if (StampAt(temporary.Path()).Inode != ours.Inode &&
        ::rename(temporary.Path().c_str(), (temporary.Path() + "-kept").c_str()) == 0)
        temporary.GiveAway();
    return false;
}

// Rewrites a file with more than one name in place, keeping a whole copy of its
// old content beside it until the new content is on disk.
TFileStamp RewriteInPlace(const fs::path& target, const fs::path& folder,
                          const std::vector<std::string_view>& content,
                          const std::string& fileName) {
    TFileDescriptor file(::open(target.c_str(), O_RDWR | O_CLOEXEC));
    if (!file.IsOpen())
        throw EFileError::CannotCreate(fileName);
    // The copy takes its name only once it is whole and on disk.
    const fs::path copy = CopyPathOf(target);
    {
        TTemporaryFile copying(folder, target, fileName);
        if (!CopyContent(file.Get(), copying.Fd()) || ::fsync(copying.Fd()) != 0 ||
            !copying.Close() || ::rename(copying.Path().c_str(), copy.c_str()) != 0)
            throw EFileError::CannotCreate(fileName);
        copying.GiveAway();
        SyncFolder(folder);
    }
    const bool written = ::lseek(file.Get(), 0, SEEK_SET) == 0 && WriteAll(file.Get(), content) &&
                         ::ftruncate(file.Get(), static_cast<off_t>(SizeOf(content))) == 0 &&
                         ::fsync(file.Get()) == 0;
    if (!written) {
        // Shrinking back to the old size needs no new room on a full disk.
        TFileDescriptor old(::open(copy.c_str(), O_RDONLY | O_CLOEXEC));
        if (old.IsOpen() && CopyContent(old.Get(), file.Get()) && ::fsync(file.Get()) == 0)
            ::unlink(copy.c_str());
        throw EFileError::CannotCreate(fileName);
    }
    const TFileStamp stamp = StampOf(file.Get());
    if (!file.Close())
        throw EFileError::CannotCreate(fileName);
    ::unlink(copy.c_str());
    SyncFolder(folder);
    return stamp;
}

} // namespace

TFileContent ReadFileWithStamp(const std::string& fileName, const TFileSteps& steps) {
    // O_NONBLOCK keeps a FIFO from hanging the open; it is refused below.
    TFileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!file.IsOpen() || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw EFileError::CannotOpen(fileName);
    const TFileStamp before = TFileStamp::Of(info);

    std::string content;
    const auto expected = static_cast<std::size_t>(info.st_size);
    // Room reserved but never written costs no memory until it is used.
    content.reserve(expected + expected / 8);
    AdviseLargePages(content.data(), content.capacity());
    content.resize(expected);
    std::size_t filled = 0;
    for (;;) {
        if (filled == content.size())
            content.resize(content.size() + 65536);
        const ssize_t got = ::read(file.Get(), content.data() + filled, content.size() - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw EFileError::CannotOpen(fileName);
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    content.resize(filled);
    if (steps)
        steps(TFileStep::Read);
    // Both stamps come from the open file: they belong to the version read even
    // when the name has meanwhile been given to another file.
    const TFileStamp after = StampOf(file.Get());
    return {std::move(content), after, !(after == before)};
}

std::string ReadWholeFile(const std::string& fileName) {
    return ReadFileWithStamp(fileName).Bytes;
}

TPutInPlace PutInPlace(const std::string& fileName, const std::vector<std::string_view>& content,
                       const std::optional<TFileStamp>& expected, const TFileSteps& steps) {
    const fs::path target = FileBehindLinks(fileName);
    const fs::path folder = FolderOf(target);

    mode_t mode = 0666 & ~CurrentUmask();
    struct stat old {};
    const bool hadOldFile = ::stat(target.c_str(), &old) == 0;
    if (hadOldFile) {
        if (!S_ISREG(old.st_mode) || !MayWrite(target, old))
            throw EFileError::CannotCreate(fileName);
        mode = old.st_mode & 07777;
    } else if (errno != ENOENT) {
        throw EFileError::CannotCreate(fileName);
    }
    const TFileStamp current = hadOldFile ? TFileStamp::Of(old) : TFileStamp{};
    if (expected && !current.SameContentAs(*expected))
        return {};
    if (hadOldFile && old.st_nlink > 1) {
        // A folder that may not be written takes no copy either.
        if (::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0)
            throw EFileError::CannotCreate(fileName);
        return {true, RewriteInPlace(target, folder, content, fileName)};
    }

    TTemporaryFile temporary(folder, target, fileName);
    // The group goes first: a change of owner or group may clear the set-group bit.
    if (hadOldFile)
        KeepOwnerAndGroup(temporary.Fd(), old);
    if (!WriteAll(temporary.Fd(), content) || ::fchmod(temporary.Fd(), mode) != 0 ||
        ::fsync(temporary.Fd()) != 0)
        throw EFileError::CannotCreate(fileName);
    if (steps)
        steps(TFileStep::Written);
    const TFileStamp written = StampOf(temporary.Fd());
    if (!PutTemporaryInPlace(temporary, target, expected, steps, fileName))
        return {};
    SyncFolder(folder);
    // Taken again because putting the file in place changes its status time;
    // but where another program has meanwhile written into it, the stamp is
    // that of what this program wrote, so that the next look reads the file.
    const TFileStamp inPlace = StampOf(temporary.Fd());
    if (!temporary.Close())
        throw EFileError::CannotCreate(fileName);
    // The old version, where it came out under the temporary name, goes with it.
    return {true, inPlace.SameContentAs(written) ? inPlace : written};
}

void ReplaceFileAtomically(const std::string& fileName,
                           const std::vector<std::string_view>& content) {
    PutInPlace(fileName, content, std::nullopt);
}

void RemoveStrayTemporaryFiles(const std::string& fileName) {
    const fs::path target = FileBehindLinks(fileName);
    const fs::path folder = FolderOf(target);
    const std::string prefix = OwnPrefix(target);
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (IsTemporaryName(entry->path().filename().string(), prefix) &&
            entry->is_regular_file(error))
            fs::remove(entry->path(), error);
    }
}

void RecoverInterruptedRewrite(const std::string& fileName) {
    const fs::path target = FileBehindLinks(fileName);
    const fs::path copy = CopyPathOf(target);
    struct stat copyInfo {};
    struct stat targetInfo {};
    if (::stat(copy.c_str(), &copyInfo) != 0 || ::stat(target.c_str(), &targetInfo) != 0)
        return;
    // A rewrite takes moments after its copy is made; a file written long after
    // holds someone's later work, which the copy must not undo.
    constexpr std::int64_t kRewriteNanoseconds = 60'000'000'000;
    if (TFileStamp::Of(targetInfo).ModifiedNanoseconds >
        TFileStamp::Of(copyInfo).ModifiedNanoseconds + kRewriteNanoseconds)
        return;
    TFileDescriptor old(::open(copy.c_str(), O_RDONLY | O_CLOEXEC));
    TFileDescriptor file(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
    if (old.IsOpen() && file.IsOpen() && CopyContent(old.Get(), file.Get()) &&
        ::fsync(file.Get()) == 0 && file.Close())
        ::unlink(copy.c_str());
}

std::filesystem::path SaveTargetOf(const std::string& fileName) {
    return FileBehindLinks(fileName);
}

std::filesystem::path SaveFolderOf(const std::string& fileName) {
    return FolderOf(FileBehindLinks(fileName));
}
