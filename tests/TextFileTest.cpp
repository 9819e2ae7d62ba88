#include "TemporaryFolder.h"
#include "wordlist/FileError.h"
#include "wordlist/WordList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

void BecomeNobody() {
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        std::_Exit(3);
}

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
    bool RefusedAndUntouched(const std::string& text = "new = nuevo\r\n") const {
        const std::string name = folder.File("data.txt");
        return SaveMessage(name, text) == "Cannot create file " + name &&
               folder.Read("data.txt") == oldContent &&
               std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()) == 1;
    }

    // Runs the check in a child process, so that giving up root or limiting the
    // file size leaves the test runner as it was.
    static bool InChild(const std::function<bool()>& check) {
        const pid_t child = ::fork();
        if (child == 0)
            std::_Exit(check() ? 0 : 1);
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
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

TEST_F(TextFileTest, SaveOfAReadOnlyFileIsRefused) {
    fs::permissions(folder.Path(), fs::perms::all);
    folder.Write("data.txt", oldContent);
    fs::permissions(folder.File("data.txt"), fs::perms(0444));
    EXPECT_TRUE(InChild([this] {
        BecomeNobody();
        return RefusedAndUntouched();
    }));
}

TEST_F(TextFileTest, SaveIntoAReadOnlyFolderIsRefused) {
    folder.Write("data.txt", oldContent);
    fs::permissions(folder.File("data.txt"), fs::perms(0666));
    fs::permissions(folder.Path(), fs::perms(0555));
    EXPECT_TRUE(InChild([this] {
        BecomeNobody();
        return RefusedAndUntouched();
    }));
}

TEST_F(TextFileTest, SaveThatFailsPartWayLeavesTheOldFileWhole) {
    folder.Write("data.txt", oldContent);
    EXPECT_TRUE(InChild([this] {
        // No file may grow past 1 KiB: the write of the new content fails half
        // way, as on a disk that fills up.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return RefusedAndUntouched(std::string(5000, 'x') + "\r\n");
    }));
}

TEST_F(TextFileTest, SaveOfANewFileRespectsTheUmask) {
    const mode_t old = ::umask(027);
    NewList().Save(folder.File("data.txt"));
    ::umask(old);
    EXPECT_EQ(fs::status(folder.File("data.txt")).permissions(), fs::perms(0640));
}

} // namespace
