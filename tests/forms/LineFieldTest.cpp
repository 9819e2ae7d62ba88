/*
 * Checks a field that keeps a long text whole while the line edit beneath it holds only a part
 * around the caret. Text() gives the whole and Shown() the part, and the tests compare both with
 * kLong after keys, clicks, drags, pastes and direct changes. Positions passed to SetCaret count
 * in the whole text, not in the part shown.
 */
#include "ui/LineField.h"
#include "SameLongText.h"

#include "ui/FormStyle.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A line of numbered words, each of them once, far longer than a field holds
// in its line edit.
QString NumberedWords(int count) {
    // Each word takes six characters with its space, so word n starts at 6 * n: w0100 starts at
    // 600, and 2000 words make 12000 characters. This holds up to 9999, the last number that fits
    // four digits.
    QString text;
    for (int word = 0; word < count; ++word)
        text += QStringLiteral("w%1 ").arg(word, 4, 10, QChar(u'0'));
    return text;
}

class LineFieldTest : public testing::Test {
  protected:
    void SetUp() override {
        window.resize(300, 60);
        field = AddLineEdit(&window, "Edit1", {8, 8, 249, 24}, FormFont(13, true));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        // Leaves the caret at the end of the text, which is where a test starts unless it moves
        // the caret first.
        field->SetText(kLong);
    }

    // What the line edit itself holds and draws.
    QString Shown() const { return static_cast<const QLineEdit*>(field)->text(); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::keyClick(field, static_cast<Qt::Key>(key), modifiers);
    }
    // Copies through the shortcut as a user would, so it replaces what the clipboard held and
    // tells what is selected in the whole text.
    QString Copied() const {
        Key(Qt::Key_C, Qt::ControlModifier);
        return QGuiApplication::clipboard()->text();
    }
    QPoint InField(int x) const { return {x, field->height() / 2}; }

    const QString kLong = NumberedWords(2000);
    QWidget window;
    TLineField* field = nullptr;
};

TEST_F(LineFieldTest, ALongTextIsHeldWholeAndOnlyWhatFitsIsShownAtTheCaret) {
    EXPECT_TRUE(SameLongText(field->Text(), kLong));
    // Sixty characters are ten words, a small part of the 12000 in the whole text.
    EXPECT_LT(Shown().size(), 60);
    EXPECT_TRUE(kLong.endsWith(Shown())) << "the caret is at the end";
    Key(Qt::Key_Home);
    EXPECT_TRUE(kLong.startsWith(Shown()));
    EXPECT_FALSE(Shown().isEmpty());
    // The middle of the text. The part shown must come from characters 5000 to 6999, and as no
    // word occurs twice, a part with a whole word in it fits at one place only.
    field->SetCaret(6000);
    EXPECT_TRUE(kLong.mid(5000, 2000).contains(Shown()));
}

TEST_F(LineFieldTest, TypingAtEitherEndChangesTheWholeText) {
    Key(Qt::Key_Home);
    QTest::keyClicks(field, "ab");
    Key(Qt::Key_End);
    QTest::keyClicks(field, "yz");
    Key(Qt::Key_Backspace);
    EXPECT_TRUE(SameLongText(field->Text(), QString("ab" + kLong + "y")));
    // One undo takes back "yz" and the Backspace together, as the caret was not moved between
    // them. The "ab" stays, because the End key parted it from what followed.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(SameLongText(field->Text(), QString("ab" + kLong)));
}

TEST_F(LineFieldTest, SelectAllCopiesCutsAndUndoesTheWholeText) {
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(SameLongText(Copied(), kLong));
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(field->Text().isEmpty());
    EXPECT_TRUE(Shown().isEmpty());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(SameLongText(field->Text(), kLong));
    // The undo has brought back the selection along with the text, so the typed letter replaces
    // all of it.
    QTest::keyClicks(field, "q");
    EXPECT_EQ(field->Text(), QStringLiteral("q"));
}

