/*
 * Drives the dialog that adds and edits terms as a user would, and checks the saved file, the list
 * in memory and the message boxes. A single dialog object serves both adding and editing, so its
 * fields and its mode can carry over from one opening to the next, and several tests pin down when
 * they must not. Work in the open dialog goes through InDialogOpenedBy, and ClickAdd waits for the
 * save before anything reads data.txt. A second fixture repeats the editing with a word far longer
 * than a line edit shows.
 */
#include "FormsTest.h"
#include "SameLongText.h"

#include "forms/Unit2.h"
#include "ui/text/MemoText.h"
#include "ui/text/Windows1252.h"
#include "ui/widgets/LineField.h"
#include "ui/widgets/ListBox.h"
#include "wordlist/EntryLine.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class TermEditingTest : public FormsTest {
  protected:
    // The file is deliberately unsorted. The list shows it sorted, so row 0 is cat, row 1 dog and
    // row 2 house, while the file keeps its old order until the first save. A test can therefore
    // tell from the order alone whether anything was written.
    void SetUp() override {
        WriteFiles("house (noun) = casa\r\ncat = gato\r\ndog = perro\r\n");
        Start();
    }

    Tadd& Dialog() const { return *Windows().add; }

    void FillDialog(const QString& english, const QString& englishInfo, const QString& spanish,
                    const QString& spanishInfo) const {
        Dialog().Edit1->SetText(english);
        Dialog().Edit2->SetText(englishInfo);
        Dialog().Edit3->SetText(spanish);
        Dialog().Edit4->SetText(spanishInfo);
    }
    // Without the wait, DataFile could read the file before the save has reached it.
    void ClickAdd() const {
        QTest::mouseClick(Dialog().Button1, Qt::LeftButton);
        WaitForTheSaves();
    }

    // Opens the modal dialog through the menu action and works in it while it is open.
    void InDialogOpenedBy(QAction& action, const std::function<void()>& work) const {
        // The timer is queued before the trigger because trigger returns only after the modal
        // dialog has closed; the dialog's own event loop then runs the work. The dialog is closed
        // here if the work left it open, or the test would hang.
        QTimer::singleShot(0, [this, work] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&Dialog()));
            work();
            if (Dialog().isVisible())
                Dialog().close();
        });
        action.trigger();
    }

    std::string DataFile() const { return folder.Read("data.txt"); }
};

TEST_F(TermEditingTest, AddSavesTheTermAndStaysOpenForTheNext) {
    SetMemoText(*Form1().Memo1, QStringLiteral("query"));
    InDialogOpenedBy(*Form1().Add2, [this] {
        EXPECT_TRUE(Dialog().Edit1->hasFocus());
        FillDialog("house", "noun", QString::fromUtf8("casa"), "f");
        ClickAdd();
        EXPECT_TRUE(Dialog().isVisible());
        EXPECT_TRUE(Dialog().Edit1->Text().isEmpty() && Dialog().Edit4->Text().isEmpty());
        EXPECT_TRUE(Dialog().Edit1->hasFocus());
    });
    // The new line is written without a blank before the bracket, so it differs from the old house
    // line and both are kept. The old one comes first because a blank sorts before a bracket.
    EXPECT_EQ(DataFile(),
              "cat = gato\r\ndog = perro\r\nhouse (noun) = casa\r\nhouse(noun) = casa(f)\r\n");
    EXPECT_TRUE(MemoText(*Form1().Memo1).isEmpty());
}

// The two clicks insert in order at the caret, and the focus goes back to the Spanish field each
// time, so that typing can go on there.
TEST_F(TermEditingTest, KeypadWritesIntoTheSpanishWord) {
    InDialogOpenedBy(*Form1().Add2, [this] {
        QTest::mouseClick(Dialog().findChild<QPushButton*>("Button8"), Qt::LeftButton);
        QTest::mouseClick(Dialog().findChild<QPushButton*>("Button3"), Qt::LeftButton);
        EXPECT_EQ(Dialog().Edit3->Text(), QString::fromUtf8("ñá"));
        EXPECT_TRUE(Dialog().Edit3->hasFocus());
    });
}

