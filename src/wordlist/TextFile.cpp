#include "TextFile.h"

#include "FileError.h"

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

// The file a save must replace: the name itself, or, for a symbolic link, the
// file it points to (through any chain of links), so that the link survives.
std::filesystem::path ResolveLinks(std::filesystem::path path) {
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

// Only root may give a file away; anyone else writes a file that is theirs, as
// the old one was, so a refusal here changes nothing.
void KeepOwner(int fd, const struct stat& old) {
    [[maybe_unused]] const int kept = ::fchown(fd, old.st_uid, old.st_gid);
}

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

std::string ReadWholeFile(const std::string& fileName) {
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
    return content;
}

void ReplaceFileAtomically(const std::string& fileName, std::string_view content) {
    const std::filesystem::path target = ResolveLinks(fileName);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";

    mode_t mode = 0666 & ~CurrentUmask();
    bool hadOldFile = false;
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode))
            throw EFileError::CannotCreate(fileName);
        // Opening for writing, without truncating, asks the system whether this
        // user may write the file, and changes nothing.
        TFileDescriptor probe(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
        if (!probe.IsOpen())
            throw EFileError::CannotCreate(fileName);
        mode = old.st_mode & 07777;
        hadOldFile = true;
    } else if (errno != ENOENT) {
        throw EFileError::CannotCreate(fileName);
    }

    std::string temporaryName = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    TFileDescriptor temporary(::mkostemp(temporaryName.data(), O_CLOEXEC));
    if (!temporary.IsOpen())
        throw EFileError::CannotCreate(fileName);

    bool saved = WriteAll(temporary.Get(), content) && ::fchmod(temporary.Get(), mode) == 0;
    if (saved && hadOldFile)
        KeepOwner(temporary.Get(), old);
    saved = saved && ::fsync(temporary.Get()) == 0 && temporary.Close() &&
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
