/*
 * Runs the whole program on a temporary folder and checks what happens to the word list when files
 * from another computer turn up beside it. The plain tests put a conflict copy there before or
 * after Start and expect a union of both lists. The synced tests start with a store that keeps
 * change records, then deliver another computer's record or an older data.txt. Each test compares
 * data.txt with the list box, and expects that no message box was opened.
 */
#include "Eventually.h"
#include "FormsTest.h"

#include "ui/widgets/LineField.h"
#include "ui/widgets/ListBox.h"

#include "records/ChangeRecord.h"

#include <QAction>

#include <chrono>
#include <filesystem>

namespace {

const std::string kWords = "cat = gato\r\ndog = perro\r\nhouse = casa\r\n";

// The copy a sync tool keeps of the other computer's version; without a
// history, every line of both is kept.
TEST_F(FormsTest, AConflictCopyFoundAtStartUpIsMergedAndTheLearnerIsToldOnce) {
    WriteFiles(kWords);
    // The copy shares cat and house with data.txt and adds ant and zebra, so 3 + 4 lines become 5
    // and the message counts 2. It lacks dog, which must survive, as a missing line is no proof of
    // a delete.
    folder.Write("data.sync-conflict-20261221-060102-ABCDEF7.txt",
                 "ant = hormiga\r\ncat = gato\r\nhouse = casa\r\nzebra = cebra\r\n");
    Start();
    EXPECT_EQ(folder.Read("data.txt"),
              "ant = hormiga\r\ncat = gato\r\ndog = perro\r\nhouse = casa\r\nzebra = cebra\r\n");
    EXPECT_FALSE(
        std::filesystem::exists(folder.File("data.sync-conflict-20261221-060102-ABCDEF7.txt")));
    EXPECT_EQ(Form1().ListBox1->model()->rowCount(), 5);
    EXPECT_TRUE(Form1().Edit2->Text().startsWith(
        QStringLiteral("2 terms from your other computer were added (sync conflict of 21 Dec "
                       "06:01)")))
        << Form1().Edit2->Text().toStdString();
    EXPECT_TRUE(boxes.empty()) << "no box is asked to be clicked";
}

TEST_F(FormsTest, AConflictCopyThatAppearsWhileTheProgramRunsIsMergedAtOnce) {
    const TSteppedTime steppedTime;
    WriteFiles(kWords);
    Start();
    folder.Write("data (conflicted copy 2026-12-21 071500).txt.part", kWords + "zebra = cebra\r\n");
    // The rename makes the complete copy appear under its final name in one step; written there
    // directly, it could be picked up half finished.
    std::filesystem::rename(folder.File("data (conflicted copy 2026-12-21 071500).txt.part"),
                            folder.File("data (conflicted copy 2026-12-21 071500).txt"));
    ASSERT_EVENTUALLY_EQ(Form1().ListBox1->model()->rowCount(), 4);
    EXPECT_EQ(folder.Read("data.txt"), kWords + "zebra = cebra\r\n");
    // The removal of the copy gets its own wait because it may come after the list has been
    // updated. data.txt above is read without one, so it must already be written when the fourth
    // row shows.
    ASSERT_EVENTUALLY_EQ(
        std::filesystem::exists(folder.File("data (conflicted copy 2026-12-21 071500).txt")),
        false);
    EXPECT_TRUE(Form1().Edit2->Text().startsWith(QStringLiteral(
        "1 term from your other computer was added (sync conflict of 21 Dec 07:15)")))
        << Form1().Edit2->Text().toStdString();
    EXPECT_TRUE(boxes.empty());
}

// The program as the quelvana command starts it: noting its changes as this
// computer's, and keeping what a merge takes out.
class SyncedFormsTest : public FormsTest {
  protected:
    // SetSync has to come before Load, so that the first load already knows this computer's name
    // and the state folder. The name differs from the BBBBBBBB that OtherComputerNotes uses, so
    // the two records stay apart.
    void StartSynced() {
        Start([this] {
            TWordListStore store("data.txt");
            store.SetSync({"AAAAAAAA", state.Path()});
            store.Load();
            return store;
        });
    }
    // The other computer's record of a change to the list arrives.
    void OtherComputerNotes(bool removed, const std::string& line) {
        // The record is written under records-arriving and then moved into the program's records
        // folder, so it arrives there whole. Its time is the present one, in milliseconds since
        // the epoch.
        TChangeRecord("records-arriving", "BBBBBBBB")
            .Note({{removed, line, removed ? 0u : 1u, std::nullopt}},
                  std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count());
        std::filesystem::create_directories(folder.Path() / "records");
        std::filesystem::rename(folder.Path() / "records-arriving/records/changes-BBBBBBBB.txt",
                                folder.Path() / "records/changes-BBBBBBBB.txt");
    }

    TTemporaryFolder state;
    const TSteppedTime steppedTime;
};

TEST_F(SyncedFormsTest, ADeleteMadeOnTheOtherComputerWhileTheProgramRunsIsMadeHereToo) {
    WriteFiles(kWords);
    StartSynced();
    ASSERT_FALSE(Form1().UndoMerge1->isVisible());
    OtherComputerNotes(true, "dog = perro");
    ASSERT_EVENTUALLY_EQ(Form1().ListBox1->model()->rowCount(), 2);
    // Saved on the save's own thread, as a change is.
    WaitForTheSaves();
    EXPECT_EQ(folder.Read("data.txt"), "cat = gato\r\nhouse = casa\r\n");
    EXPECT_TRUE(Form1().Edit2->Text().startsWith(
        QStringLiteral("1 term deleted on another computer was taken out")))
        << Form1().Edit2->Text().toStdString();

    // The learner wants it back.
    ASSERT_TRUE(Form1().UndoMerge1->isVisible());
    // The undo puts dog back at its sorted place between cat and house, so the file equals kWords
    // again, and the action hides itself once used.
    Form1().UndoMerge1->trigger();
    WaitForTheSaves();
    EXPECT_EQ(folder.Read("data.txt"), kWords);
    EXPECT_EQ(Form1().Edit2->Text(), QStringLiteral("1 term that the merge took out was put back"));
    EXPECT_FALSE(Form1().UndoMerge1->isVisible());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SyncedFormsTest, ATermEveryRecordShowsAddedIsPutBackWhenTheFileLosesIt) {
    WriteFiles(kWords);
    StartSynced();
    Form1().Store().Add("zebra = cebra");
    // A sync tool puts an older version in place just after the save.
    folder.ReplaceByRename("data.txt", kWords);
    // The replacement has just taken zebra out of the file, so this wait can end only when the
    // program has written the line back.
    ASSERT_EVENTUALLY_EQ(folder.Read("data.txt"), kWords + "zebra = cebra\r\n");
    EXPECT_EQ(Form1().ListBox1->model()->rowCount(), 4);
    EXPECT_TRUE(boxes.empty());
}

} // namespace