TEST_F(LineFieldTest, ASelectionReachesBeyondWhatIsShown) {
    // Position 6 is the start of w0001, so Shift+End selects everything but the first word and its
    // space.
    field->SetCaret(6);
    Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_TRUE(SameLongText(Copied(), QString(kLong.mid(6))));
    // Left drops the selection and puts the caret at its start, 6. Shift+Home then selects the six
    // characters of the first word, which "!" replaces.
    Key(Qt::Key_Left);
    EXPECT_TRUE(SameLongText(field->Text(), kLong)) << "moving the caret keeps the text";
    Key(Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(field, "!");
    EXPECT_TRUE(SameLongText(field->Text(), QString("!" + kLong.mid(6))));
}

TEST_F(LineFieldTest, WordStepsGoOnBeyondWhatIsShown) {
    Key(Qt::Key_Home);
    // A hundred word steps of six characters end at 600, far outside the part shown at first.
    // Ctrl+Delete there takes w0100 and its space, characters 600 to 605.
    for (int word = 0; word < 100; ++word)
        Key(Qt::Key_Right, Qt::ControlModifier);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(SameLongText(field->Text(), QString(kLong.left(600) + kLong.mid(606))));
}

TEST_F(LineFieldTest, AReadOnlyFieldSelectsAndCopiesButKeepsItsText) {
    field->setReadOnly(true);
    Key(Qt::Key_Home);
    QTest::keyClicks(field, "q");
    for (const int key : {Qt::Key_Delete, Qt::Key_Backspace})
        Key(key);
    Key(Qt::Key_V, Qt::ControlModifier);
    // Selects from the start to the end, so the cut below has the whole text to take; the copy
    // after it shows that the selection outlived the cut.
    Key(Qt::Key_End, Qt::ShiftModifier);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(SameLongText(field->Text(), kLong));
    EXPECT_TRUE(SameLongText(Copied(), kLong));
}

// The eye is told where a read-only field's text runs on past its edge, as
// long as the field shows the text's start.
struct EllipsisCase {
    const char* name;
    // Counted in words of six characters, so 3 gives 18 characters and 40 gives 240.
    int words;
    bool readOnly;
    // A position in the whole text, set after the text itself.
    int caret;
    bool ellipsis;
};

void PrintTo(const EllipsisCase& shown, std::ostream* out) {
    *out << shown.name;
}

class LineFieldEllipsisTest : public LineFieldTest,
                              public testing::WithParamInterface<EllipsisCase> {};

TEST_P(LineFieldEllipsisTest, ShowsWhereTheTextRunsOn) {
    const EllipsisCase& shown = GetParam();
    field->setReadOnly(shown.readOnly);
    field->SetText(NumberedWords(shown.words));
    field->SetCaret(shown.caret);
    // The field shows the part around the caret once the event loop runs.
    QApplication::processEvents();
    EXPECT_EQ(field->EndsInEllipsis(), shown.ellipsis);
}

// The three cases of forty words hold the same text and differ in one thing from the second: with
// the caret at 5 in place of 0, or with the field editable, the ellipsis is gone.
INSTANTIATE_TEST_SUITE_P(
    Fields, LineFieldEllipsisTest,
    testing::Values(EllipsisCase{"AStatusLineThatFits", 3, true, 0, false},
                    EllipsisCase{"AStatusLineRunningOn", 40, true, 0, true},
                    EllipsisCase{"ALongStatusLineHeldWhole", 2000, true, 0, true},
                    EllipsisCase{"AStatusLineReadOnFromItsStart", 40, true, 5, false},
                    EllipsisCase{"AnEditableFieldRunningOn", 40, false, 0, false}),
    [](const testing::TestParamInfo<EllipsisCase>& info) { return std::string(info.param.name); });

TEST_F(LineFieldTest, AClickPutsTheCaretWhereTheTextShowsIt) {
    field->SetCaret(3000);
    // The click falls in the middle of the part shown around 3000, and the typed letter marks
    // where the caret went.
    QTest::mouseClick(field, Qt::LeftButton, {}, InField(field->width() / 2));
    QTest::keyClicks(field, "Q");
    EXPECT_TRUE(Shown().contains(u'Q')) << Shown().toStdString();
    EXPECT_TRUE(SameLongText(QString(field->Text()).remove(u'Q'), QString(kLong)));
    // The words hold no capital Q, so its index is the place of the click. A place counted within
    // the part shown would be below 60 and not near 3000.
    EXPECT_GT(field->Text().indexOf(u'Q'), 2900);
}

TEST_F(LineFieldTest, DraggingPastTheRightEdgeSelectsOnBeyondIt) {
    Key(Qt::Key_Home);
    const int shownAtFirst = static_cast<int>(Shown().size());
    QTest::mousePress(field, Qt::LeftButton, {}, InField(4));
    // Ten moves, from 20 to 200 pixels past the right edge, with the button still down.
    for (int move = 1; move <= 10; ++move)
        QTest::mouseMove(field, InField(field->width() + 20 * move));
    QTest::mouseRelease(field, Qt::LeftButton, {}, InField(field->width() + 200));
    const QString selected = Copied();
    EXPECT_TRUE(kLong.startsWith(selected));
    // More is selected than the field held when the drag began, so the part shown has moved on
    // along with it.
    EXPECT_GT(selected.size(), shownAtFirst);
}

TEST_F(LineFieldTest, ADoubleClickSelectsTheWordUnderThePointer) {
    Key(Qt::Key_Home);
    // Eight pixels in is within the first word; the space behind the word is not selected.
    QTest::mouseDClick(field, Qt::LeftButton, {}, InField(8));
    EXPECT_EQ(Copied(), QStringLiteral("w0000"));
}

TEST_F(LineFieldTest, APasteThatMakesTheTextLongIsHeldWhole) {
    field->Clear();
    QTest::keyClicks(field, "ab");
    // Puts the caret between the two letters, so that the paste has text to keep on both sides
    // while the field goes from short to long.
    Key(Qt::Key_Left);
    QGuiApplication::clipboard()->setText(kLong);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(SameLongText(field->Text(), QString("a" + kLong + "b")));
    EXPECT_LT(Shown().size(), 60);
}

// An assistive tool or a drop changes what the line edit holds.
TEST_F(LineFieldTest, AChangeMadeToTheLineEditItselfGoesIntoTheWholeText) {
    field->SetCaret(1000);
    // Called through the base class, so the text is inserted by QLineEdit itself and the field has
    // to notice the change afterwards, once events have run.
    QLineEdit& lineEdit = *field;
    lineEdit.insert(QStringLiteral("Q"));
    QApplication::processEvents();
    EXPECT_TRUE(SameLongText(field->Text(), QString(kLong.left(1000) + "Q" + kLong.mid(1000))));
    // Lands behind the Q, which shows that the caret in the whole text moved with the insertion
    // too.
    QTest::keyClicks(field, "R");
    EXPECT_TRUE(SameLongText(field->Text(), QString(kLong.left(1000) + "QR" + kLong.mid(1000))));
}

TEST_F(LineFieldTest, AShortTextGoesBackToThePlainLineEdit) {
    field->SetText(QStringLiteral("casa"));
    EXPECT_EQ(Shown(), QStringLiteral("casa"));
    QTest::keyClicks(field, "s");
    // Takes back the typed "s" but not the SetText before it.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->Text(), QStringLiteral("casa"));
    field->Append(QStringLiteral("\u00e1"));
    EXPECT_EQ(field->Text(), QStringLiteral("casa\u00e1"));
    // Five characters now, with the caret moved behind the appended one.
    EXPECT_EQ(field->cursorPosition(), 5);
}

} // namespace
