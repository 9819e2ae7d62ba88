#include "store/WordListStore.h"
#include "ChildProcess.h"
#include "SaveGate.h"
#include "TemporaryFolder.h"
#include "files/Clock.h"
#include "files/FileError.h"
#include "store/ChangeRefused.h"
#include "sync/CopyMerge.h"
#include "ui/text/StoreTexts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string kCatAndDog = "cat = gato\r\ndog = perro\r\n";

// What a change came to: "saved", or the message of its refusal or failure.
std::string Outcome(const std::function<void()>& change) {
    try {
        change();
    } catch (const EChangeRefused& refusal) {
        return "refused: " + RefusalText(refusal);
    } catch (const EFileError& error) {
        return error.what();
    }
    return "saved";
}

class WordListStoreTest : public testing::Test {
  protected:
    WordListStoreTest() { fs::permissions(folder.Path(), fs::perms::all); }

    TWordListStore Loaded(const std::string& text) {
        folder.Write("data.txt", text);
        WrittenAWhileAgo("data.txt");
        TWordListStore store(DataFile());
        store.Load();
        return store;
    }
    std::string DataFile() const { return folder.File("data.txt"); }
    std::string DataText() const { return folder.Read("data.txt"); }
    void ReplaceOutside(const std::string& text) const { folder.ReplaceByRename("data.txt", text); }
    // Another program writes data.txt over in place, and has finished.
    void RewriteOutside(const std::string& text) const {
        folder.Write("data.txt", text);
        WrittenAWhileAgo("data.txt");
    }
    void WrittenAWhileAgo(const std::string& name) const { folder.WrittenAWhileAgo(name); }

    TTemporaryFolder folder;
};

struct TOutsideChangeCase {
    const char* name;
    friend void PrintTo(const TOutsideChangeCase& row, std::ostream* out) { *out << row.name; }
    bool inPlace;
    std::string outside;
    std::function<void(TWordListStore&)> change;
    // How the outcome begins: a refusal goes on to say why.
    std::string outcome;
    std::string file;
};

class OutsideChangeTest : public WordListStoreTest,
                          public testing::WithParamInterface<TOutsideChangeCase> {};

// The store was loaded with the cat and the dog; then another program changed
// data.txt; then the user makes one change.
TEST_P(OutsideChangeTest, TheChangeIsMadeToTheNewestFile) {
    const TOutsideChangeCase& row = GetParam();
    TWordListStore store = Loaded(kCatAndDog);
    if (row.inPlace)
        RewriteOutside(row.outside);
    else
        ReplaceOutside(row.outside);
    const std::string outcome = Outcome([&] { row.change(store); });
    EXPECT_TRUE(outcome.starts_with(row.outcome)) << outcome;
    EXPECT_EQ(DataText(), row.file);
    EXPECT_EQ(store.List().Text(), row.file) << "the list shows the file as it now is";
}

const std::string kWithBird = "bird = p\xE1jaro\r\n" + kCatAndDog;
const std::string kWithoutDog = "cat = gato\r\n";
const std::string kGone = " is no longer in ";

INSTANTIATE_TEST_SUITE_P(
    Changes, OutsideChangeTest,
    testing::Values(
        TOutsideChangeCase{"AddKeepsTheOutsideTerm", false, kWithBird,
                           [](TWordListStore& s) { s.Add("eel = anguila"); }, "saved",
                           kWithBird + "eel = anguila\r\n"},
        TOutsideChangeCase{"AddAfterAnEditInPlace", true, kWithBird,
                           [](TWordListStore& s) { s.Add("eel = anguila"); }, "saved",
                           kWithBird + "eel = anguila\r\n"},
        TOutsideChangeCase{"DeleteFindsTheEntryByItsText", false, kWithBird,
                           [](TWordListStore& s) { s.Delete("dog = perro"); }, "saved",
                           "bird = p\xE1jaro\r\ncat = gato\r\n"},
        TOutsideChangeCase{"ReplaceFindsTheEntryByItsText", false, kWithBird,
                           [](TWordListStore& s) { s.Replace("cat = gato", "cat = gata"); },
                           "saved", "bird = p\xE1jaro\r\ncat = gata\r\ndog = perro\r\n"},
        TOutsideChangeCase{"DeleteOfAGoneEntryIsRefused", false, kWithoutDog,
                           [](TWordListStore& s) { s.Delete("dog = perro"); },
                           "refused: Nothing was deleted: \"dog = perro\"" + kGone, kWithoutDog},
        TOutsideChangeCase{"ReplaceOfAGoneEntryIsRefused", false, kWithoutDog,
                           [](TWordListStore& s) { s.Replace("dog = perro", "dog = can"); },
                           "refused: Your edit was not saved: \"dog = perro\"" + kGone,
                           kWithoutDog}),
    [](const testing::TestParamInfo<TOutsideChangeCase>& info) {
        return std::string(info.param.name);
    });

