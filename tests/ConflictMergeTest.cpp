#include "SaveGate.h"
#include "TemporaryFolder.h"
#include "files/FileError.h"
#include "store/WordListStore.h"
#include "sync/ConflictCopies.h"
#include "sync/CopyMerge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kShipped = "cat = gato\r\ndog = perro\r\nhouse = casa(la)\r\n";
const std::string kCopyName = "data.sync-conflict-20261221-060102-ABCDEF7.txt";

// One computer of the learner's: its synced folder with data.txt and the
// records beside it, and what it keeps for itself apart.
class TComputer final {
  public:
    TComputer(const std::string& text, const std::string& device)
        : device_(device), store_(folder_.File("data.txt")) {
        folder_.Write("data.txt", text);
        folder_.WrittenAWhileAgo("data.txt");
        store_.SetSync({device_, state_.Path()});
        store_.Load();
    }

    TWordListStore& Store() { return store_; }
    TCopyMerge& Merge() { return merge_; }
    const TTemporaryFolder& Folder() const { return folder_; }
    std::string Data() const { return folder_.Read("data.txt"); }
    bool HasCopy(const std::string& name = kCopyName) const {
        return fs::exists(folder_.File(name));
    }

    // The sync tool carries this computer's records to the other.
    void SendRecordsTo(TComputer& other) const {
        std::error_code none;
        fs::create_directories(other.folder_.Path() / "records", none);
        for (const auto& entry : fs::directory_iterator(folder_.Path() / "records", none))
            if (entry.path().filename().string().find(device_) != std::string::npos)
                fs::copy_file(entry.path(),
                              other.folder_.Path() / "records" / entry.path().filename(),
                              fs::copy_options::overwrite_existing, none);
    }
    // The sync tool carries this computer's data.txt and records to the other,
    // which takes them up.
    void SendTo(TComputer& other) const {
        SendRecordsTo(other);
        other.folder_.ReplaceByRename("data.txt", Data());
        other.store_.FollowFile();
    }
    // After a time apart, in which both changed the list: the sync tool keeps
    // the other computer's data.txt and this one's beside it as a conflict copy,
    // on both computers, and carries the records both ways.
    void LoseConflictTo(TComputer& other, const std::string& copyName = kCopyName) {
        SendRecordsTo(other);
        other.SendRecordsTo(*this);
        other.folder_.Write(copyName, Data());
        fs::rename(folder_.File("data.txt"), folder_.File(copyName));
        folder_.ReplaceByRename("data.txt", other.Data());
        store_.FollowFile();
    }
    // A copy under a conflict copy's name that the sync tool brought.
    void ReceiveCopy(const std::string& text, const std::string& copyName = kCopyName) {
        folder_.Write(copyName, text);
        folder_.WrittenAWhileAgo(copyName);
    }

  private:
    TTemporaryFolder folder_;
    TTemporaryFolder state_;
    std::string device_;
    TWordListStore store_;
    TCopyMerge merge_{store_};
};

std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines)
        text.append(line).append("\r\n");
    return text;
}

// A list of many terms, as a learner's grows.
std::string ManyTerms(int count, const char* word = "term") {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(word) + " " + std::to_string(1000 + i) + " = palabra\r\n";
    return text;
}

struct TForeignCopyCase {
    const char* name;
    friend void PrintTo(const TForeignCopyCase& row, std::ostream* out) { *out << row.name; }
    // The copy's bytes, made from the list the computer holds.
    std::string (*copyOf)(const std::string& list);
    std::string expected;
    bool copyStays;
};

class ForeignCopyTest : public testing::TestWithParam<TForeignCopyCase> {};

const std::string kList = ManyTerms(40);