// The dialog is never opened here: its fields and button work while it is hidden. Only a truly
// empty word stops the save, and then the fields stay filled.
TEST_F(TermEditingTest, WithoutBothWordsNothingIsSavedAndNothingSaid) {
    FillDialog("tree", "", "", "m");
    ClickAdd();
    EXPECT_EQ(Form1().WordList().Count(), 3u);
    EXPECT_EQ(Dialog().Edit1->Text(), QStringLiteral("tree"));
    EXPECT_TRUE(boxes.empty());

    FillDialog(" ", "", " ", "");
    ClickAdd();
    // One blank, the separator " = " and one blank make two blanks on either side of the sign, and
    // that line sorts to the front.
    EXPECT_EQ(Form1().WordList().Get(0), "  =  ") << "blanks count as typed";
}

TEST_F(TermEditingTest, ACharacterTheListCannotHoldIsRefusedAndNothingIsLost) {
    FillDialog("tree", "", QString::fromUtf8("árbol🌳"), "el");
    ClickAdd();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(
        boxes[0].Text,
        QString::fromUtf8("The character \"🌳\" (U+1F333) cannot be stored in the word list."));
    EXPECT_EQ(Dialog().Edit3->Text(), QString::fromUtf8("árbol🌳"));
    EXPECT_EQ(Form1().WordList().Count(), 3u);
    // The file still has its unsorted order, which shows that it was not written at all.
    EXPECT_EQ(DataFile(), "house (noun) = casa\r\ncat = gato\r\ndog = perro\r\n");
}

TEST_F(TermEditingTest, EditReplacesTheSelectedEntryInItsNormalForm) {
    Form1().Edit1->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("You must select a definition to edit"));

    // Row 2 is "house (noun) = casa". The dialog splits it into its parts and puts them together
    // again without the blank, so even a save with no change made rewrites the line.
    ClickRow(*Form1().ListBox1, 2);
    InDialogOpenedBy(*Form1().Edit1, [this] {
        EXPECT_EQ(Dialog().Edit1->Text(), QStringLiteral("house"));
        EXPECT_EQ(Dialog().Edit2->Text(), QStringLiteral("noun"));
        EXPECT_EQ(Dialog().Edit3->Text(), QStringLiteral("casa"));
        ClickAdd();
    });
    EXPECT_EQ(DataFile(), "cat = gato\r\ndog = perro\r\nhouse(noun) = casa\r\n");
}

TEST_F(TermEditingTest, AfterAnEditIsSavedNothingIsSelected) {
    ClickRow(*Form1().ListBox1, 0);
    InDialogOpenedBy(*Form1().Edit1, [this] {
        Dialog().Edit3->SetText(QStringLiteral("gata"));
        ClickAdd();
    });
    EXPECT_EQ(DataFile(), "cat = gata\r\ndog = perro\r\nhouse (noun) = casa\r\n");
    EXPECT_FALSE(Form1().SelectedEntry());
}

// While the dialog is open another program removes the entry being edited: the
// edit replaces nothing else, the user is told, and the term is kept in the
// fields so that the next click adds it.
TEST_F(TermEditingTest, AnEditOfAnEntryRemovedElsewhereIsRefusedAndKeptInTheFields) {
    ClickRow(*Form1().ListBox1, 0);
    InDialogOpenedBy(*Form1().Edit1, [this] {
        // The dialog still remembers "cat = gato" as the entry to replace, but the file no longer
        // has it when the click comes.
        folder.Write("data.txt", "dog = perro\r\n");
        Dialog().Edit3->SetText(QStringLiteral("gata"));
        ClickAdd();
        // A failed ASSERT leaves only this lambda; the helper still closes the dialog and the test
        // goes on.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].Text.startsWith(
            QStringLiteral("Your edit was not saved: \"cat = gato\" is no longer in data.txt")))
            << boxes[0].Text.toStdString();
        EXPECT_EQ(DataFile(), "dog = perro\r\n");
        EXPECT_EQ(Dialog().Edit3->Text(), QStringLiteral("gata"));
        // The refusal has ended the edit, so this same click now adds the term instead of
        // replacing one.
        ClickAdd();
    });
    EXPECT_EQ(DataFile(), "cat = gata\r\ndog = perro\r\n");
}