struct TNotReadWholeCase {
    const char* name;
    friend void PrintTo(const TNotReadWholeCase& row, std::ostream* out) { *out << row.name; }
    std::string file;
    fs::perms mode;
    TWordListStore::TReading reading;
    std::size_t lines;
};

class NotReadWholeTest : public WordListStoreTest,
                         public testing::WithParamInterface<TNotReadWholeCase> {};

std::string Utf16(const std::string& ascii) {
    std::string text = "\xFF\xFE";
    for (const char c : ascii)
        text.append(1, c).append(1, '\0');
    return text;
}

// Neither an add nor a delete may write over a file that was read in part or
// not at all; the file stays as it was, byte for byte.
TEST_P(NotReadWholeTest, EveryChangeIsRefusedAndTheFileKept) {
    const TNotReadWholeCase& row = GetParam();
    folder.Write("data.txt", row.file);
    WrittenAWhileAgo("data.txt");
    fs::permissions(DataFile(), row.mode);
    const std::string outcome = InChild([&] {
        // Root reads any file: the unreadable one must be tried as another user.
        BecomeNobodyIfRoot();
        TWordListStore store(DataFile());
        store.Load();
        std::string seen = std::to_string(static_cast<int>(store.Reading())) + " " +
                           std::to_string(store.List().Count());
        for (const auto& change : {std::function<void()>([&] { store.Add("eel = anguila"); }),
                                   std::function<void()>([&] { store.Delete("cat = gato"); })})
            seen += " " + Outcome(change).substr(0, 8);
        return seen;
    });
    EXPECT_EQ(outcome, std::to_string(static_cast<int>(row.reading)) + " " +
                           std::to_string(row.lines) + " refused: refused:");
    fs::permissions(DataFile(), fs::perms::owner_all);
    EXPECT_EQ(DataText(), row.file);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotReadWholeTest,
    testing::Values(TNotReadWholeCase{"NulLeftByACrash",
                                      kCatAndDog + std::string(4096, '\0') + "fox = zorro\r\n",
                                      fs::perms(0644), TWordListStore::TReading::Cut, 2},
                    TNotReadWholeCase{"Utf16FromAnotherEditor", Utf16(kCatAndDog), fs::perms(0644),
                                      TWordListStore::TReading::Cut, 1},
                    TNotReadWholeCase{"Unreadable", kCatAndDog, fs::perms(0200),
                                      TWordListStore::TReading::Unreadable, 0}),
    [](const testing::TestParamInfo<TNotReadWholeCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(WordListStoreTest, ACutFileIsNamedWhereItStopsAndAMendedOneIsTakenUp) {
    TWordListStore store = Loaded(kCatAndDog + std::string("\0fox = zorro\r\n", 14));
    ASSERT_TRUE(store.ReadingWarning());
    const std::string warning = ReadingWarningText(*store.ReadingWarning());
    EXPECT_NE(warning.find("stops after line 2 of " + DataFile()), std::string::npos) << warning;
    EXPECT_NO_THROW(store.ThrowIfNotRead()) << "the lines before the NUL are shown";

    ReplaceOutside(kCatAndDog + "fox = zorro\r\n");
    EXPECT_EQ(Outcome([&] { store.Add("eel = anguila"); }), "saved");
    EXPECT_EQ(DataText(), "cat = gato\r\ndog = perro\r\neel = anguila\r\nfox = zorro\r\n");
    EXPECT_FALSE(store.ReadingWarning());
}

TEST_F(WordListStoreTest, AMissingFileIsCreatedByTheFirstChange) {
    TWordListStore store(DataFile());
    store.Load();
    EXPECT_THROW(store.ThrowIfNotRead(), EFileError);
    folder.Write(".data.txt.quelvana-Ab12Cd", "left by a save that was killed");
    EXPECT_EQ(Outcome([&] { store.Add("cat = gato"); }), "saved");
    EXPECT_EQ(DataText(), "cat = gato\r\n");
    EXPECT_FALSE(fs::exists(folder.File(".data.txt.quelvana-Ab12Cd")))
        << "under the lock no save is running, so a temporary file of ours is a stray";
}

// A change whose save failed stays in the list, and the next save that works
// carries it, even onto a file that another program has changed meanwhile.
TEST_F(WordListStoreTest, AChangeWhoseSaveFailedGoesIntoTheNextSave) {
    TWordListStore store = Loaded(kCatAndDog);
    fs::permissions(DataFile(), fs::perms(0444));
    EXPECT_EQ(Outcome([&] { store.Add("eel = anguila"); }), "Cannot create file " + DataFile());
    EXPECT_EQ(store.List().Count(), 3u);
    EXPECT_EQ(DataText(), kCatAndDog);

    ReplaceOutside(kWithBird);
    EXPECT_EQ(store.FollowFile(), TWordListStore::TFollowing::Followed);
    EXPECT_EQ(store.List().Count(), 4u) << "the unsaved term stays in view";
    EXPECT_EQ(Outcome([&] { store.Delete("cat = gato"); }), "saved");
    EXPECT_EQ(DataText(), "bird = p\xE1jaro\r\ndog = perro\r\neel = anguila\r\n");
}

TEST_F(WordListStoreTest, FollowsTheFileAndKeepsTheListWhenTheFileIsRemoved) {
    TWordListStore store = Loaded(kCatAndDog);
    EXPECT_EQ(store.FollowFile(), TWordListStore::TFollowing::UpToDate) << "nothing has changed";
    RewriteOutside(kWithoutDog);
    EXPECT_EQ(store.FollowFile(), TWordListStore::TFollowing::Followed);
    EXPECT_EQ(store.List().Text(), kWithoutDog);

    fs::remove(DataFile());
    EXPECT_EQ(store.FollowFile(), TWordListStore::TFollowing::UpToDate);
    EXPECT_EQ(store.Reading(), TWordListStore::TReading::Missing);
    EXPECT_EQ(store.List().Text(), kWithoutDog) << "the list is all that is left of the file";
    EXPECT_EQ(Outcome([&] { store.Add("eel = anguila"); }), "saved");
    EXPECT_EQ(DataText(), "cat = gato\r\neel = anguila\r\n");
}

// A numbered line of the given length at least, so that lines sort by their number.
std::string NumberedLine(std::size_t number, const char* form) {
    char line[64];
    std::snprintf(line, sizeof line, form, number, number);
    return line;
}

std::string NumberedLines(std::size_t count, const char* form, bool backwards = false) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text.append(NumberedLine(backwards ? count - 1 - i : i, form)).append("\r\n");
    return text;
}

// The text of a sorted file with these lines added.
std::string WithLines(const std::string& text, std::initializer_list<std::string> lines) {
    TWordList list;
    list.LoadText(text);
    for (const std::string& line : lines)
        list.Add(line);
    return std::string(list.Text());
}

struct TMemoryCase {
    const char* name;
    friend void PrintTo(const TMemoryCase& row, std::ostream* out) { *out << row.name; }
    // Made only when the test runs: a test list must come quickly.
    std::function<std::string()> file;
    // What the list shows while the file cannot be read.
    std::size_t linesShown;
    std::string warning;
};

// Unused where the tests cannot run.
[[maybe_unused]] std::size_t AddressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmSize:"))
            return std::stoul(line.substr(7)) * 1024;
    return 0;
}

