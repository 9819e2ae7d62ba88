#include "files/TextFile.h"
#include "ChildProcess.h"
#include "TemporaryFolder.h"
#include "files/FileError.h"
#include "wordlist/WordList.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <grp.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
// The group "users", to which nobody does not belong unless a test says so.
constexpr gid_t kSharedGroup = 100;

class TextFileTest : public testing::Test {
  protected:
    TTemporaryFolder folder;
    const std::string oldContent = "old = viejo\r\n";

    static TWordList NewList(const std::string& text = "new = nuevo\r\n") {
        TWordList list;
        list.LoadText(text);
        return list;
    }

    static std::string SaveMessage(const std::string& name,
                                   const std::string& text = "new = nuevo\r\n") {
        try {
            NewList(text).Save(name);
        } catch (const EFileError& error) {
            return error.what();
        }
        return "saved";
    }

    // The save of data.txt was refused with the right message, and the folder
    // holds the old file alone, unchanged.
    std::string RefusedAndUntouched(const std::string& text = "new = nuevo\r\n") const {
        const std::string name = folder.File("data.txt");
        const std::string message = SaveMessage(name, text);
        if (message != "Cannot create file " + name)
            return message;
        if (folder.Read("data.txt") != oldContent)
            return "the old file changed";
        if (std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()) != 1)
            return "a file was left behind";
        return "refused, untouched";
    }
};

TEST_F(TextFileTest, LoadOfAMissingFileSaysCannotOpen) {
    TWordList list;
    list.LoadText("a\r\n");
    try {
        list.Load(folder.File("data.txt"));
        FAIL() << "loaded a missing file";
    } catch (const EFileError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot open file " + folder.File("data.txt"));
    }
    EXPECT_EQ(list.Count(), 0u);
}

TEST_F(TextFileTest, LoadOfAFolderSaysCannotOpen) {
    fs::create_directory(folder.File("data.txt"));
    TWordList list;
    EXPECT_THROW(list.Load(folder.File("data.txt")), EFileError);
}

TEST_F(TextFileTest, SaveReplacesTheFileAndKeepsItsPermissions) {
    folder.Write("data.txt", oldContent);
    fs::permissions(folder.File("data.txt"), fs::perms(0640));
    NewList().Save(folder.File("data.txt"));
    EXPECT_EQ(folder.Read("data.txt"), "new = nuevo\r\n");
    EXPECT_EQ(fs::status(folder.File("data.txt")).permissions(), fs::perms(0640));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}

TEST_F(TextFileTest, SaveThroughALinkReplacesItsTargetAndKeepsTheLink) {
    fs::create_directory(folder.File("real"));
    folder.Write("real/words.txt", oldContent);
    fs::create_symlink("real/words.txt", folder.File("data.txt"));
    NewList().Save(folder.File("data.txt"));
    EXPECT_TRUE(fs::is_symlink(folder.File("data.txt")));
    EXPECT_EQ(folder.Read("real/words.txt"), "new = nuevo\r\n");
}

TEST_F(TextFileTest, SaveOverAFolderIsRefused) {
    fs::create_directory(folder.File("data.txt"));
    EXPECT_EQ(SaveMessage(folder.File("data.txt")),
              "Cannot create file " + folder.File("data.txt"));
    EXPECT_TRUE(fs::is_directory(folder.File("data.txt")));
}

// A file without any write permission is read-only for every user, root too.
TEST_F(TextFileTest, SaveOfAReadOnlyFileIsRefused) {
    fs::permissions(folder.Path(), fs::perms::all);
    folder.Write("data.txt", oldContent);
    fs::permissions(folder.File("data.txt"), fs::perms(0444));
    EXPECT_EQ(RefusedAndUntouched(), "refused, untouched");
}

// One that only its owner may write is read-only for the others, even where
// they may write in its folder.
TEST_F(TextFileTest, SaveOfAFileOnlyItsOwnerMayWriteIsRefusedToOthers) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can try a file as a user who does not own it";
    fs::permissions(folder.Path(), fs::perms::all);
    folder.Write("data.txt", oldContent);
    fs::permissions(folder.File("data.txt"), fs::perms(0644));
    EXPECT_EQ(InChild([this] {
                  BecomeNobodyIfRoot();
                  return RefusedAndUntouched();
              }),
              "refused, untouched");
}