TEST_F(TermEditingTest, DoubleClickEditsAndTheResultsKeepTheOldLine) {
    QTest::keyClicks(Form1().Memo1, "perro");
    QTest::mouseClick(Form1().search, Qt::LeftButton);
    // The rectangle is in the coordinates of the list's viewport and is mapped to the window
    // further down. Row 1 is "dog = perro" in sorted order.
    const QRect row = Form1().ListBox1->visualRect(Form1().ListBox1->model()->index(1, 0));
    QTimer::singleShot(0, [this] {
        EXPECT_TRUE(Dialog().isVisible());
        Dialog().Edit3->SetText(QStringLiteral("perrito"));
        ClickAdd();
        Dialog().close();
    });
    // Through the window, so that the application itself makes the double click
    // out of two quick clicks, as it does for a user.
    QTest::mouseDClick(Form1().windowHandle(), Qt::LeftButton, {},
                       Form1().ListBox1->viewport()->mapTo(&Form1(), row.center()));
    EXPECT_EQ(DataFile(), "cat = gato\r\ndog = perrito\r\nhouse (noun) = casa\r\n");
    // The results are a record of the search as it was made, so the edit changes the word list and
    // not the line found.
    EXPECT_EQ(ListBoxLines(*Form1().ListBox2), (std::vector<QString>{"dog = perro"}));
}

TEST_F(TermEditingTest, ADialogOpenedToAddNeverRemovesAnEntry) {
    ClickRow(*Form1().ListBox1, 0);
    // Opening for an edit and closing without a save leaves cat as the entry to replace. Had the
    // next opening kept that, adding bird would remove cat and the count would stay at 3.
    InDialogOpenedBy(*Form1().Edit1, [] {});
    InDialogOpenedBy(*Form1().Add2, [this] {
        FillDialog("bird", "", QString::fromUtf8("pájaro"), "el");
        ClickAdd();
    });
    EXPECT_EQ(Form1().WordList().Count(), 4u);
    EXPECT_EQ(Form1().WordList().Get(1), "cat = gato");
}

TEST_F(TermEditingTest, AnEmptiedWordEndsEditModeSoTheNextSaveAddsBeside) {
    ClickRow(*Form1().ListBox1, 0);
    InDialogOpenedBy(*Form1().Edit1, [this] {
        Dialog().Edit3->Clear();
        // With the Spanish word empty nothing is saved, but the click makes the dialog forget the
        // entry it was editing. The next click therefore adds "cat = gatito", which sorts before
        // "cat = gato" because i comes before o.
        ClickAdd();
        Dialog().Edit3->SetText(QStringLiteral("gatito"));
        ClickAdd();
    });
    EXPECT_EQ(Form1().WordList().Count(), 4u);
    EXPECT_EQ(Form1().WordList().Get(0), "cat = gatito");
    EXPECT_EQ(Form1().WordList().Get(1), "cat = gato");
}

TEST_F(TermEditingTest, ExitEmptiesTheFieldsAndFocusesTheSearchInput) {
    InDialogOpenedBy(*Form1().Add2, [this] {
        FillDialog("a", "b", "c", "d");
        QTest::mouseClick(Dialog().Button2, Qt::LeftButton);
    });
    EXPECT_TRUE(Dialog().Edit1->Text().isEmpty() && Dialog().Edit2->Text().isEmpty());
    EXPECT_FALSE(Dialog().isVisible());
    // focusWidget tells which child of the window has the focus or would get it, so the check does
    // not depend on the window being active again.
    EXPECT_EQ(Form1().focusWidget(), Form1().Memo1);
}

TEST_F(TermEditingTest, AddAfterAnUnsavedEditStartsEmptyAndOtherwiseKeepsTheFields) {
    ClickRow(*Form1().ListBox1, 0);
    InDialogOpenedBy(*Form1().Edit1, [] {});
    // The fields held the cat entry from the edit, and showing it in add mode would invite a
    // duplicate. A half-typed new term, such as bird below, is kept for the next opening instead.
    InDialogOpenedBy(*Form1().Add2, [this] {
        EXPECT_TRUE(Dialog().Edit1->Text().isEmpty() && Dialog().Edit3->Text().isEmpty());
        FillDialog("bird", "", QString::fromUtf8("pájaro"), "");
    });
    InDialogOpenedBy(*Form1().Add2, [this] {
        EXPECT_EQ(Dialog().Edit1->Text(), QStringLiteral("bird"))
            << "closing in add mode leaves the fields as they were";
    });
    EXPECT_EQ(Form1().WordList().Count(), 3u);
}

