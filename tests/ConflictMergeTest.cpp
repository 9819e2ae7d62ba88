#include "TemporaryFolder.h"
#include "wordlist/ConflictCopies.h"
#include "wordlist/FileError.h"
#include "wordlist/MergeNotice.h"
#include "wordlist/WordListStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kShipped = "cat = gato\r\ndog = perro\r\nhouse = casa(la)\r\n";
const std::string kCopyName = "data.sync-conflict-20261221-060102-ABCDEF7.txt";

// One computer: its synced folder with data.txt, and its history kept apart.
class TComputer final {
  public:
    explicit TComputer(const std::string& text, bool withHistory = true)
        : store_(folder_.File("data.txt")) {
        folder_.Write("data.txt", text);
        folder_.WrittenAWhileAgo("data.txt");
        if (withHistory)
            store_.SetSyncHistory(TSyncHistory(history_.Path() / "history"));
        store_.Load();
    }

    TWordListStore& Store() { return store_; }
    // The other computer's save arrives, and the program takes it up.
    void TakeUp(const std::string& text) {
        folder_.ReplaceByRename("data.txt", text);
        store_.FollowFile();
    }
    const TTemporaryFolder& Folder() const { return folder_; }
    std::string Data() const { return folder_.Read("data.txt"); }
    bool HasCopy(const std::string& name = kCopyName) const {
        return fs::exists(folder_.File(name));
    }
    // The sync tool brings in the other computer's version, and keeps this
    // computer's own beside it as the conflict copy, as Syncthing does when
    // this computer loses the conflict.
    void LoseConflictTo(const std::string& theirs, const std::string& copyName = kCopyName) {
        fs::rename(folder_.File("data.txt"), folder_.File(copyName));
        folder_.ReplaceByRename("data.txt", theirs);
    }
    // The sync tool brings the other computer's lost version in as a copy.
    void ReceiveCopy(const std::string& text, const std::string& copyName = kCopyName) {
        folder_.Write(copyName, text);
        folder_.WrittenAWhileAgo(copyName);
    }

  private:
    TTemporaryFolder folder_;
    TTemporaryFolder history_;
    TWordListStore store_;
};

// Both computers have the shipped list, which this one took up from the other;
// this one then added a term, and the other deleted the dog and added
// an eel; the other's version won.
TEST(ConflictMergeTest, TheComputerThatLostMergesAtOnceAndRemovesTheCopy) {
    TComputer laptop("");
    laptop.TakeUp(kShipped);
    laptop.Store().Add("bird = p\xE1jaro");
    laptop.LoseConflictTo("cat = gato\r\neel = anguila\r\nhouse = casa(la)\r\n");
    laptop.Store().FollowFile();

    const TWordListStore::TMergedCopies merged = laptop.Store().MergeConflictCopies();
    EXPECT_EQ(merged.Copies, 1u);
    EXPECT_EQ(merged.Added, 1u);
    EXPECT_EQ(merged.Removed, 0u);
    EXPECT_EQ(merged.NewestTime, "21 Dec 06:01");
    EXPECT_FALSE(merged.WithoutBase);
    const std::string expected =
        "bird = p\xE1jaro\r\ncat = gato\r\neel = anguila\r\nhouse = casa(la)\r\n";
    EXPECT_EQ(laptop.Data(), expected) << "the dog stays deleted";
    EXPECT_EQ(laptop.Store().List().Text(), expected);
    EXPECT_FALSE(laptop.HasCopy());
}

