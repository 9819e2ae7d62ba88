/*
 * Checks what Tab, Enter and Space do in the windows and their dialogs. A menu action that opens a
 * dialog returns only once the dialog is closed, so those tests queue their steps with a zero
 * timer before they trigger the action. The steps run inside the dialog's event loop and end by
 * closing it, and the checks on what they recorded follow after the trigger.
 */
#include "FormsTest.h"

#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit6.h"
#include "ui/widgets/LineField.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

class KeyboardTest : public FormsTest {
  protected:
    // Three entries go in; a test that expects nothing to be saved compares the count with this 3.
    void SetUp() override {
        WriteFiles("dog = perro\r\ncat = gato\r\nhouse = casa\r\n");
        Start();
    }
};

TEST_F(KeyboardTest, HelpStartsOnExitAndTabMovesBetweenExitAndTheText) {
    TForm4& help = *Windows().Form4;
    const QString text = help.Memo1->toPlainText();
    std::vector<QWidget*> focused;
    // Queued before the trigger below, which blocks while the dialog is open. Without the close()
    // at the end of these steps the trigger would not return.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&help));
        focused.push_back(QApplication::focusWidget());
        // Two steps forward and two back, each sent to whichever widget has the focus by then.
        // With the widget focused at the start that makes five entries, and as only two widgets
        // take turns, both directions alternate between Button1 and Memo1.
        for (const Qt::KeyboardModifiers modifiers :
             {Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier, Qt::ShiftModifier}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            focused.push_back(QApplication::focusWidget());
        }
        help.close();
    });
    Form1().quiz1->trigger();
    EXPECT_EQ(focused, (std::vector<QWidget*>{help.Button1, help.Memo1, help.Button1, help.Memo1,
                                              help.Button1}));
    EXPECT_EQ(help.Memo1->toPlainText(), text) << "Tab types nothing into the text";
}

// The button is found by a function because the table of cases is built before any window exists;
// the test calls it with the windows of its own fixture.
struct TButtonCase {
    const char* name;
    QPushButton* (*button)(const TWindows& windows);
};

// GoogleTest finds this by its name and argument type and prints the case's name in place of its
// raw bytes.
void PrintTo(const TButtonCase& button, std::ostream* out) {
    *out << button.name;
}

class EnterOnAButtonTest : public KeyboardTest, public testing::WithParamInterface<TButtonCase> {};

// Every kind of push button the windows have: plain ones, the keypads' keys, and
// the buttons of the dialogs, whose Enter would otherwise go to the dialog.
const TButtonCase kButtons[] = {
    {"Search", [](const TWindows& w) { return w.Form1->search; }},
    {"Clear", [](const TWindows& w) { return w.Form1->Button9; }},
    {"DeleteLastCharacter", [](const TWindows& w) { return w.Form1->Button10; }},
    {"MainKeypadKey",
     [](const TWindows& w) { return w.Form1->findChild<QPushButton*>("Button3"); }},
    {"AddDefinition", [](const TWindows& w) { return w.add->Button1; }},
    {"DialogExit", [](const TWindows& w) { return w.add->Button2; }},
    {"DialogKeypadKey",
     [](const TWindows& w) { return w.add->findChild<QPushButton*>("Button6"); }},
    {"QuizNext", [](const TWindows& w) { return w.quiz->Button1; }},
    {"QuizExit", [](const TWindows& w) { return w.quiz->Button2; }},
    {"HelpExit", [](const TWindows& w) { return w.Form4->Button1; }},
    {"ReferenceClose", [](const TWindows& w) { return w.ref->Button1; }},
};

TEST_P(EnterOnAButtonTest, EnterAndSpacePressTheFocusedButton) {
    QPushButton& button = *GetParam().button(Windows());
    QWidget& window = *button.window();
    QSignalSpy clicks(&button, &QPushButton::clicked);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        // Shown anew for each key, since the press before may have closed the window, as an exit
        // button does.
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        button.setFocus();
        ASSERT_EQ(QApplication::focusWidget(), &button);
        // The spy gathers clicks over all rounds, so it is emptied to make the count below that of
        // this key alone.
        clicks.clear();
        // Qt::Key_Enter is the Enter of the numeric keypad and comes with the keypad modifier,
        // while Qt::Key_Return is the main one.
        QTest::keyClick(&button, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(clicks.count(), 1) << QKeySequence(key).toString().toStdString();
    }
    if (&window != &Form1())
        window.hide();
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfButton, EnterOnAButtonTest, testing::ValuesIn(kButtons),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, EnterInTheDialogsFieldsPressesNoButton) {
    Tadd& dialog = *Windows().add;
    QSignalSpy saves(dialog.Button1, &QPushButton::clicked);
    QSignalSpy exits(dialog.Button2, &QPushButton::clicked);
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // The fields are filled so that a stray press of the save button would have an entry to
        // add, which the word count at the end would show.
        dialog.Edit1->SetText(QStringLiteral("bird"));
        dialog.Edit3->SetText(QString::fromUtf8("pájaro"));
        for (TLineField* field : {dialog.Edit1, dialog.Edit2, dialog.Edit3, dialog.Edit4}) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Return);
        }
        EXPECT_TRUE(dialog.isVisible());
        dialog.close();
    });
    Form1().Add2->trigger();
    EXPECT_EQ(saves.count(), 0);
    EXPECT_EQ(exits.count(), 0);
    EXPECT_EQ(Form1().WordList().Count(), 3u);
}

TEST_F(KeyboardTest, EnterInTheReferenceTextLeavesTheWindowOpenWhereTheLearnerReads) {
    Tref& reference = *Windows().ref;
    bool open = false;
    int readingPlace = 0;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&reference));
        // The click gives the text the focus and a caret near its top, and Page Down then moves
        // the caret on, so readingPlace ends above 0 and a jump back to the start would be
        // noticed.
        QTest::mouseClick(reference.Memo1->viewport(), Qt::LeftButton, {}, {20, 20});
        QTest::keyClick(reference.Memo1, Qt::Key_PageDown);
        readingPlace = reference.Memo1->textCursor().position();
        QTest::keyClick(reference.Memo1, Qt::Key_Return);
        QTest::keyClick(reference.Memo1, Qt::Key_Enter, Qt::KeypadModifier);
        // Noted before close(), after which the window is hidden whatever Enter did. It also stays
        // false if these steps never ran.
        open = reference.isVisible();
        EXPECT_EQ(reference.Memo1->textCursor().position(), readingPlace);
        reference.close();
    });
    Form1().Reference1->trigger();
    EXPECT_TRUE(open);
    EXPECT_GT(readingPlace, 0);
}

} // namespace