TEST_F(TermEditingTest, AFailedSaveIsReportedAndKeepsTheTermInMemory) {
    // A file without any write permission is read-only for root too.
    std::filesystem::permissions(folder.File("data.txt"), std::filesystem::perms(0444));
    FillDialog("bird", "", QString::fromUtf8("pájaro"), "");
    ClickAdd();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("Cannot create file data.txt."));
    // The count goes from 3 to 4 although the file could not be written, so the typed term is not
    // lost.
    EXPECT_EQ(Form1().WordList().Count(), 4u);
}

// An entry of some thirty thousand bytes, which the fields hold whole while
// their line edits hold only what fits.
class LongEntryEditingTest : public TermEditingTest {
  protected:
    // Replaces the base SetUp without calling it, so the program starts once, with this list. Each
    // round adds 9 bytes, so 3334 rounds give 30006 and "fin" makes 30009. The bytes above 0x7F
    // are an accented letter, the euro sign and a no-break space, which must all survive the way
    // through the fields.
    void SetUp() override {
        while (spanish.size() < 30000)
            spanish += "caf\xE9 \x80\xA0x ";
        spanish += "fin";
        // The line is made by ComposeEntry, so it is already in its normal form and an edit
        // without changes must give back the same bytes.
        line = ComposeEntry("long", "note", spanish, "f");
        WriteFiles("cat = gato\r\n" + line + "\r\n");
        Start();
        ClickRow(*Form1().ListBox1, 1);
    }

    std::string spanish;
    std::string line;
};

TEST_F(LongEntryEditingTest, EditShowsTheLongWordAndSavesTheLineByteForByte) {
    InDialogOpenedBy(*Form1().Edit1, [this] {
        EXPECT_TRUE(SameLongText(Dialog().Edit3->Text(), DecodeWindows1252(spanish)));
        // Seen as a plain QLineEdit, the field holds fewer than 100 characters, while Text() above
        // returns all 30009.
        EXPECT_LT(static_cast<const QLineEdit*>(Dialog().Edit3)->text().size(), 100);
        ClickAdd();
    });
    EXPECT_TRUE(SameLongText(DataFile(), "cat = gato\r\n" + line + "\r\n"));
}

TEST_F(LongEntryEditingTest, TypingAtBothEndsOfTheLongWordIsSaved) {
    InDialogOpenedBy(*Form1().Edit1, [this] {
        TLineField& field = *Dialog().Edit3;
        field.setFocus();
        // Home and End must reach the ends of the whole word and not just of the part the line
        // edit holds, or the letters would land in the middle.
        QTest::keyClick(&field, Qt::Key_Home);
        Type(field, QStringLiteral("\u00f1"));
        QTest::keyClick(&field, Qt::Key_End);
        QTest::keyClicks(&field, "z");
        ClickAdd();
    });
    EXPECT_EQ(DataFile(), "cat = gato\r\n" +
                              ComposeEntry("long", "note", "\xF1" + spanish + "z", "f") + "\r\n");
}

TEST_F(LongEntryEditingTest, TheKeypadAppendsToTheLongWordWhereverTheCaretWas) {
    InDialogOpenedBy(*Form1().Edit1, [this] {
        // The caret is put at the start to show that the keypad ignores it: the letter goes to the
        // very end, and the typed s follows it, so the caret must have moved there too.
        Dialog().Edit3->SetCaret(0);
        QTest::mouseClick(Dialog().findChild<QPushButton*>("Button3"), Qt::LeftButton);
        EXPECT_TRUE(Dialog().Edit3->hasFocus());
        QTest::keyClicks(Dialog().Edit3, "s");
        ClickAdd();
    });
    EXPECT_TRUE(SameLongText(DataFile(), "cat = gato\r\n" +
                                             ComposeEntry("long", "note", spanish + "\xE1s", "f") +
                                             "\r\n"));
}

} // namespace