TEST_F(TextFileTest, SaveIntoAReadOnlyFolderIsRefused) {
    folder.Write("data.txt", oldContent);
    fs::permissions(folder.File("data.txt"), fs::perms(0666));
    fs::permissions(folder.Path(), fs::perms(0555));
    EXPECT_EQ(InChild([this] {
                  BecomeNobodyIfRoot();
                  return RefusedAndUntouched();
              }),
              "refused, untouched");
}

// A list shared in a group stays shared when a member who does not own it saves.
TEST_F(TextFileTest, SaveKeepsTheGroupWhenTheOwnerCannotBeKept) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can set up a file that another user owns";
    constexpr uid_t kOwner = 1;
    fs::permissions(folder.Path(), fs::perms::all);
    folder.Write("data.txt", oldContent);
    ASSERT_EQ(::chown(folder.File("data.txt").c_str(), kOwner, kSharedGroup), 0);
    fs::permissions(folder.File("data.txt"), fs::perms(0664));
    EXPECT_EQ(InChild([this] {
                  // The saver is nobody, whose own group is not the file's but
                  // who belongs to it.
                  if (::setgroups(1, &kSharedGroup) != 0 || ::setgid(kNobody) != 0 ||
                      ::setuid(kNobody) != 0)
                      return std::string("could not become nobody");
                  return SaveMessage(folder.File("data.txt"));
              }),
              "saved");
    struct stat saved {};
    ASSERT_EQ(::stat(folder.File("data.txt").c_str(), &saved), 0);
    EXPECT_EQ(saved.st_uid, kNobody) << "only root may give a file away";
    EXPECT_EQ(saved.st_gid, kSharedGroup);
    EXPECT_EQ(saved.st_mode & 07777, 0664u);
}

// Tools that watch the file take a file opened for writing for a changed one.
TEST_F(TextFileTest, SaveNeverOpensTheOldFileForWriting) {
    folder.Write("data.txt", oldContent);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(
        ::inotify_add_watch(watch, folder.File("data.txt").c_str(), IN_MODIFY | IN_CLOSE_WRITE), 0);
    NewList().Save(folder.File("data.txt"));
    alignas(inotify_event) char events[4096];
    const ssize_t got = ::read(watch, events, sizeof events);
    // The watch also reports its own end, when the replaced file goes.
    for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        EXPECT_EQ(event->mask & (IN_MODIFY | IN_CLOSE_WRITE), 0u)
            << "the old file was opened for writing";
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    ::close(watch);
}

// Only the program's own temporary files are strays: rsync, for one, names its
// own ".data.txt.XXXXXX" while it brings in a newer list.
TEST_F(TextFileTest, StrayTemporaryFilesOfKilledSavesAreRemovedAndNoOthers) {
    const std::vector<std::string> stray = {".data.txt.quelvana-a1B2c3",
                                            ".data.txt.quelvana-ZZZZZZ"};
    const std::vector<std::string> kept = {"data.txt",
                                           ".data.txt.a1B2c3",
                                           ".data.txt.ZZZZZZ",
                                           ".data.txt.quelvana-a1B2c",
                                           ".data.txt.quelvana-a1B2c3d",
                                           ".data.txt.quelvana-a1-2c3",
                                           ".data.txt.quelvana-copy",
                                           ".other.txt.quelvana-a1B2c3",
                                           "data.txt.quelvana-a1B2c3"};
    for (const auto* names : {&stray, &kept})
        for (const std::string& name : *names)
            folder.Write(name, oldContent);
    RemoveStrayTemporaryFiles(folder.File("data.txt"));
    for (const std::string& name : stray)
        EXPECT_FALSE(fs::exists(folder.File(name))) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(folder.File(name))) << name;
}