// A file with a conflict copy's name that no version of this list ever was
// (an old one, an empty one, one cut short, another folder's) takes nothing out.
TEST_P(ForeignCopyTest, TakesNothingOut) {
    TComputer laptop(kList, "AAAAAAAA");
    laptop.Store().Add("bird = p\xE1jaro");
    const std::string held = laptop.Data();
    laptop.ReceiveCopy(GetParam().copyOf(held));
    const TMergedCopies merged = laptop.Merge().MergeConflictCopies();
    EXPECT_EQ(merged.Removed, 0u);
    EXPECT_EQ(laptop.Data(), GetParam().expected.empty() ? held : GetParam().expected);
    EXPECT_EQ(laptop.HasCopy(), GetParam().copyStays);
}

INSTANTIATE_TEST_SUITE_P(
    Copies, ForeignCopyTest,
    testing::Values(
        TForeignCopyCase{
            "AnOldCopy",
            [](const std::string& list) { return list.substr(0, list.find("term 1020")); }, "",
            false},
        TForeignCopyCase{"AnEmptyCopy", [](const std::string&) { return std::string(); }, "",
                         false},
        TForeignCopyCase{"ACopyCutMidLine",
                         [](const std::string& list) { return list.substr(0, list.size() - 5); },
                         "", true},
        TForeignCopyCase{"AnotherFoldersList",
                         [](const std::string&) {
                             return Lines({"ant = hormiga", "zebra = cebra"});
                         },
                         "ant = hormiga\r\nbird = p\xE1jaro\r\n" + kList + "zebra = cebra\r\n",
                         false}),
    [](const testing::TestParamInfo<TForeignCopyCase>& info) {
        return std::string(info.param.name);
    });

TEST(ConflictMergeTest, ACutLastLineIsNoTermAndTheLearnerIsTold) {
    TComputer laptop(kShipped, "AAAAAAAA");
    laptop.ReceiveCopy(kShipped + "eel = anguila\r\nhal");
    const TMergedCopies merged = laptop.Merge().MergeConflictCopies();
    EXPECT_EQ(laptop.Data(), "cat = gato\r\ndog = perro\r\neel = anguila\r\nhouse = casa(la)\r\n");
    ASSERT_EQ(merged.Left.size(), 1u);
    EXPECT_EQ(merged.Left[0].Name, kCopyName);
    EXPECT_EQ(merged.Left[0].Why, TLeftCopy::TWhy::LastLineCut);
    EXPECT_TRUE(laptop.HasCopy());
    EXPECT_TRUE(laptop.Merge().MergeConflictCopies().Left.empty()) << "told once";
}

// Both computers start from the same list, then part; while apart, one
// deletes and edits, the other adds: what each did stays done on both.
TEST(ConflictMergeTest, DeletesAndEditsMadeWhileApartStayMadeFromTheFirstParting) {
    TComputer laptop(kShipped, "AAAAAAAA");
    TComputer desktop(kShipped, "BBBBBBBB");
    laptop.Store().Delete("dog = perro");
    laptop.Store().Replace("cat = gato", "cat = gato(el)");
    desktop.Store().Add("eel = anguila");
    laptop.LoseConflictTo(desktop);
    const TMergedCopies merged = laptop.Merge().MergeConflictCopies();
    const std::string expected = "cat = gato(el)\r\neel = anguila\r\nhouse = casa(la)\r\n";
    EXPECT_EQ(laptop.Data(), expected);
    EXPECT_EQ(merged.Added, 1u) << "the eel";
    EXPECT_EQ(merged.Removed, 0u) << "counted against what the laptop had";
    EXPECT_FALSE(laptop.HasCopy());

    // The desktop merges the same copy, counting against what it had.
    const TMergedCopies there = desktop.Merge().MergeConflictCopies();
    EXPECT_EQ(desktop.Data(), expected);
    EXPECT_EQ(there.Added, 1u) << "the edited cat";
    EXPECT_EQ(there.Removed, 2u) << "the dog and the old cat";
    EXPECT_TRUE(there.Undoable);
}

