#include "TextFile.h"

#include "FileError.h"

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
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
bool MayWrite(const std::filesystem::path& file, const struct stat& info) {
    return (info.st_mode & 0222) != 0 && ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
}

// A save writes to ".<name>.XXXXXX" beside the file; mkostemp turns the Xs into
// letters and digits.
constexpr std::string_view kRandomPart = "XXXXXX";

std::string TemporaryPrefix(const std::filesystem::path& target) {
    return "." + target.filename().string() + ".";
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
std::filesystem::path FileBehindLinks(std::filesystem::path path) {
    std::error_code error;
    for (int depth = 0; depth < 40; ++depth) {
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)))
            return path;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error)
            return path;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

TFileContent ReadFileWithStamp(const std::string& fileName) {
    // O_NONBLOCK keeps a FIFO from hanging the open; it is refused below.
    TFileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!file.IsOpen() || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw EFileError::CannotOpen(fileName);

    std::string content;
    const auto expected = static_cast<std::size_t>(info.st_size);
    // Room reserved but never written costs no memory until it is used.
    content.reserve(expected + expected / 8);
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
    // The stamp is taken from the open file, after reading: it belongs to the
    // version read even when the name has meanwhile been given to another file.
    ::fstat(file.Get(), &info);
    return {std::move(content), TFileStamp::Of(info)};
}

std::string ReadWholeFile(const std::string& fileName) {
    return ReadFileWithStamp(fileName).Bytes;
}

void ReplaceFileAtomically(const std::string& fileName, std::string_view content) {
    const std::filesystem::path target = FileBehindLinks(fileName);
    const std::filesystem::path folder = FolderOf(target);

    mode_t mode = 0666 & ~CurrentUmask();
    bool hadOldFile = false;
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode) || !MayWrite(target, old))
            throw EFileError::CannotCreate(fileName);
        mode = old.st_mode & 07777;
        hadOldFile = true;
    } else if (errno != ENOENT) {
        throw EFileError::CannotCreate(fileName);
    }

    std::string temporaryName =
        (folder / (TemporaryPrefix(target) + std::string(kRandomPart))).string();
    TFileDescriptor temporary(::mkostemp(temporaryName.data(), O_CLOEXEC));
    if (!temporary.IsOpen())
        throw EFileError::CannotCreate(fileName);

    // The group goes first: a change of owner or group may clear the set-group bit.
    if (hadOldFile)
        KeepOwnerAndGroup(temporary.Get(), old);
    const bool saved = WriteAll(temporary.Get(), content) && ::fchmod(temporary.Get(), mode) == 0 &&
                       ::fsync(temporary.Get()) == 0 && temporary.Close() &&
            ::rename(temporaryName.c_str(), target.c_str()) == 0;
    if (!saved) {
        ::unlink(temporaryName.c_str());
        throw EFileError::CannotCreate(fileName);
    }

    // The rename itself reaches the disk only with the folder.
    TFileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.IsOpen())
        ::fsync(directory.Get());
}

void RemoveStrayTemporaryFiles(const std::string& fileName) {
    const std::filesystem::path target = FileBehindLinks(fileName);
    const std::filesystem::path folder = FolderOf(target);
    const std::string prefix = TemporaryPrefix(target);
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (IsTemporaryName(entry->path().filename().string(), prefix) &&
            entry->is_regular_file(error))
            std::filesystem::remove(entry->path(), error);
    }
}

std::filesystem::path SaveFolderOf(const std::string& fileName) {
    return FolderOf(FileBehindLinks(fileName));
}