// In a child process: the store of the file loaded, then an address space
// limit of what the process uses plus 100 MB, and the work done under it.
[[maybe_unused]] std::string
UnderTightMemory(const std::string& dataFile,
                 const std::function<std::string(TWordListStore&)>& work) {
    return InChild([&] {
        TWordListStore store(dataFile);
        store.Load();
        const rlimit limit{AddressSpaceInUse() + 100'000'000, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            return std::string("no limit");
        return work(store);
    });
}

class MemoryTest : public WordListStoreTest, public testing::WithParamInterface<TMemoryCase> {};

// Four million lines arrive by rename while the program runs under an address
// space limit of what it uses plus 100 MB. The reading cannot be finished: every
// change must be refused with the file left as it is, and the file read again
// once there is memory.
TEST_P(MemoryTest, AFileTooLargeForTheMemoryIsNeverWrittenOver) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space, so an address "
                    "space limit cannot be set under it";
#else
    const TMemoryCase& row = GetParam();
    folder.Write("data.txt", kCatAndDog);
    WrittenAWhileAgo("data.txt");
    const std::string large = row.file();
    folder.Write("large.txt", large);
    WrittenAWhileAgo("large.txt");
    const std::string outcome = UnderTightMemory(DataFile(), [&](TWordListStore& store) {
        fs::rename(folder.File("large.txt"), DataFile());
        store.FollowFile();
        const std::string warning =
            store.ReadingWarning() ? ReadingWarningText(*store.ReadingWarning()) : "no warning";
        std::string seen =
            std::to_string(store.List().Count()) + " lines, " +
            (warning.starts_with("There is not enough memory to read") ? "" : warning) +
            (warning.find(row.warning) != std::string::npos ? row.warning : "") + ", " +
            Outcome([&] { store.Add("eel = anguila"); }).substr(0, 30) + ", " +
            Outcome([&] { store.Delete("cat = gato"); }).substr(0, 30);
        const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &none);
        store.FollowFile();
        return seen + ", then " + std::to_string(store.List().Count()) + " lines";
    });
    const std::string refused = "refused: Nothing was changed, ";
    EXPECT_EQ(outcome, std::to_string(row.linesShown) + " lines, " + row.warning + ", " + refused +
                           ", " + refused + ", then 4000000 lines");
    EXPECT_EQ(fs::file_size(DataFile()), large.size()) << "the file is as it arrived";
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Moments, MemoryTest,
    testing::Values(
        // The bytes alone do not fit: the list still holds the file before.
        TMemoryCase{"ReadingTheBytes",
                    [] { return NumberedLines(4'000'000, "word %07zu = palabra %07zu"); }, 2,
                    "the list still shows the file as it was before"},
        // The bytes fit, but sorting them into a list does not: the old list
        // is gone by then.
        TMemoryCase{"BuildingTheList",
                    [] { return NumberedLines(4'000'000, "w%07zu = p%zu", true); }, 0,
                    "the list is empty"}),
    [](const testing::TestParamInfo<TMemoryCase>& info) { return std::string(info.param.name); });