TEST(ConflictMergeTest, ACopyOfAnotherComputersSaveIsLeftToItUntilItsMergeComesIn) {
    TComputer desktop("");
    desktop.TakeUp(kShipped);
    desktop.Store().Add("eel = anguila");
    const std::string lost = "bird = p\xE1jaro\r\n" + kShipped;
    desktop.ReceiveCopy(lost);
    const TWordListStore::TMergedCopies waiting = desktop.Store().MergeConflictCopies();
    EXPECT_EQ(waiting.Copies, 0u);
    ASSERT_TRUE(waiting.LookAgainIn);
    EXPECT_GT(waiting.LookAgainIn->count(), 50);
    EXPECT_LE(waiting.LookAgainIn->count(), 60);
    EXPECT_TRUE(desktop.HasCopy());
    EXPECT_EQ(desktop.Data(), "cat = gato\r\ndog = perro\r\neel = anguila\r\nhouse = casa(la)\r\n");

    // The laptop lost, merged, and its merged file arrives: the copy holds
    // nothing that the list lacks, and goes.
    desktop.Folder().ReplaceByRename("data.txt", "bird = p\xE1jaro\r\ncat = gato\r\ndog = "
                                                 "perro\r\neel = anguila\r\nhouse = casa(la)\r\n");
    desktop.Store().FollowFile();
    const TWordListStore::TMergedCopies done = desktop.Store().MergeConflictCopies();
    EXPECT_EQ(done.Copies, 1u);
    EXPECT_EQ(done.Added + done.Removed, 0u);
    EXPECT_FALSE(desktop.HasCopy());
    EXPECT_FALSE(done.LookAgainIn);
}

// The list a computer first starts with may be one that the other computer
// never had: it is no base, and a merge keeps every line of both.
TEST(ConflictMergeTest, TheListOfAFirstStartIsNoBase) {
    TComputer desktop(kShipped);
    desktop.Store().Add("eel = anguila");
    desktop.ReceiveCopy("cat = gato\r\nzebra = cebra\r\n");
    const TWordListStore::TMergedCopies merged = desktop.Store().MergeConflictCopies();
    EXPECT_EQ(merged.Copies, 1u);
    EXPECT_TRUE(merged.WithoutBase);
    EXPECT_EQ(desktop.Data(), "cat = gato\r\ndog = perro\r\neel = anguila\r\nhouse = "
                              "casa(la)\r\nzebra = cebra\r\n");
}

TEST(ConflictMergeTest, WithoutAHistoryEveryLineOfBothIsKept) {
    TComputer fresh(kShipped, false);
    fresh.ReceiveCopy("cat = gato\r\nhouse = casa(la)\r\nzebra = cebra\r\n");
    const TWordListStore::TMergedCopies merged = fresh.Store().MergeConflictCopies();
    EXPECT_EQ(merged.Copies, 1u);
    EXPECT_TRUE(merged.WithoutBase);
    EXPECT_EQ(fresh.Data(), kShipped + "zebra = cebra\r\n") << "the dog is kept: nothing tells "
                                                               "that it was deleted";
    EXPECT_FALSE(fresh.HasCopy());
}

// Both computers see the same copy and merge it before either hears of the
// other's merge: they write the same bytes, so the sync tool has nothing to
// set against each other, and the copy that it may yet make of one merged file
// beside the other is taken for what it is, nothing new.
TEST(ConflictMergeTest, TwoComputersMergingTheSameCopyWriteTheSameFile) {
    const std::string winner = "cat = gato\r\neel = anguila\r\nhouse = casa(la)\r\n";
    const std::string lost = "bird = p\xE1jaro\r\n" + kShipped;
    TComputer laptop(winner, false);
    TComputer desktop(winner, false);
    laptop.ReceiveCopy(lost);
    desktop.ReceiveCopy(lost);
    laptop.Store().MergeConflictCopies();
    desktop.Store().MergeConflictCopies();
    EXPECT_EQ(laptop.Data(), desktop.Data());
    EXPECT_EQ(laptop.Data(), "bird = p\xE1jaro\r\ncat = gato\r\ndog = perro\r\neel = "
                             "anguila\r\nhouse = casa(la)\r\n");

    const fs::file_time_type saved = fs::last_write_time(laptop.Folder().File("data.txt"));
    laptop.ReceiveCopy(desktop.Data(), "data.sync-conflict-20261221-060110-BCDEFG8.txt");
    const TWordListStore::TMergedCopies again = laptop.Store().MergeConflictCopies();
    EXPECT_EQ(again.Copies, 1u);
    EXPECT_EQ(again.Added + again.Removed, 0u);
    EXPECT_FALSE(laptop.HasCopy("data.sync-conflict-20261221-060110-BCDEFG8.txt"));
    EXPECT_EQ(fs::last_write_time(laptop.Folder().File("data.txt")), saved)
        << "nothing new came in, so nothing was saved";
}

