#include "StressSupport.h"
#include "TemporaryFolder.h"
#include "files/TextFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using std::chrono::microseconds;

constexpr int kKills = 40;
// About 3.5 MB a version: a save takes long enough to be cut at many points.
constexpr std::size_t kLines = 100'000;

[[noreturn]] void SaveForever(const TWordList& first, const TWordList& second,
                              const std::string& fileName) {
    for (;;) {
        first.Save(fileName);
        second.Save(fileName);
    }
}

// A save killed half way leaves its temporary file behind; clearing those away
// keeps forty kills from filling the disk. Says whether there was one.
bool RemoveAllBut(const fs::path& folder, const std::string& keptName) {
    bool removed = false;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != keptName)
            removed = fs::remove(entry.path()) || removed;
    return removed;
}

microseconds TimeOfOneSave(const TWordList& list, const std::string& fileName) {
    const auto start = std::chrono::steady_clock::now();
    list.Save(fileName);
    return std::chrono::duration_cast<microseconds>(std::chrono::steady_clock::now() - start);
}

TEST(CrashDuringSaveTest, AKilledSaveLeavesOneWholeVersion) {
    TTemporaryFolder folder;
    const std::string fileName = folder.File("data.txt");
    const TWordList older = NumberedList(kLines, "old");
    const TWordList newer = NumberedList(kLines, "new");
    // The kills spread over the first three saves of each child, at whatever
    // speed this disk writes, so that they land before, inside and between saves.
    const microseconds oneSave = TimeOfOneSave(older, fileName);
    std::mt19937 random(20240611);
    std::uniform_int_distribution<microseconds::rep> delay(0, 3 * oneSave.count());

    bool sawOlder = false;
    bool sawNewer = false;
    bool cutASave = false;
    for (int killNumber = 0; killNumber < kKills; ++killNumber) {
        const pid_t saver = ::fork();
        if (saver == 0)
            SaveForever(newer, older, fileName);
        ASSERT_GT(saver, 0);
        std::this_thread::sleep_for(microseconds(delay(random)));
        ::kill(saver, SIGKILL);
        ::waitpid(saver, nullptr, 0);

        ASSERT_TRUE(fs::is_regular_file(fileName)) << "data.txt is gone after kill " << killNumber;
        const std::string content = ReadWholeFile(fileName);
        sawOlder = sawOlder || content == older.Text();
        sawNewer = sawNewer || content == newer.Text();
        ASSERT_TRUE(content == older.Text() || content == newer.Text())
            << "after kill " << killNumber << ", data.txt holds " << content.size()
            << " bytes that are neither version";
        cutASave = RemoveAllBut(folder.Path(), "data.txt") || cutASave;
    }
    EXPECT_TRUE(sawOlder && sawNewer) << "every kill found the same version";
    EXPECT_TRUE(cutASave) << "no kill fell inside a save";
}

} // namespace