// A conflict copy of four million lines arrives while the program runs under an
// address space limit of what it uses plus 100 MB: the merge cannot be made,
// the copy stays with its reason told, and data.txt is left as it is.
TEST_F(WordListStoreTest, AConflictCopyTooLargeForTheMemoryIsLeftAndTold) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space, so an address "
                    "space limit cannot be set under it";
#else
    folder.Write("data.txt", kCatAndDog);
    WrittenAWhileAgo("data.txt");
    const std::string copyName = "data.sync-conflict-20261221-060102-ABCDEF7.txt";
    // Written a line at a time: a block this large, once freed, would leave
    // the test's own heap larger for the tests after it.
    std::uintmax_t largeSize = 0;
    {
        std::ofstream copy(folder.File(copyName), std::ios::binary);
        for (std::size_t i = 0; i < 4'000'000; ++i) {
            const std::string line = NumberedLine(i, "word %07zu = palabra %07zu") + "\r\n";
            copy << line;
            largeSize += line.size();
        }
    }
    const std::string outcome = UnderTightMemory(DataFile(), [&](TWordListStore& store) {
        const TMergedCopies merged = TCopyMerge(store).MergeConflictCopies();
        return std::to_string(merged.Copies) + " merged, " + std::to_string(store.List().Count()) +
               " lines, " +
               (merged.Left.size() == 1 && merged.Left[0].Why == TLeftCopy::TWhy::TooLarge
                    ? "left as too large"
                    : "not told");
    });
    EXPECT_EQ(outcome, "0 merged, 2 lines, left as too large");
    EXPECT_EQ(folder.Read("data.txt"), kCatAndDog);
    EXPECT_EQ(fs::file_size(folder.File(copyName)), largeSize);
#endif
}

