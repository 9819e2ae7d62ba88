/*
 * Drives the main form through adds, edits and deletes while a gate, set as the store's file
 * steps, holds the save of data.txt. The gated tests share one path: start, make a change, wait
 * until the gate holds the save, check what shows meanwhile, then open the gate and read the file
 * once the saves have ended. The gate's count of held saves and its list of published texts show
 * how changes were grouped into saves. The full-disk test uses a small tmpfs in place of the gate.
 */
#include "Eventually.h"
#include "FormsTest.h"

#include "../SaveGate.h"
#include "../SmallTmpfs.h"
#include "files/TextFile.h"
#include "forms/Unit2.h"
#include "ui/text/MemoText.h"
#include "ui/widgets/LineField.h"
#include "ui/widgets/ListBox.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <thread>

namespace {

// Sorted and with CR LF breaks, so that a change alters only its own line and the expected texts
// can be built from this one.
const std::string kWords = "cat = gato\r\ndog = perro\r\nhouse = casa\r\n";

// Notes whether the word list was painted while data.txt still held its old
// text.
class TPaintWatch final : public QObject {
  public:
    explicit TPaintWatch(const TTemporaryFolder& folder) : folder_(folder) {}

    bool paintedBeforeTheSave = false;

  protected:
    // A paint counts only while data.txt still reads as kWords, so one that comes after the save
    // cannot set the flag.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && folder_.Read("data.txt") == kWords)
            paintedBeforeTheSave = true;
        // False passes the event on, so the list still paints itself.
        return false;
    }

  private:
    const TTemporaryFolder& folder_;
};

class BackgroundSaveTest : public FormsTest {
  protected:
    void StartHeld() {
        WriteFiles(kWords);
        Start();
        // Set after the start but before any change, so the first save a test causes already meets
        // the gate.
        Form1().Store().SetFileSteps(gate.Steps());
    }
    void DeleteRow(int row) {
        ClickRow(*Form1().ListBox1, row);
        Form1().Delete2->trigger();
    }
    // Saves the term in the dialog opened by the action, and leaves the dialog.
    void SaveInDialog(QAction& action, const QString& english, const QString& spanish) {
        Tadd& dialog = *Windows().add;
        // Queued before the trigger, so that the event loop runs it once the action has opened the
        // dialog; closing the dialog at the end lets the action finish.
        QTimer::singleShot(0, [&dialog, english, spanish] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            dialog.Edit1->SetText(english);
            dialog.Edit3->SetText(spanish);
            QTest::mouseClick(dialog.Button1, Qt::LeftButton);
            dialog.close();
        });
        action.trigger();
    }
    void TypeIntoSearchInput(const QString& text) {
        Form1().Memo1->setFocus();
        Type(*Form1().Memo1, text);
    }
    QString SearchInput() const { return MemoText(*Form1().Memo1); }

    // Built after the base class's folder, which it is given, and destroyed before it.
    TSaveGate gate{folder};
};

struct TChangeCase {
    const char* name;
    friend void PrintTo(const TChangeCase& row, std::ostream* out) { *out << row.name; }
    // Naming the class here also declares it, ahead of its definition below.
    std::function<void(class WhileSavingTest& test)> change;
    std::string fileAfter;
};

// The base is a GoogleTest fixture already, so only the parameter interface is added;
// TestWithParam would bring in a second testing::Test. The using lines make protected helpers
// public, because the rows' lambdas call them from outside the class.
class WhileSavingTest : public BackgroundSaveTest, public testing::WithParamInterface<TChangeCase> {
  public:
    using BackgroundSaveTest::ClickRow;
    using BackgroundSaveTest::DeleteRow;
    using BackgroundSaveTest::Form1;
    using BackgroundSaveTest::SaveInDialog;
};