TEST(ConflictMergeTest, SeveralCopiesAreMergedOldestFirstInOneSave) {
    TComputer fresh(kShipped, false);
    fresh.ReceiveCopy(kShipped + "zebra = cebra\r\n",
                      "data.sync-conflict-20261221-070000-ABCDEF7.txt");
    fresh.ReceiveCopy("ant = hormiga\r\n" + kShipped,
                      "data (conflicted copy 2026-12-20 101500).txt");
    const TWordListStore::TMergedCopies merged = fresh.Store().MergeConflictCopies();
    EXPECT_EQ(merged.Copies, 2u);
    EXPECT_EQ(merged.Added, 2u);
    EXPECT_EQ(merged.NewestTime, "21 Dec 07:00");
    EXPECT_EQ(fresh.Data(), "ant = hormiga\r\n" + kShipped + "zebra = cebra\r\n");
    EXPECT_TRUE(FindConflictCopies(fresh.Folder().File("data.txt")).empty());
}

TEST(ConflictMergeTest, ACopyNotInTheListsOrderIsSortedFirst) {
    TComputer fresh(kShipped, false);
    fresh.ReceiveCopy("zebra = cebra\rcat = gato\rant = hormiga\r");
    fresh.Store().MergeConflictCopies();
    EXPECT_EQ(fresh.Data(), "ant = hormiga\r\n" + kShipped + "zebra = cebra\r\n");
    EXPECT_FALSE(fresh.HasCopy());
}

TEST(ConflictMergeTest, ACopyThatCannotBeReadWholeIsLeftAsItIs) {
    TComputer fresh(kShipped, false);
    const std::string cut("zebra = cebra\r\n\0ant = hormiga\r\n", 32);
    fresh.ReceiveCopy(cut);
    const TWordListStore::TMergedCopies merged = fresh.Store().MergeConflictCopies();
    EXPECT_EQ(merged.Copies, 0u);
    EXPECT_EQ(fresh.Data(), kShipped);
    EXPECT_EQ(fresh.Folder().Read(kCopyName), cut);
}

TEST(ConflictMergeTest, NothingIsMergedIntoAFileNotReadWhole) {
    const std::string cut = kShipped + std::string("\0fox = zorro\r\n", 14);
    TComputer fresh(cut, false);
    fresh.ReceiveCopy(kShipped + "zebra = cebra\r\n");
    const TWordListStore::TMergedCopies merged = fresh.Store().MergeConflictCopies();
    EXPECT_EQ(merged.Copies, 0u);
    EXPECT_EQ(fresh.Data(), cut);
    EXPECT_TRUE(fresh.HasCopy());
}

// An editor that had data.txt open writes into it just as the merged file is
// put in place: its version goes back under the name, and the copy is merged
// into it next time.
TEST(ConflictMergeTest, AVersionWrittenDuringTheSaveIsKeptAndTheCopyWaitsForIt) {
    TComputer fresh(kShipped, false);
    fresh.ReceiveCopy(kShipped + "zebra = cebra\r\n");
    bool written = false;
    fresh.Store().SetFileSteps([&](TFileStep step) {
        if (step != TFileStep::Published || written)
            return;
        written = true;
        for (const auto& entry : fs::directory_iterator(fresh.Folder().Path()))
            if (entry.path().filename().string().starts_with(".data.txt.quelvana-"))
                std::ofstream(entry.path(), std::ios::binary | std::ios::app)
                    << "ant = hormiga\r\n";
    });
    const TWordListStore::TMergedCopies first = fresh.Store().MergeConflictCopies();
    ASSERT_TRUE(written);
    EXPECT_EQ(first.Copies, 0u);
    EXPECT_EQ(fresh.Data(), kShipped + "ant = hormiga\r\n");
    EXPECT_TRUE(fresh.HasCopy());
    ASSERT_TRUE(first.LookAgainIn);

    EXPECT_EQ(fresh.Store().MergeConflictCopies().Copies, 1u);
    EXPECT_EQ(fresh.Data(), "ant = hormiga\r\n" + kShipped + "zebra = cebra\r\n");
    EXPECT_FALSE(fresh.HasCopy());
}