// Another program writes data.txt in place, piece by piece, as cp, a shell's ">"
// or an editor does, while the user adds a term.
class InPlaceWriter final {
  public:
    InPlaceWriter(std::string fileName, std::string text, std::size_t piece,
                  std::chrono::milliseconds pause)
        : thread_([this, fileName = std::move(fileName), text = std::move(text), piece, pause] {
              const int fd = ::open(fileName.c_str(), O_WRONLY | O_TRUNC);
              for (std::size_t at = 0; at < text.size(); at += piece) {
                  const std::size_t size = std::min(piece, text.size() - at);
                  if (::write(fd, text.data() + at, size) != static_cast<ssize_t>(size))
                      break;
                  begun_ = true;
                  std::this_thread::sleep_for(pause);
              }
              ::close(fd);
          }) {
        while (!begun_)
            std::this_thread::yield();
    }
    ~InPlaceWriter() { thread_.join(); }

  private:
    std::atomic<bool> begun_ = false;
    std::thread thread_;
};

const std::string kWrittenInPlace = NumberedLines(4000, "term %06zu = t\xE9rmino %zu");

TEST_F(WordListStoreTest, AChangeWaitsForAFileBeingWrittenInPlace) {
    TWordListStore store = Loaded(kCatAndDog);
    {
        const InPlaceWriter writer(DataFile(), kWrittenInPlace, 8192,
                                   std::chrono::milliseconds(10));
        EXPECT_EQ(Outcome([&] { store.Add("zebra = cebra"); }), "saved");
    }
    EXPECT_EQ(DataText(), kWrittenInPlace + "zebra = cebra\r\n")
        << "every line of the writer is kept";
}

// A writer that goes on for longer than a change may wait: the change is
// refused, and the writer's file is neither replaced nor read half-written.
TEST_F(WordListStoreTest, AChangeIsRefusedWhileAWriterGoesOnAndItsFileKept) {
    TWordListStore store = Loaded(kCatAndDog);
    {
        const InPlaceWriter writer(DataFile(), kWrittenInPlace, 1024,
                                   std::chrono::milliseconds(15));
        EXPECT_TRUE(Outcome([&] { store.Add("zebra = cebra"); })
                        .starts_with("refused: Nothing was changed: another program is writing " +
                                     DataFile()));
        EXPECT_EQ(store.List().Text(), kCatAndDog) << "the refused change is not in the list";
    }
    EXPECT_EQ(DataText(), kWrittenInPlace);
    WrittenAWhileAgo("data.txt");
    EXPECT_EQ(Outcome([&] { store.Add("zebra = cebra"); }), "saved");
    EXPECT_EQ(DataText(), kWrittenInPlace + "zebra = cebra\r\n");
}

// The moments in between: another program changes data.txt while it is read,
// and just after a save has put its new version in place.
class InterleavingTest;

struct TInterleavingCase {
    const char* name;
    friend void PrintTo(const TInterleavingCase& row, std::ostream* out) { *out << row.name; }
    TFileStep step;
    std::function<void(const InterleavingTest&)> outside;
};

class InterleavingTest : public WordListStoreTest,
                         public testing::WithParamInterface<TInterleavingCase> {
  public:
    void AddFoxInPlaceToData() const { AddFoxInPlace(DataFile()); }
    std::string TemporaryFileOfOurs() const {
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            if (entry.path().filename().string().starts_with(".data.txt.quelvana-"))
                return entry.path().string();
        return "";
    }
    void AddFoxInPlace(const std::string& fileName) const {
        std::ofstream(fileName, std::ios::binary | std::ios::app) << "fox = zorro\r\n";
    }
    void ReplaceOutsideWithFox() const { ReplaceOutside(DataText() + "fox = zorro\r\n"); }
};

TEST_P(InterleavingTest, TheOutsideChangeIsKept) {
    const TInterleavingCase& row = GetParam();
    TWordListStore store = Loaded(kCatAndDog);
    ReplaceOutside(kWithBird);
    bool acted = false;
    store.SetFileSteps([&](TFileStep step) {
        if (step == row.step && !acted) {
            acted = true;
            row.outside(*this);
        }
    });
    EXPECT_EQ(Outcome([&] { store.Add("eel = anguila"); }), "saved");
    ASSERT_TRUE(acted);
    EXPECT_EQ(Outcome([&] { store.Add("gnu = \xF1u"); }), "saved");
    EXPECT_EQ(DataText(), WithLines(kWithBird, {"eel = anguila", "fox = zorro", "gnu = \xF1u"}));
    EXPECT_EQ(store.List().Text(), DataText());
}

