#include "StressSupport.h"
#include "TemporaryFolder.h"
#include "store/WordListStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr std::size_t kStartingLines = 300;
// How long the program goes on making changes while the other program writes.
constexpr milliseconds kWorkingTime(4000);

std::string Numbered(const char* form, std::size_t number) {
    char line[64];
    std::snprintf(line, sizeof line, form, number);
    return line;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[65536];
    for (ssize_t got;
         (got = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()))) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(got));
    return bytes;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool SameVersion(const struct stat& a, const struct stat& b) {
    return SameFile(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Another program that takes no lock, but is careful in the ways open to it.
// It adds one line a turn, alternately:
// - as a sync tool saves: its version goes to a file of its own, which then
//   changes places with data.txt if that is still the file it read; if what
//   came out is not that file after all, it goes back, and the turn counts as
//   not done;
// - as an editor saves in place: it writes the file it read over, in small
//   pieces, and the turn is done if that file still has the name afterwards.
// It notes each line whose turn was done; the program must keep every one.
class TOutsideWriter final {
  public:
    TOutsideWriter(std::string fileName, std::string logName)
        : fileName_(std::move(fileName)), log_(std::move(logName)) {}

    void Turn(std::size_t number, bool inPlace) {
        const std::string line = Numbered("outside %06zu = fuera", number);
        if (inPlace ? WriteInPlace(line) : Rename(line))
            log_ << line << '\n' << std::flush;
    }

  private:
    bool Rename(const std::string& line) {
        const int read = ::open(fileName_.c_str(), O_RDONLY);
        struct stat before {};
        if (read < 0 || ::fstat(read, &before) != 0)
            return false;
        const std::string text = ReadAll(read) + line + "\r\n";
        ::close(read);
        const std::string own = fileName_ + ".sync-tool";
        const int out = ::open(own.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const bool written = out >= 0 && WriteAll(out, text) && ::fsync(out) == 0;
        ::close(out);
        struct stat named {};
        if (!written || ::stat(fileName_.c_str(), &named) != 0 || !SameVersion(named, before) ||
            ::renameat2(AT_FDCWD, own.c_str(), AT_FDCWD, fileName_.c_str(), RENAME_EXCHANGE) != 0)
            return false;
        struct stat cameOut {};
        const bool done = ::stat(own.c_str(), &cameOut) == 0 && SameVersion(cameOut, before);
        if (!done)
            ::renameat2(AT_FDCWD, own.c_str(), AT_FDCWD, fileName_.c_str(), RENAME_EXCHANGE);
        ::unlink(own.c_str());
        return done;
    }

    bool WriteInPlace(const std::string& line) {
        const int file = ::open(fileName_.c_str(), O_RDWR);
        if (file < 0)
            return false;
        const std::string text = ReadAll(file) + line + "\r\n";
        bool written = ::ftruncate(file, 0) == 0;
        for (std::size_t at = 0; written && at < text.size(); at += kPiece) {
            written = ::pwrite(file, text.data() + at, std::min(kPiece, text.size() - at),
                               static_cast<off_t>(at)) > 0;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        struct stat wrote {};
        struct stat named {};
        const bool done = written && ::fstat(file, &wrote) == 0 &&
                          ::stat(fileName_.c_str(), &named) == 0 && SameFile(wrote, named);
        ::close(file);
        return done;
    }

    static constexpr std::size_t kPiece = 1024;
    std::string fileName_;
    std::ofstream log_;
};

// It writes until the program has ended, or for twice the program's working
// time at most: on a busy machine its writes in place can follow each other so
// closely that the program never finds the file quiet, and waits for it as
// long as the writer goes on.
[[noreturn]] void WriteOutside(const std::string& fileName, const std::string& logName,
                               const std::string& stopName) {
    TOutsideWriter writer(fileName, logName);
    std::mt19937 random(20261221);
    std::uniform_int_distribution<int> pause(10, 200);
    const auto end = std::chrono::steady_clock::now() + 2 * kWorkingTime;
    for (std::size_t number = 0; !fs::exists(stopName) && std::chrono::steady_clock::now() < end;
         ++number) {
        writer.Turn(number, number % 2 == 1);
        std::this_thread::sleep_for(milliseconds(pause(random)));
    }
    std::_Exit(0);
}

// The program: adds its own terms and deletes every third one it added two
// steps before, noting each change that was saved, for a while.
[[noreturn]] void WorkAsTheProgram(const std::string& fileName, const std::string& logName) {
    std::ofstream log(logName);
    TWordListStore store(fileName);
    store.Load();
    const auto stop = std::chrono::steady_clock::now() + kWorkingTime;
    try {
        for (std::size_t i = 0; std::chrono::steady_clock::now() < stop; ++i) {
            const std::string term = Numbered("ours %06zu = nuestro", i);
            MakeChangeWhenFree([&] { store.Add(term); });
            log << '+' << term << '\n' << std::flush;
            if (i % 3 == 2) {
                const std::string older = Numbered("ours %06zu = nuestro", i - 2);
                MakeChangeWhenFree([&] { store.Delete(older); });
                log << '-' << older << '\n' << std::flush;
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "the program: %s\n", error.what());
        std::_Exit(1);
    }
    std::_Exit(0);
}

std::vector<std::string> LogLines(const std::string& logName) {
    std::ifstream in(logName);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The program makes its changes while another program, without the lock, adds
// lines by rename and in place. No line either side finished writing is lost.
TEST(OutsideWriterTest, NoLineThatEitherSideFinishedIsLost) {
    TTemporaryFolder folder;
    TTemporaryFolder logs;
    const std::string fileName = folder.File("data.txt");
    NumberedList(kStartingLines, "start").Save(fileName);

    const pid_t program = ::fork();
    if (program == 0)
        WorkAsTheProgram(fileName, logs.File("program"));
    ASSERT_GT(program, 0);
    const pid_t writer = ::fork();
    if (writer == 0)
        WriteOutside(fileName, logs.File("writer"), logs.File("stop"));
    ASSERT_GT(writer, 0);

    int status = 0;
    ASSERT_EQ(::waitpid(program, &status, 0), program);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the program failed a change";
    logs.Write("stop", "");
    ASSERT_EQ(::waitpid(writer, nullptr, 0), writer);

    TWordList saved;
    saved.Load(fileName);
    std::multiset<std::string> lines;
    for (std::size_t i = 0; i < saved.Count(); ++i)
        lines.emplace(saved.Get(i));
    const TWordList starting = NumberedList(kStartingLines, "start");
    for (std::size_t i = 0; i < starting.Count(); ++i)
        EXPECT_EQ(lines.count(std::string(starting.Get(i))), 1u) << starting.Get(i);

    const std::vector<std::string> outside = LogLines(logs.File("writer"));
    for (const std::string& line : outside)
        EXPECT_GE(lines.count(line), 1u) << "the outside line " << line << " was lost";
    std::map<std::string, bool> ours;
    for (const std::string& change : LogLines(logs.File("program")))
        ours[change.substr(1)] = change[0] == '+';
    for (const auto& [line, added] : ours)
        EXPECT_EQ(lines.count(line), added ? 1u : 0u)
            << "the program's " << (added ? "added " : "deleted ") << line;
    EXPECT_FALSE(outside.empty() || ours.empty()) << "one side made no change at all";
    RecordProperty("outside lines", static_cast<int>(outside.size()));
    RecordProperty("changes of the program", static_cast<int>(ours.size()));
    std::printf("%zu outside lines and %zu changes of the program kept\n", outside.size(),
                ours.size());
}

} // namespace