// A large list takes a while to write: meanwhile the change shows, and what
// the learner types is taken at once and kept.
TEST_P(WhileSavingTest, TheChangeShowsAndKeysAreTakenWhileTheFileIsWritten) {
    StartHeld();
    // In place before the change, so that no paint the change causes is missed.
    TPaintWatch watch(folder);
    Form1().ListBox1->viewport()->installEventFilter(&watch);
    GetParam().change(*this);
    ASSERT_EVENTUALLY_EQ(gate.Held(), 1);
    EXPECT_EVENTUALLY_EQ(watch.paintedBeforeTheSave, true);
    TypeIntoSearchInput(QStringLiteral("ni\xF1o"));
    EXPECT_EQ(SearchInput(), QStringLiteral("ni\xF1o"));
    EXPECT_EQ(folder.Read("data.txt"), kWords) << "the save is still held";

    gate.Open();
    WaitForTheSaves();
    EXPECT_EQ(folder.Read("data.txt"), GetParam().fileAfter);
    EXPECT_EQ(SearchInput(), QStringLiteral("ni\xF1o")) << "what was typed since stays";
    EXPECT_TRUE(boxes.size() <= 1u) << "at most the question of Delete";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WhileSavingTest,
    testing::Values(TChangeCase{"Add",
                                [](WhileSavingTest& test) {
                                    // "bird" sorts before "cat", so the new line stands in front
                                    // of kWords. The accented letter is U+00E1 in the field and
                                    // the single byte E1 in the file.
                                    test.SaveInDialog(*test.Form1().Add2, QStringLiteral("bird"),
                                                      QStringLiteral("p\xE1jaro"));
                                },
                                "bird = p\xE1jaro\r\n" + kWords},
                    TChangeCase{"Edit",
                                [](WhileSavingTest& test) {
                                    test.ClickRow(*test.Form1().ListBox1, 1);
                                    test.SaveInDialog(*test.Form1().Edit1, QStringLiteral("dog"),
                                                      QStringLiteral("can"));
                                },
                                "cat = gato\r\ndog = can\r\nhouse = casa\r\n"},
                    TChangeCase{"Delete", [](WhileSavingTest& test) { test.DeleteRow(1); },
                                "cat = gato\r\nhouse = casa\r\n"}),
    [](const testing::TestParamInfo<TChangeCase>& info) { return std::string(info.param.name); });

TEST_F(BackgroundSaveTest, AChangeMadeWhileASaveRunsIsSavedAfterItInItsTurn) {
    StartHeld();
    // The first save takes dog and house. While it is held, eel goes in between them and row 2,
    // now house, is deleted, which leaves dog and eel for the second save.
    DeleteRow(0);
    ASSERT_EVENTUALLY_EQ(gate.Held(), 1);
    SaveInDialog(*Form1().Add2, QStringLiteral("eel"), QStringLiteral("anguila"));
    DeleteRow(2);
    EXPECT_EQ(
        ListBoxLines(*Form1().ListBox1),
        (std::vector<QString>{QStringLiteral("dog = perro"), QStringLiteral("eel = anguila")}));
    EXPECT_EQ(gate.Held(), 1) << "the second save waits for the first";

    gate.Open();
    WaitForTheSaves();
    // The count does not fall when the gate opens: three changes made two saves, one for the first
    // delete and one for the add and the second delete together.
    EXPECT_EQ(gate.Held(), 2) << "the changes made meanwhile go in one save";
    EXPECT_EQ(folder.Read("data.txt"), "dog = perro\r\neel = anguila\r\n");
    EXPECT_EQ(gate.Published(), (std::vector<std::string>{"dog = perro\r\nhouse = casa\r\n",
                                                          "dog = perro\r\neel = anguila\r\n"}))
        << "the changes made meanwhile are saved after the first, to the newest list";
}

TEST_F(BackgroundSaveTest, ClosingWaitsForTheSaveAndSaysSo) {
    StartHeld();
    DeleteRow(0);
    ASSERT_EVENTUALLY_EQ(gate.Held(), 1);
    // The gate is opened from a second thread because closing keeps this one waiting for the save.
    // The delay leaves the save held for a while after Quit is triggered.
    std::thread opener([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        gate.Open();
    });
    Form1().Quit1->trigger();
    opener.join();
    EXPECT_EQ(folder.Read("data.txt"), "dog = perro\r\nhouse = casa\r\n")
        << "the program ends only once the file is written";
    EXPECT_EQ(Form1().Edit2->Text(), QStringLiteral("Saving data.txt, then the program closes"));
    EXPECT_FALSE(Form1().Store().Saving());
}

// A disk that fills up during the save: the box comes once the save has
// ended, the term stays in the list, and the rest of the handler is skipped.
TEST_F(BackgroundSaveTest, AFullDiskIsReportedWhenTheSaveEnds) {
    TSmallTmpfs tmpfs;
    if (!tmpfs.MountOver(folder.Path()))
        GTEST_SKIP() << "this user may not mount a tmpfs";
    // Into the folder again, to be on the tmpfs.
    std::filesystem::current_path(folder.Path());
    // Some 600 KB: the old file and a new one together do not fit in 1 MiB.
    WriteFiles(NumberedLines(30'000));
    Start();
    // Text put in beforehand shows at the end whether the handler went on to change the input.
    SetMemoText(*Form1().Memo1, QStringLiteral("query"));
    const std::string before = folder.Read("data.txt");
    SaveInDialog(*Form1().Add2, QStringLiteral("bird"), QStringLiteral("p\xE1jaro"));
    WaitForTheSaves();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("Cannot create file data.txt."));
    EXPECT_EQ(std::string(Form1().WordList().Get(0)), "bird = p\xE1jaro");
    // Compared inside EXPECT_TRUE, so that a failure does not print two texts of some 600 KB.
    EXPECT_TRUE(folder.Read("data.txt") == before) << "the old file is whole";
    EXPECT_EQ(SearchInput(), QStringLiteral("query")) << "the rest of the handler is skipped";
}

} // namespace
