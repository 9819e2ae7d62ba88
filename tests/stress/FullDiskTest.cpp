/*
 * Checks that a save which runs out of room reports an error, keeps the old file byte for byte and
 * leaves no other file beside it. Each table row picks how room runs out, by a small tmpfs or a
 * file size limit, and the sizes of both lists. The old text is written first, the save runs
 * inside InChild, then the folder is inspected.
 */
#include "SmallTmpfs.h"
#include "StressSupport.h"
#include "TemporaryFolder.h"
#include "files/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::set<std::string> FileNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// No file may grow past the limit, and passing it fails the write instead of
// ending the process: the write stops part way, as on a disk that fills up.
void LimitFileSize(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limits are both set, so an unprivileged process cannot raise them again.
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

struct TFullDiskCase {
    const char* name;
    // A row prints as its name, so that the test's name stays short and stable.
    friend void PrintTo(const TFullDiskCase& row, std::ostream* out) { *out << row.name; }
    bool onSmallTmpfs;
    // RLIM_INFINITY means no limit is set. With 65,536 bytes, 1,000 old lines of 35 bytes (35,000)
    // fit, but 10,000 new ones (350,000) do not.
    rlim_t fileSizeLimit;
    std::size_t oldLines;
    std::size_t newLines;
};

class FullDiskTest : public testing::TestWithParam<TFullDiskCase> {};

TEST_P(FullDiskTest, KeepsTheOldFileWholeAndSaysCannotCreate) {
    const TFullDiskCase& disk = GetParam();
    TTemporaryFolder folder;
    TSmallTmpfs tmpfs;
    // tmpfs is declared after folder, so it is destroyed before the folder it covers.
    if (disk.onSmallTmpfs && !tmpfs.MountOver(folder.Path()))
        GTEST_SKIP() << "this user may not mount a tmpfs";
    const std::string oldContent(NumberedList(disk.oldLines, "old").Text());
    folder.Write("data.txt", oldContent);
    ASSERT_EQ(fs::file_size(folder.File("data.txt")), oldContent.size()) << "the old file must fit";
    const TWordList newer = NumberedList(disk.newLines, "new");

    EXPECT_EQ(InChild([&] {
                  // The limit, the ignored signal and the working directory apply to a whole
                  // process, so they are changed only inside InChild.
                  if (disk.fileSizeLimit != RLIM_INFINITY)
                      LimitFileSize(disk.fileSizeLimit);
                  // Entering the folder lets the save use the bare name that the expected message
                  // contains.
                  if (::chdir(folder.Path().c_str()) != 0)
                      return std::string("cannot enter the folder");
                  return SaveMessage(newer, "data.txt");
              }),
              "Cannot create file data.txt");
    EXPECT_TRUE(ReadWholeFile(folder.File("data.txt")) == oldContent) << "the old file changed";
    EXPECT_EQ(FileNames(folder.Path()), std::set<std::string>{"data.txt"})
        << "a temporary file left behind would keep the disk full";
}

// Lines are about 35 bytes: 8,000 make some 280 KB.
INSTANTIATE_TEST_SUITE_P(
    Disks, FullDiskTest,
    testing::Values(TFullDiskCase{"TmpfsFillsUpWithTheNewFile", true, RLIM_INFINITY, 8'000, 60'000},
                    TFullDiskCase{"TmpfsHasNoRoomForTheOldAndASmallerNewFileTogether", true,
                                  RLIM_INFINITY, 20'000, 15'000},
                    TFullDiskCase{"FileSizeLimitReachedPartWay", false, 64 * 1024, 1'000, 10'000}),
    [](const testing::TestParamInfo<TFullDiskCase>& info) { return std::string(info.param.name); });

} // namespace
