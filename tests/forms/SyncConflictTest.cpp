#include "Eventually.h"
#include "FormsTest.h"

#include "ui/LineField.h"
#include "ui/ListBox.h"

#include <filesystem>

namespace {

const std::string kWords = "cat = gato\r\ndog = perro\r\nhouse = casa\r\n";

// The copy a sync tool keeps of the other computer's version; without a
// history, every line of both is kept.
TEST_F(FormsTest, AConflictCopyFoundAtStartUpIsMergedAndTheLearnerIsToldOnce) {
    WriteFiles(kWords);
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
    WriteFiles(kWords);
    Start();
    folder.Write("data (conflicted copy 2026-12-21 071500).txt.part", kWords + "zebra = cebra\r\n");
    std::filesystem::rename(folder.File("data (conflicted copy 2026-12-21 071500).txt.part"),
                            folder.File("data (conflicted copy 2026-12-21 071500).txt"));
    ASSERT_EVENTUALLY_EQ(Form1().ListBox1->model()->rowCount(), 4);
    EXPECT_EQ(folder.Read("data.txt"), kWords + "zebra = cebra\r\n");
    ASSERT_EVENTUALLY_EQ(
        std::filesystem::exists(folder.File("data (conflicted copy 2026-12-21 071500).txt")),
        false);
    EXPECT_TRUE(Form1().Edit2->Text().startsWith(QStringLiteral(
        "1 term from your other computer was added (sync conflict of 21 Dec 07:15)")))
        << Form1().Edit2->Text().toStdString();
    EXPECT_TRUE(boxes.empty());
}

} // namespace