// A term the laptop added reached the desktop, which deleted it; then, apart,
// the laptop added another: the deleted one stays deleted.
TEST(ConflictMergeTest, ATermDeletedOnTheOtherComputerNeverComesBack) {
    TComputer laptop(kShipped, "AAAAAAAA");
    TComputer desktop(kShipped, "BBBBBBBB");
    laptop.Store().Add("bird = p\xE1jaro");
    laptop.SendTo(desktop);
    desktop.Store().Delete("bird = p\xE1jaro");
    laptop.Store().Add("fox = zorro");
    laptop.LoseConflictTo(desktop);
    const std::string expected = "cat = gato\r\ndog = perro\r\nfox = zorro\r\nhouse = casa(la)\r\n";
    laptop.Merge().MergeConflictCopies();
    EXPECT_EQ(laptop.Data(), expected);
    desktop.Merge().MergeConflictCopies();
    EXPECT_EQ(desktop.Data(), expected);
}

// The other way round: a term added on the desktop reached the laptop, which
// deleted it while apart; the desktop merges.
TEST(ConflictMergeTest, ATermDeletedHereStaysDeletedWhenTheOtherComputerMerges) {
    TComputer laptop(kShipped, "AAAAAAAA");
    TComputer desktop(kShipped, "BBBBBBBB");
    desktop.Store().Add("bird = p\xE1jaro");
    desktop.SendTo(laptop);
    laptop.Store().Delete("bird = p\xE1jaro");
    desktop.Store().Add("eel = anguila");
    laptop.LoseConflictTo(desktop);
    const TMergedCopies merged = desktop.Merge().MergeConflictCopies();
    EXPECT_EQ(desktop.Data(), "cat = gato\r\ndog = perro\r\neel = anguila\r\nhouse = casa(la)\r\n");
    EXPECT_EQ(merged.Added, 0u);
    EXPECT_EQ(merged.Removed, 1u) << "the bird, deleted on the laptop";
}

// Terms no record explains, a restored backup's or an editor's, are kept.
TEST(ConflictMergeTest, ARestoredBackupAndAnEditorsAppendAreKept) {
    TComputer laptop(kShipped, "AAAAAAAA");
    TComputer desktop(kShipped, "BBBBBBBB");
    const std::string backup = ManyTerms(200, "saved") + kShipped;
    laptop.Folder().ReplaceByRename("data.txt", backup);
    laptop.Store().FollowFile();
    laptop.Store().Add("fox = zorro");
    std::ofstream(laptop.Folder().File("data.txt"), std::ios::binary | std::ios::app)
        << "gnu = \xF1u\r\n";
    laptop.Folder().WrittenAWhileAgo("data.txt");
    laptop.Store().FollowFile();
    desktop.Store().Add("eel = anguila");
    laptop.LoseConflictTo(desktop);
    laptop.Merge().MergeConflictCopies();
    TWordList expected;
    expected.LoadText(backup + "fox = zorro\r\ngnu = \xF1u\r\neel = anguila\r\n");
    EXPECT_EQ(laptop.Data(), expected.Text());
}

// The laptop adds a term in a way its own store's record does not show: by a
// second copy of the program on the same computer (whose record is this
// computer's too), or while the record cannot be written (here a file stands
// where its folder would be, as a full disk refuses it). A merge keeps it.
struct TUnnotedAddCase {
    const char* name;
    friend void PrintTo(const TUnnotedAddCase& row, std::ostream* out) { *out << row.name; }
    void (*add)(TComputer& laptop);
};

class UnnotedAddTest : public testing::TestWithParam<TUnnotedAddCase> {};