INSTANTIATE_TEST_SUITE_P(
    Moments, InterleavingTest,
    testing::Values(
        // Read again: the stamp after the reading differs from the one before.
        TInterleavingCase{"AnEditInPlaceWhileTheFileIsRead", TFileStep::Read,
                          [](const InterleavingTest& test) { test.AddFoxInPlaceToData(); }},
        // A sync tool's rename over the file just saved: the stamp is the saved
        // file's own, so the next change reads the tool's version.
        TInterleavingCase{"ARenameJustAfterTheSave", TFileStep::Published,
                          [](const InterleavingTest& test) { test.ReplaceOutsideWithFox(); }},
        // An editor that had the file open writes into it as the save puts its
        // version in place: its file goes back under the name, and the change
        // is made to it.
        TInterleavingCase{
            "AnEditInPlaceAsTheSaveIsPutInPlace", TFileStep::Published,
            [](const InterleavingTest& test) { test.AddFoxInPlace(test.TemporaryFileOfOurs()); }}),
    [](const testing::TestParamInfo<TInterleavingCase>& info) {
        return std::string(info.param.name);
    });

// The program's waits run on a clock that moves only while they wait, at once.
class TWaitsInNoTime final {
  public:
    TWaitsInNoTime() { TClock::Use(&clock_); }
    TWaitsInNoTime(const TWaitsInNoTime&) = delete;
    TWaitsInNoTime& operator=(const TWaitsInNoTime&) = delete;
    ~TWaitsInNoTime() { TClock::Use(nullptr); }

  private:
    TSteppedClock clock_;
};

TEST_F(WordListStoreTest, AnotherCopyKeepingTheLockGetsTheChangeRefused) {
    const TWaitsInNoTime waits;
    TWordListStore store = Loaded(kCatAndDog);
    const int otherCopy = ::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(otherCopy, LOCK_EX), 0);
    RewriteOutside(kWithBird);
    EXPECT_EQ(store.FollowFile(), TWordListStore::TFollowing::NotYet)
        << "the list is not read while another copy may be saving";
    EXPECT_TRUE(Outcome([&] { store.Add("eel = anguila"); })
                    .starts_with("refused: Nothing was changed: another copy of the program is "
                                 "saving"));
    ::close(otherCopy);
    EXPECT_EQ(DataText(), kWithBird);
    EXPECT_EQ(store.FollowFile(), TWordListStore::TFollowing::Followed);
}

// A folder that may be written but not read cannot be opened to be locked: the
// program still saves there, and says that it cannot lock it.
TEST_F(WordListStoreTest, AFolderThatCannotBeReadIsSaidSoAndStillSavedIn) {
    folder.Write("data.txt", kCatAndDog);
    WrittenAWhileAgo("data.txt");
    fs::permissions(DataFile(), fs::perms(0666));
    fs::permissions(folder.Path(), fs::perms(0333));
    const std::string outcome = InChild([&] {
        BecomeNobodyIfRoot();
        TWordListStore store(DataFile());
        store.Load();
        const std::string warning =
            store.FolderUnreadableForLock() ? LockWarningText(store.FileName()) : "no warning";
        const std::string said = warning.find("may be written but not read, so the program "
                                              "cannot lock it") != std::string::npos
                                     ? "said"
                                     : warning;
        return said + ", " + Outcome([&] { store.Add("eel = anguila"); });
    });
    fs::permissions(folder.Path(), fs::perms::all);
    EXPECT_EQ(outcome, "said, saved");
    EXPECT_EQ(DataText(), kCatAndDog + "eel = anguila\r\n");
}

// Saves on a thread of their own, as the windows have them: each change is
// told how its save went, in the order the changes were made.
class BackgroundSaveTest : public WordListStoreTest {
  protected:
    TWordListStore StartedInBackground(const std::string& text) {
        TWordListStore store = Loaded(text);
        store.SaveInBackground([] {});
        store.SetFileSteps(gate.Steps());
        return store;
    }
    TWhenSaved Note(std::string change) {
        return [this, change = std::move(change)](const std::exception_ptr& failure) {
            told.push_back(change + ": " + Outcome([&] {
                               if (failure)
                                   std::rethrow_exception(failure);
                           }));
        };
    }

