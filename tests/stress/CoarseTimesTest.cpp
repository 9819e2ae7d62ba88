#include "TemporaryFolder.h"
#include "store/WordListStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A small ext4 file system whose inodes keep their times to the second only,
// as FAT and some network file systems do, mounted over a folder for as long
// as the test runs. Only root may mount one.
class TSecondTimesDisk final {
  public:
    explicit TSecondTimesDisk(const TTemporaryFolder& folder)
        : image_(folder.Path() / "disk.img"), mountPoint_(folder.Path() / "disk") {
        fs::create_directories(mountPoint_);
        const std::string make = "truncate -s 8M '" + image_.string() +
                                 "' && mkfs.ext4 -q -F -I 128 '" + image_.string() +
                                 "' >/dev/null 2>&1 && mount -o loop '" + image_.string() + "' '" +
                                 mountPoint_.string() + "' 2>/dev/null";
        mounted_ = std::system(make.c_str()) == 0;
    }
    TSecondTimesDisk(const TSecondTimesDisk&) = delete;
    TSecondTimesDisk& operator=(const TSecondTimesDisk&) = delete;
    ~TSecondTimesDisk() {
        if (mounted_)
            ::umount2(mountPoint_.c_str(), MNT_DETACH);
    }

    bool Mounted() const { return mounted_; }
    std::string File(const std::string& name) const { return (mountPoint_ / name).string(); }

  private:
    fs::path image_;
    fs::path mountPoint_;
    bool mounted_ = false;
};

std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct stat StatOf(const std::string& file) {
    struct stat info {};
    ::stat(file.c_str(), &info);
    return info;
}

bool SameStamp(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// An editor writes data.txt over in place, at the same size, within the second
// of the program's save: the file's stamp is the same, yet the next change is
// made to the edited file.
TEST(CoarseTimesTest, AnEditInTheSameSecondAsASaveIsNotWrittenOver) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to mount a file system that keeps times to the second";
    TTemporaryFolder folder;
    const TSecondTimesDisk disk(folder);
    if (!disk.Mounted())
        GTEST_SKIP() << "mkfs.ext4 or a loop device is not there to make a file system that keeps "
                        "times to the second";
    const std::string data = disk.File("data.txt");
    std::ofstream(data, std::ios::binary) << "cat = gato\r\ndog = perro\r\n";
    TWordListStore store(data);
    store.Load();
    // The save and the edit must fall in one second: tried again where a
    // second ended between them.
    for (int round = 0;; ++round) {
        ASSERT_LT(round, 10) << "no save and edit fell in the same second";
        store.Add("eel" + std::to_string(round) + " = anguila");
        const std::string saved = Read(data);
        const struct stat before = StatOf(data);
        std::string edited = saved;
        edited.replace(edited.find("cat = gato"), 10, "cat = gata");
        std::fstream(data, std::ios::binary | std::ios::in | std::ios::out) << edited;
        if (!SameStamp(before, StatOf(data))) {
            store.FollowFile();
            continue;
        }
        store.Add("fox = zorro");
        EXPECT_NE(Read(data).find("cat = gata"), std::string::npos) << Read(data);
        EXPECT_NE(Read(data).find("fox = zorro"), std::string::npos);
        return;
    }
}

} // namespace