TEST_P(UnnotedAddTest, IsKeptByAMerge) {
    TComputer laptop(kShipped, "AAAAAAAA");
    TComputer desktop(kShipped, "BBBBBBBB");
    GetParam().add(laptop);
    desktop.Store().Add("eel = anguila");
    laptop.LoseConflictTo(desktop);
    desktop.Merge().MergeConflictCopies();
    EXPECT_EQ(desktop.Data(),
              "cat = gato\r\ndog = perro\r\neel = anguila\r\nfox = zorro\r\nhouse = "
              "casa(la)\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, UnnotedAddTest,
    testing::Values(TUnnotedAddCase{"BySecondCopyOfTheProgram",
                                    [](TComputer& laptop) {
                                        TWordListStore second(laptop.Folder().File("data.txt"));
                                        second.SetSync({"AAAAAAAA", std::nullopt});
                                        second.Load();
                                        second.Add("fox = zorro");
                                        laptop.Store().FollowFile();
                                    }},
                    TUnnotedAddCase{"WhileTheRecordCannotBeWritten",
                                    [](TComputer& laptop) {
                                        laptop.Folder().Write("records", "not a folder");
                                        laptop.Store().Add("fox = zorro");
                                    }}),
    [](const testing::TestParamInfo<TUnnotedAddCase>& info) {
        return std::string(info.param.name);
    });

TEST(ConflictMergeTest, ATermEditedInTwoWaysKeepsBothFormsAndTheyAreNamed) {
    TComputer laptop(kShipped, "AAAAAAAA");
    TComputer desktop(kShipped, "BBBBBBBB");
    laptop.Store().Replace("cat = gato", "cat = gata");
    desktop.Store().Replace("cat = gato", "cat = gato(el)");
    laptop.LoseConflictTo(desktop);
    const TMergedCopies merged = laptop.Merge().MergeConflictCopies();
    EXPECT_EQ(laptop.Data(), "cat = gata\r\ncat = gato(el)\r\ndog = perro\r\nhouse = casa(la)\r\n");
    ASSERT_EQ(merged.TwoForms.size(), 1u);
    EXPECT_EQ(merged.TwoForms[0].Edited, "cat = gato");
    EXPECT_EQ(merged.TwoForms[0].Forms, (std::vector<std::string>{"cat = gata", "cat = gato(el)"}));
    laptop.ReceiveCopy(kShipped, "data.sync-conflict-20261222-101010-BCDEFG8.txt");
    EXPECT_TRUE(laptop.Merge().MergeConflictCopies().TwoForms.empty()) << "told once";
}

// A sync tool puts the other computer's version in place just after this
// computer's save, and keeps no copy: the term this computer added is not lost.
TEST(ConflictMergeTest, ATermAddedHereSurvivesAnOlderVersionPutInItsPlace) {
    TComputer laptop(kShipped, "AAAAAAAA");
    laptop.Store().Add("bird = p\xE1jaro");
    laptop.Folder().ReplaceByRename("data.txt", "cat = gato\r\nhouse = casa(la)\r\n");
    laptop.Store().FollowFile();
    EXPECT_EQ(laptop.Data(), "bird = p\xE1jaro\r\ncat = gato\r\nhouse = casa(la)\r\n");
    EXPECT_EQ(laptop.Store().RecordsApplied().PutBack, 1u);
}

// The other computer's data.txt arrives before its record of the delete: the
// term is put back for now, and taken out once the record comes in.
TEST(ConflictMergeTest, ADeleteWhoseRecordArrivesLateIsMadeWhenItComes) {
    TComputer laptop(kShipped, "AAAAAAAA");
    TComputer desktop(kShipped, "BBBBBBBB");
    laptop.Store().Add("bird = p\xE1jaro");
    laptop.SendTo(desktop);
    desktop.Store().Delete("bird = p\xE1jaro");
    laptop.Folder().ReplaceByRename("data.txt", desktop.Data());
    laptop.Store().FollowFile();
    EXPECT_EQ(laptop.Data(), "bird = p\xE1jaro\r\n" + kShipped);
    desktop.SendRecordsTo(laptop);
    laptop.Store().FollowFile();
    EXPECT_EQ(laptop.Data(), kShipped);
    EXPECT_EQ(laptop.Store().RecordsApplied().TakenOut, 1u);
}

// Where saves run on a thread of their own, so does the save of what another
// computer's record changed in the list: the follow returns while data.txt is
// written, and a change made meanwhile is saved after it, to that list.
TEST(ConflictMergeTest, WhatARecordChangedIsSavedOnTheSavesOwnThread) {
    TComputer laptop(kShipped, "AAAAAAAA");
    TComputer desktop(kShipped, "BBBBBBBB");
    desktop.Store().Delete("dog = perro");
    TSaveGate gate(laptop.Folder());
    laptop.Store().SaveInBackground([] {});
    laptop.Store().SetFileSteps(gate.Steps());
    desktop.SendRecordsTo(laptop);
    laptop.Store().FollowFile();
    while (gate.Held() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string withoutDog = "cat = gato\r\nhouse = casa(la)\r\n";
    EXPECT_EQ(std::string(laptop.Store().List().Text()), withoutDog);
    EXPECT_TRUE(laptop.Store().Saving());
    EXPECT_EQ(laptop.Data(), kShipped) << "held before it is put in place";

    std::string told = "not told";
    laptop.Store().Add("eel = anguila", [&](const std::exception_ptr& failure) {
        told = failure ? "failed" : "saved";
    });
    gate.Open();
    laptop.Store().WaitForSaves();
    EXPECT_EQ(told, "saved");
    EXPECT_EQ(gate.Published(),
              (std::vector<std::string>{withoutDog, "cat = gato\r\neel = anguila\r\n"
                                                    "house = casa(la)\r\n"}));
    EXPECT_EQ(laptop.Store().FollowFile(), TWordListStore::TFollowing::UpToDate);
}

TEST(ConflictMergeTest, WhatAMergeTookOutCanBePutBackAndStays) {
    TComputer laptop(kShipped, "AAAAAAAA");
    TComputer desktop(kShipped, "BBBBBBBB");
    desktop.Store().Delete("dog = perro");
    laptop.Store().Add("eel = anguila");
    desktop.LoseConflictTo(laptop);
    const TMergedCopies merged = laptop.Merge().MergeConflictCopies();
    EXPECT_EQ(merged.Removed, 1u);
    ASSERT_TRUE(laptop.Merge().UndoableMerge());
    EXPECT_EQ(*laptop.Merge().UndoableMerge(), "21 Dec 06:01");
    EXPECT_EQ(laptop.Merge().UndoMerge(), 1u);
    const std::string all = "cat = gato\r\ndog = perro\r\neel = anguila\r\nhouse = casa(la)\r\n";
    EXPECT_EQ(laptop.Data(), all);
    EXPECT_FALSE(laptop.Merge().UndoableMerge());

    // The put back term is recorded as added, and so survives the next merge.
    laptop.ReceiveCopy(kShipped, "data.sync-conflict-20261222-101010-BCDEFG8.txt");
    laptop.Merge().MergeConflictCopies();
    EXPECT_EQ(laptop.Data(), all);
}

TEST(ConflictMergeTest, ACopyThatCannotBeMergedIsLeftAndTheLearnerIsToldWhy) {
    TComputer laptop(kShipped, "AAAAAAAA");
    const std::string utf16("z\0e\0b\0r\0a\0\r\0\n\0", 14);
    laptop.ReceiveCopy(utf16);
    laptop.ReceiveCopy(kShipped + "eel = anguila\r\n", "data-MYLAPTOP.txt");
    const TMergedCopies merged = laptop.Merge().MergeConflictCopies();
    EXPECT_EQ(merged.Copies, 0u);
    EXPECT_EQ(laptop.Data(), kShipped);
    ASSERT_EQ(merged.Left.size(), 2u);
    EXPECT_EQ(merged.Left[0].Name, "data-MYLAPTOP.txt");
    EXPECT_EQ(merged.Left[1].Name, kCopyName);
    EXPECT_EQ(merged.Left[0].Why, TLeftCopy::TWhy::MaybeOneDrive);
    EXPECT_EQ(merged.Left[1].Why, TLeftCopy::TWhy::NulByte);
    EXPECT_EQ(laptop.Folder().Read(kCopyName), utf16);
    EXPECT_TRUE(laptop.HasCopy("data-MYLAPTOP.txt"));
}

TEST(ConflictMergeTest, ALearnersOwnFilesAreLeftAlone) {
    TComputer laptop(kShipped, "AAAAAAAA");
    for (const char* name : {"data (my own backup, not a conflicted copy).txt",
                             "data (conflicted copy).txt", "data (copy).txt"})
        laptop.ReceiveCopy("ant = hormiga\r\n", name);
    const TMergedCopies merged = laptop.Merge().MergeConflictCopies();
    EXPECT_EQ(merged.Copies, 0u);
    EXPECT_EQ(laptop.Data(), kShipped);
    EXPECT_TRUE(laptop.HasCopy("data (my own backup, not a conflicted copy).txt"));
    EXPECT_TRUE(laptop.HasCopy("data (conflicted copy).txt"));
}

// data.txt leads to a list in another folder: the sync tool names its copies
// after that list, beside it.
TEST(ConflictMergeTest, TheCopiesOfTheListALinkLeadsToAreMerged) {
    TTemporaryFolder folder;
    folder.Write("words.txt", kShipped);
    folder.WrittenAWhileAgo("words.txt");
    fs::create_symlink("words.txt", folder.File("data.txt"));
    folder.Write("words.sync-conflict-20261221-060102-ABCDEF7.txt", kShipped + "zebra = cebra\r\n");
    TWordListStore store(folder.File("data.txt"));
    store.Load();
    EXPECT_EQ(TCopyMerge(store).MergeConflictCopies().Copies, 1u);
    EXPECT_EQ(folder.Read("words.txt"), kShipped + "zebra = cebra\r\n");
    EXPECT_TRUE(fs::is_symlink(folder.File("data.txt")));
    EXPECT_FALSE(fs::exists(folder.File("words.sync-conflict-20261221-060102-ABCDEF7.txt")));
}

TEST(ConflictMergeTest, SeveralCopiesAreMergedOldestFirstInOneSave) {
    TComputer fresh(kShipped, "AAAAAAAA");
    fresh.ReceiveCopy(kShipped + "zebra = cebra\r\n",
                      "data.sync-conflict-20261221-070000-ABCDEF7.txt");
    fresh.ReceiveCopy("ant = hormiga\r\n" + kShipped,
                      "data (conflicted copy 2026-12-20 101500).txt");
    const TMergedCopies merged = fresh.Merge().MergeConflictCopies();
    EXPECT_EQ(merged.Copies, 2u);
    EXPECT_EQ(merged.Added, 2u);
    EXPECT_EQ(merged.NewestTime, "21 Dec 07:00");
    EXPECT_EQ(fresh.Data(), "ant = hormiga\r\n" + kShipped + "zebra = cebra\r\n");
    EXPECT_TRUE(FindConflictCopies(fresh.Folder().File("data.txt")).empty());
}

// Both computers see the same copy and merge it before either hears of the
// other's merge: they write the same bytes.
TEST(ConflictMergeTest, TwoComputersMergingTheSameCopyWriteTheSameFile) {
    TComputer laptop(kShipped, "AAAAAAAA");
    TComputer desktop(kShipped, "BBBBBBBB");
    laptop.Store().Add("bird = p\xE1jaro");
    desktop.Store().Delete("dog = perro");
    desktop.Store().Add("eel = anguila");
    laptop.LoseConflictTo(desktop);
    laptop.Merge().MergeConflictCopies();
    desktop.Merge().MergeConflictCopies();
    EXPECT_EQ(laptop.Data(), desktop.Data());
    EXPECT_EQ(laptop.Data(),
              "bird = p\xE1jaro\r\ncat = gato\r\neel = anguila\r\nhouse = casa(la)\r\n");

    const fs::file_time_type saved = fs::last_write_time(laptop.Folder().File("data.txt"));
    laptop.ReceiveCopy(desktop.Data(), "data.sync-conflict-20261221-060110-BCDEFG8.txt");
    const TMergedCopies again = laptop.Merge().MergeConflictCopies();
    EXPECT_EQ(again.Copies, 1u);
    EXPECT_EQ(again.Added + again.Removed, 0u);
    EXPECT_FALSE(laptop.HasCopy("data.sync-conflict-20261221-060110-BCDEFG8.txt"));
    EXPECT_EQ(fs::last_write_time(laptop.Folder().File("data.txt")), saved)
        << "nothing new came in, so nothing was saved";
}

TEST(ConflictMergeTest, ACopyNotInTheListsOrderIsSortedFirst) {
    TComputer fresh(kShipped, "AAAAAAAA");
    fresh.ReceiveCopy("zebra = cebra\rcat = gato\rant = hormiga\r");
    fresh.Merge().MergeConflictCopies();
    EXPECT_EQ(fresh.Data(), "ant = hormiga\r\n" + kShipped + "zebra = cebra\r\n");
    EXPECT_FALSE(fresh.HasCopy());
}

TEST(ConflictMergeTest, NothingIsMergedIntoAFileNotReadWhole) {
    const std::string cut = kShipped + std::string("\0fox = zorro\r\n", 14);
    TComputer fresh(cut, "AAAAAAAA");
    fresh.ReceiveCopy(kShipped + "zebra = cebra\r\n");
    const TMergedCopies merged = fresh.Merge().MergeConflictCopies();
    EXPECT_EQ(merged.Copies, 0u);
    EXPECT_EQ(fresh.Data(), cut);
    EXPECT_TRUE(fresh.HasCopy());
}

// An editor that had data.txt open writes into it just as the merged file is
// put in place: its version goes back under the name, and the copy is merged
// into it next time.
TEST(ConflictMergeTest, AVersionWrittenDuringTheSaveIsKeptAndTheCopyWaitsForIt) {
    TComputer fresh(kShipped, "AAAAAAAA");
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
    const TMergedCopies first = fresh.Merge().MergeConflictCopies();
    ASSERT_TRUE(written);
    EXPECT_EQ(first.Copies, 0u);
    EXPECT_EQ(fresh.Data(), kShipped + "ant = hormiga\r\n");
    EXPECT_TRUE(fresh.HasCopy());
    ASSERT_TRUE(first.LookAgainIn);

    EXPECT_EQ(fresh.Merge().MergeConflictCopies().Copies, 1u);
    EXPECT_EQ(fresh.Data(), "ant = hormiga\r\n" + kShipped + "zebra = cebra\r\n");
    EXPECT_FALSE(fresh.HasCopy());
}

// A merge killed at start-up leaves its temporary file, and a record kept
// small that was killed its own: the next start removes them.
TEST(ConflictMergeTest, TheTemporaryFileOfAKilledSaveIsGoneAtTheNextStart) {
    TTemporaryFolder folder;
    folder.Write("data.txt", kShipped);
    folder.WrittenAWhileAgo("data.txt");
    folder.Write(".data.txt.quelvana-Ab12Cd", kShipped + "half");
    fs::create_directories(folder.Path() / "records");
    folder.Write("records/.changes-AAAAAAAA.txt.quelvana-new", "quelvana-record changes 1\n");
    TWordListStore store(folder.File("data.txt"));
    store.SetSync({"AAAAAAAA", std::nullopt});
    store.Load();
    EXPECT_FALSE(fs::exists(folder.File(".data.txt.quelvana-Ab12Cd")));
    EXPECT_FALSE(fs::exists(folder.File("records/.changes-AAAAAAAA.txt.quelvana-new")));
    EXPECT_EQ(folder.Read("data.txt"), kShipped);
}

} // namespace