// The base moves on with every version taken up and saved on top of: a term
// this computer added long ago, which the other computer has since deleted,
// stays deleted.
TEST(ConflictMergeTest, TheBaseIsTheVersionThisComputersLastSavesWereMadeOn) {
    TComputer laptop("");
    laptop.TakeUp(kShipped);
    laptop.Store().Add("bird = p\xE1jaro");
    const std::string withEel = "bird = p\xE1jaro\r\n" + kShipped + "eel = anguila\r\n";
    laptop.Folder().ReplaceByRename("data.txt", withEel);
    laptop.Store().FollowFile();
    laptop.Store().Add("fox = zorro");
    // The other computer deleted the bird from the version with the eel and
    // added a gnu, and won.
    laptop.LoseConflictTo(kShipped + "eel = anguila\r\ngnu = \xF1u\r\n");
    laptop.Store().FollowFile();
    laptop.Store().MergeConflictCopies();
    EXPECT_EQ(laptop.Data(), "cat = gato\r\ndog = perro\r\neel = anguila\r\nfox = zorro\r\ngnu = "
                             "\xF1u\r\nhouse = casa(la)\r\n");
    EXPECT_FALSE(laptop.HasCopy());
}

struct TNoticeCase {
    const char* name;
    friend void PrintTo(const TNoticeCase& row, std::ostream* out) { *out << row.name; }
    TWordListStore::TMergedCopies merged;
    std::string notice;
};

TWordListStore::TMergedCopies Merged(std::size_t copies, std::string newestTime, std::size_t added,
                                     std::size_t removed, bool withoutBase = false) {
    TWordListStore::TMergedCopies merged;
    merged.Copies = copies;
    merged.NewestTime = std::move(newestTime);
    merged.Added = added;
    merged.Removed = removed;
    merged.WithoutBase = withoutBase;
    return merged;
}

class MergeNoticeTest : public testing::TestWithParam<TNoticeCase> {};

TEST_P(MergeNoticeTest, SaysInOneLineWhatCameIn) {
    EXPECT_EQ(MergeNotice(GetParam().merged), GetParam().notice);
}

INSTANTIATE_TEST_SUITE_P(
    Notices, MergeNoticeTest,
    testing::Values(
        TNoticeCase{"TermsAdded", Merged(1, "21 Dec 06:01", 12, 0),
                    "12 terms from your other computer were added (sync conflict of 21 Dec 06:01)"},
        TNoticeCase{"OneTermAddedFromSeveralCopies", Merged(3, "21 Dec 06:01", 1, 0),
                    "1 term from your other computer was added (3 sync conflicts, the last of 21 "
                    "Dec 06:01)"},
        TNoticeCase{"AddedAndTakenOut", Merged(1, "5 Mar", 2, 1),
                    "2 terms from your other computer were added and 1 term taken out as it "
                    "deleted or changed them (sync conflict of 5 Mar)"},
        TNoticeCase{"OnlyTakenOut", Merged(1, "5 Mar", 0, 2),
                    "2 terms deleted or changed on your other computer were taken out (sync "
                    "conflict of 5 Mar)"},
        TNoticeCase{"NothingNew", Merged(1, "", 0, 0),
                    "Your other computer's copy of the list held nothing new (sync conflict)"},
        TNoticeCase{"WithoutABase", Merged(1, "21 Dec 06:01", 2, 0, true),
                    "2 terms from your other computer were added (sync conflict of 21 Dec "
                    "06:01); with no earlier version known to both computers, every term of "
                    "both was kept"}),
    [](const testing::TestParamInfo<TNoticeCase>& info) { return std::string(info.param.name); });

} // namespace