TEST_F(TextFileTest, SaveThatFailsPartWayLeavesTheOldFileWhole) {
    folder.Write("data.txt", oldContent);
    EXPECT_EQ(InChild([this] {
                  // No file may grow past 1 KiB: the write of the new content fails half
                  // way, as on a disk that fills up.
                  ::signal(SIGXFSZ, SIG_IGN);
                  const rlimit limit{1024, 1024};
                  ::setrlimit(RLIMIT_FSIZE, &limit);
                  return RefusedAndUntouched(std::string(5000, 'x') + "\r\n");
              }),
              "refused, untouched");
}

TEST_F(TextFileTest, SaveOfANewFileRespectsTheUmask) {
    const mode_t old = ::umask(027);
    NewList().Save(folder.File("data.txt"));
    ::umask(old);
    EXPECT_EQ(fs::status(folder.File("data.txt")).permissions(), fs::perms(0640));
}

// A second name given to data.txt, as people link a file to share it: a save
// keeps both names on the one file, so that a change made through either shows
// through the other.
TEST_F(TextFileTest, SaveOfAFileWithAHardLinkKeepsItLinked) {
    folder.Write("data.txt", oldContent);
    fs::create_directory(folder.File("shared"));
    fs::create_hard_link(folder.File("data.txt"), folder.File("shared/words.txt"));
    NewList().Save(folder.File("data.txt"));
    EXPECT_EQ(fs::hard_link_count(folder.File("data.txt")), 2u);
    EXPECT_EQ(folder.Read("shared/words.txt"), "new = nuevo\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 2)
        << "no copy is left behind";
}

TEST_F(TextFileTest, ASaveInPlaceThatFailsPartWayLeavesTheOldFileWholeAndLinked) {
    folder.Write("data.txt", oldContent);
    fs::create_hard_link(folder.File("data.txt"), folder.File("words.txt"));
    EXPECT_EQ(InChild([this] {
                  ::signal(SIGXFSZ, SIG_IGN);
                  const rlimit limit{1024, 1024};
                  ::setrlimit(RLIMIT_FSIZE, &limit);
                  return SaveMessage(folder.File("data.txt"), std::string(5000, 'x') + "\r\n");
              }),
              "Cannot create file " + folder.File("data.txt"));
    EXPECT_EQ(folder.Read("words.txt"), oldContent);
    EXPECT_EQ(fs::hard_link_count(folder.File("data.txt")), 2u);
    EXPECT_FALSE(fs::exists(folder.File(".data.txt.quelvana-copy")));
}

struct TInterruptedRewriteCase {
    const char* name;
    friend void PrintTo(const TInterruptedRewriteCase& row, std::ostream* out) { *out << row.name; }
    // How long after the copy data.txt was last written.
    std::chrono::seconds writtenAfter;
    bool mended;
};

class InterruptedRewriteTest : public TextFileTest,
                               public testing::WithParamInterface<TInterruptedRewriteCase> {};

// A save in place killed half way leaves the whole copy of the old content
// beside data.txt. It mends data.txt, unless data.txt was written well after,
// by someone who then had it before them.
TEST_P(InterruptedRewriteTest, TheCopyMendsTheFileItWasMadeFor) {
    const TInterruptedRewriteCase& row = GetParam();
    folder.Write(".data.txt.quelvana-copy", oldContent);
    folder.Write("data.txt", "new = nu");
    fs::last_write_time(folder.File("data.txt"),
                        fs::last_write_time(folder.File(".data.txt.quelvana-copy")) +
                            row.writtenAfter);
    RecoverInterruptedRewrite(folder.File("data.txt"));
    EXPECT_EQ(folder.Read("data.txt"), row.mended ? oldContent : "new = nu");
    EXPECT_EQ(fs::exists(folder.File(".data.txt.quelvana-copy")), !row.mended);
}

INSTANTIATE_TEST_SUITE_P(Times, InterruptedRewriteTest,
                         testing::Values(TInterruptedRewriteCase{"KilledDuringTheSave",
                                                                 std::chrono::seconds(0), true},
                                         TInterruptedRewriteCase{"WrittenAgainAnHourLater",
                                                                 std::chrono::hours(1), false}),
                         [](const testing::TestParamInfo<TInterruptedRewriteCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