    void AddEelAndHoldItsSave(TWordListStore& store) {
        store.Add("eel = anguila", Note("eel"));
        while (gate.Held() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    TSaveGate gate{folder};
    std::vector<std::string> told;
};

TEST_F(BackgroundSaveTest, ChangesMadeWhileASaveRunsAreSavedAfterItInTheirOrder) {
    TWordListStore store = StartedInBackground(kCatAndDog);
    AddEelAndHoldItsSave(store);
    store.Delete("cat = gato", Note("cat"));
    store.Replace("dog = perro", "dog = can", Note("dog"));
    EXPECT_EQ(std::string(store.List().Text()), "dog = can\r\neel = anguila\r\n")
        << "the list shows every change at once";
    EXPECT_TRUE(store.Saving());
    EXPECT_TRUE(told.empty());

    gate.Open();
    store.WaitForSaves();
    EXPECT_EQ(told, (std::vector<std::string>{"eel: saved", "cat: saved", "dog: saved"}));
    EXPECT_EQ(gate.Published(), (std::vector<std::string>{kCatAndDog + "eel = anguila\r\n",
                                                          "dog = can\r\neel = anguila\r\n"}));
    EXPECT_FALSE(store.Saving());
}

TEST_F(BackgroundSaveTest, AFailedSaveIsToldAndItsChangeGoesIntoTheNextSave) {
    TWordListStore store = StartedInBackground(kCatAndDog);
    gate.Open();
    fs::permissions(DataFile(), fs::perms(0444));
    store.Add("eel = anguila", Note("eel"));
    store.WaitForSaves();
    EXPECT_EQ(told, std::vector<std::string>{"eel: Cannot create file " + DataFile()});
    EXPECT_EQ(store.List().Count(), 3u) << "the change stays in the list";

    fs::permissions(DataFile(), fs::perms(0644));
    store.Add("fox = zorro", Note("fox"));
    store.WaitForSaves();
    EXPECT_EQ(told.back(), "fox: saved");
    EXPECT_EQ(DataText(), kCatAndDog + "eel = anguila\r\nfox = zorro\r\n");
}

// Where no thread can be had for a save (here, past the number of processes
// the user may run), the change is saved on the caller's thread, and told as
// any other.
TEST_F(BackgroundSaveTest, WithNoThreadToBeHadTheSaveIsMadeAllTheSame) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer cannot follow a fork once threads have run";
#endif
    folder.Write("data.txt", kCatAndDog);
    WrittenAWhileAgo("data.txt");
    fs::permissions(DataFile(), fs::perms(0666));
    fs::permissions(folder.Path(), fs::perms::all);
    const std::string outcome = InChild([&] {
        // Root may start threads past any such limit.
        BecomeNobodyIfRoot();
        TWordListStore store(DataFile());
        store.Load();
        int wakes = 0;
        store.SaveInBackground([&wakes] { ++wakes; });
        std::string told = "not told";
        rlimit limit{};
        ::getrlimit(RLIMIT_NPROC, &limit);
        const rlimit none{0, limit.rlim_max};
        if (::setrlimit(RLIMIT_NPROC, &none) != 0)
            return std::string("no limit");
        store.Add("eel = anguila", [&](const std::exception_ptr& failure) {
            told = failure ? "failed" : "saved";
        });
        ::setrlimit(RLIMIT_NPROC, &limit);
        const std::string before = told + ", " + std::to_string(wakes) + " wake, ";
        store.FinishSaves();
        return before + told;
    });
    EXPECT_EQ(outcome, "not told, 1 wake, saved");
    EXPECT_EQ(DataText(), kCatAndDog + "eel = anguila\r\n");
}

// The learner deletes a line while the save before runs; meanwhile another
// program puts a version without that line in place. The delete is made to
// that version and its line stays out; nothing else is lost.
TEST_F(BackgroundSaveTest, AChangeMadeDuringASaveMeetsTheVersionAnotherProgramPutInPlace) {
    TWordListStore store = StartedInBackground(kCatAndDog);
    AddEelAndHoldItsSave(store);
    store.Delete("dog = perro", Note("dog"));
    ReplaceOutside("ant = hormiga\r\ncat = gato\r\n");
    gate.Open();
    store.WaitForSaves();
    EXPECT_EQ(told, (std::vector<std::string>{"eel: saved", "dog: saved"}));
    EXPECT_EQ(DataText(), "ant = hormiga\r\ncat = gato\r\neel = anguila\r\n");
    EXPECT_EQ(std::string(store.List().Text()), DataText());
}

} // namespace
