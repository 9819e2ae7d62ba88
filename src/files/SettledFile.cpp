#include "SettledFile.h"

#include "Clock.h"
#include "FileError.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// A writer that works through a file writes again within milliseconds; one that
// rests longer has most likely finished.
constexpr milliseconds kQuiet(250);
constexpr milliseconds kQuietWithoutLineBreak(750);
constexpr milliseconds kLookEvery(20);

struct TLook {
    TFileStamp Stamp;
    bool EndsWithLineBreak = true;
};

TLook LookAt(const std::string& fileName) {
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    const bool regular = fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    TLook look;
    if (regular) {
        look.Stamp = TFileStamp::Of(info);
        char last = '\n';
        if (info.st_size > 0 && ::pread(fd, &last, 1, info.st_size - 1) != 1)
            last = 0;
        look.EndsWithLineBreak = last == '\n' || last == '\r';
    }
    if (fd >= 0)
        ::close(fd);
    if (!regular)
        throw EFileError::CannotOpen(fileName);
    return look;
}

// How long ago the file's content last changed, by its own time. A time in the
// future, as a network file system with another clock gives, counts as now.
nanoseconds SinceModified(const TFileStamp& stamp) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t since = static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec -
                               stamp.ModifiedNanoseconds;
    return nanoseconds(std::max<std::int64_t>(since, 0));
}

// Every write sets both times, so a status time later than the modification
// time means that the file was renamed into place, or its permissions were set,
// after it was last written: whatever wrote it had finished. A file system whose
// times are too coarse to tell them apart shows them equal, and the file is
// then waited for.
// Only a file other than the one known can have been renamed into place: the
// known one may have had its status changed by a write still under way, which
// sets the size before the times.
bool WrittenBeforePutInPlace(const TFileStamp& stamp, const TFileStamp& known) {
    return stamp.ChangedNanoseconds > stamp.ModifiedNanoseconds &&
           (stamp.Inode != known.Inode || stamp.Device != known.Device);
}

// The known file with another size but the same modification time is being
// changed at this very moment: its times are not set yet.
bool ChangingNow(const TFileStamp& stamp, const TFileStamp& known) {
    return stamp.Inode == known.Inode && stamp.Device == known.Device &&
           stamp.ModifiedNanoseconds == known.ModifiedNanoseconds && stamp.Size != known.Size;
}

} // namespace

std::optional<TFileContent> ReadSettledFile(const std::string& fileName, milliseconds patience,
                                            const TFileStamp& known, const TFileSteps& steps) {
    TClock& clock = TClock::Program();
    const auto giveUp = clock.Now() + patience;
    TFileStamp watched;
    auto unchangedSince = clock.Now();
    for (;;) {
        const TLook look = LookAt(fileName);
        const auto now = clock.Now();
        if (!(look.Stamp == watched)) {
            watched = look.Stamp;
            unchangedSince = now;
        }
        // What the program saw itself counts where the file's time cannot be trusted.
        const nanoseconds quiet =
            std::max<nanoseconds>(SinceModified(look.Stamp), now - unchangedSince);
        const bool settled = WrittenBeforePutInPlace(look.Stamp, known) ||
                             quiet >= (look.EndsWithLineBreak ? kQuiet : kQuietWithoutLineBreak);
        if (settled && !ChangingNow(look.Stamp, known)) {
            TFileContent content = ReadFileWithStamp(fileName, steps);
            if (!content.ChangedWhileRead && content.Stamp == look.Stamp)
                return content;
        }
        if (now >= giveUp)
            return std::nullopt;
        clock.SleepFor(std::min<nanoseconds>(kLookEvery, giveUp - now));
    }
}
