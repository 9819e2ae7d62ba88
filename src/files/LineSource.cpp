/*
 * Reads a regular file in chunks of at most 1 MiB and cuts lines out of them. TFileLines::Next
 * first has FillPastLineBreak append chunks to pending_ until a line's end lies behind position_
 * or the file runs out, then gives a view into pending_ and moves position_ past the break. A
 * later refill drops the used bytes, so a line lasts only until the next call.
 */
#include "LineSource.h"

#include "FileError.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kChunkBytes = 1 << 20;

} // namespace

TFileChunks::TFileChunks(const std::string& fileName)
    : fileName_(fileName), fd_(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        // A constructor that throws runs no destructor, so the descriptor is closed here.
        if (fd_ >= 0)
            ::close(fd_);
        throw EFileError::CannotOpen(fileName);
    }
}

TFileChunks::~TFileChunks() {
    ::close(fd_);
}

bool TFileChunks::Next(std::string_view& chunk) {
    buffer_.resize(kChunkBytes);
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw EFileError::CannotOpen(fileName_);
        chunk = std::string_view(buffer_).substr(0, static_cast<std::size_t>(got));
        return got > 0;
    }
}

TFileStamp TFileChunks::Stamp() const {
    struct stat info {};
    return ::fstat(fd_, &info) == 0 ? TFileStamp::Of(info) : TFileStamp{};
}

void TFileLines::FillPastLineBreak() {
    for (;;) {
        const std::size_t lineEnd =
            pending_.find_first_of(std::string_view("\r\n\0", 3), position_);
        // A CR at the very end of what is read may yet be followed by its LF.
        if (lineEnd != std::string::npos && lineEnd + 1 < pending_.size())
            return;
        // An LF or NUL is complete even as the last byte. A CR there needs another chunk, or a CR
        // LF split over two chunks would give an extra empty line.
        if (lineEnd != std::string::npos && pending_[lineEnd] != '\r')
            return;
        std::string_view chunk;
        if (!chunks_.Next(chunk)) {
            ended_ = true;
            return;
        }
        pending_.erase(0, position_);
        position_ = 0;
        pending_.append(chunk);
    }
}

bool TFileLines::Next(std::string_view& line) {
    if (cut_)
        return false;
    if (!ended_)
        FillPastLineBreak();
    const std::size_t end = pending_.find_first_of(std::string_view("\r\n\0", 3), position_);
    // Without a break here the file has ended, so the rest is the final line; after "a\n" nothing
    // is left and no empty line follows.
    if (end == std::string::npos) {
        if (position_ >= pending_.size())
            return false;
        line = std::string_view(pending_).substr(position_);
        position_ = pending_.size();
        return true;
    }
    if (pending_[end] == '\0') {
        cut_ = true;
        line = std::string_view(pending_).substr(position_, end - position_);
        // Text before the NUL on its line is still a line, as the file form reads it.
        return end > position_;
    }
    line = std::string_view(pending_).substr(position_, end - position_);
    position_ =
        end +
        (pending_[end] == '\r' && end + 1 < pending_.size() && pending_[end + 1] == '\n' ? 2 : 1);
    return true;
}
