/*
 * Checks the text, caret, selection and undo steps behind a one-line field, without a window. A
 * real QLineEdit is the reference for where steps by character and by word stop, tried from each
 * position of several texts. The other tests fix what one undo step takes in, what it restores,
 * and that a surrogate pair is deleted as one character.
 */
#include "ui/text/LineText.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct TStepCase {
    const char* name;
    // UTF-16 ending in a zero, which is how QString::fromUtf16 finds its length.
    const char16_t* text;
};

void PrintTo(const TStepCase& step, std::ostream* out) {
    *out << step.name;
}

// Texts in which a line edit steps over characters and words in its own ways.
const TStepCase kStepTexts[] = {
    {"Words", u"the cat, sat  on\tthe mat. "},       {"Punctuation", u"a-b c--d (e) f=g ...x"},
    {"Accents", u"caf\u00e9 na\u00efve \u00f1u"},    {"CombiningMarks", u"e\u0301te\u0301 x\u0301"},
    {"SurrogatePairs", u"x\U0001F600y z\U0001F600"},
};

class LineTextStepTest : public testing::TestWithParam<TStepCase> {};

TEST_P(LineTextStepTest, StepsStopWhereALineEditsStepsStop) {
    const QString text = QString::fromUtf16(GetParam().text);
    QLineEdit reference;
    reference.setText(text);
    TLineText line;
    line.SetText(text, 0);
    // Sets the reference's caret anew before each step, since a step moves it. The TLineText calls
    // only report where a step would stop, so one MoveCaret serves all four comparisons.
    const auto referenceStep = [&reference](int from, const std::function<void()>& step) {
        reference.setCursorPosition(from);
        step();
        return reference.cursorPosition();
    };
    // Runs up to and including the end of the text, so steps that have nowhere to go are compared
    // too.
    for (int from = 0; from <= text.size(); ++from) {
        // No caret stands inside a surrogate pair. In "x\U0001F600y" the pair fills positions 1
        // and 2, so 2 is left out. The size is tested first because there is no character at the
        // end.
        if (from < text.size() && text[from].isLowSurrogate())
            continue;
        line.MoveCaret(from, false);
        EXPECT_EQ(line.NextCharacter(),
                  referenceStep(from, [&] { reference.cursorForward(false); }))
            << "from " << from;
        EXPECT_EQ(line.PreviousCharacter(),
                  referenceStep(from, [&] { reference.cursorBackward(false); }))
            << "from " << from;
        EXPECT_EQ(line.NextWord(), referenceStep(from, [&] { reference.cursorWordForward(false); }))
            << "from " << from;
        EXPECT_EQ(line.PreviousWord(),
                  referenceStep(from, [&] { reference.cursorWordBackward(false); }))
            << "from " << from;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, LineTextStepTest, testing::ValuesIn(kStepTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// The stretch a step looks at first is far shorter than this word.
TEST(LineTextTest, AWordLongerThanAnyStretchIsSteppedOverWhole) {
    constexpr int kWord = 100000;
    TLineText line;
    line.SetText(QString(kWord, u'x') + QStringLiteral(" y"), 10);
    // The word fills 0 to 99999 and the space is at 100000, so the next word starts at 100001.
    EXPECT_EQ(line.NextWord(), kWord + 1);
    line.MoveCaret(kWord, false);
    EXPECT_EQ(line.PreviousWord(), 0);
    line.SelectWordAt(kWord / 2);
    EXPECT_EQ(line.SelectionStart(), 0);
    EXPECT_EQ(line.SelectionEnd(), kWord);
}

TEST(LineTextTest, UndoTakesBackWhatWasTypedSinceTheCaretLastMoved) {
    TLineText line;
    line.SetText(QStringLiteral("ab"), 2);
    line.Insert(QStringLiteral("c"));
    line.Insert(QStringLiteral("d"));
    line.DeleteBackward();
    // Closes the first undo step. The letters "c" and "d" and the Backspace that removed "d"
    // belong to it, and the "x" below starts a second one.
    line.MoveCaret(0, false);
    line.Insert(QStringLiteral("x"));
    ASSERT_EQ(line.Text(), QStringLiteral("xabc"));

    line.Undo();
    EXPECT_EQ(line.Text(), QStringLiteral("abc"));
    EXPECT_EQ(line.Caret(), 0);
    line.Undo();
    // Setting the text is no undo step, so "ab" is as far back as undo goes, with the caret at 2
    // where SetText put it.
    EXPECT_EQ(line.Text(), QStringLiteral("ab"));
    EXPECT_EQ(line.Caret(), 2);
    EXPECT_FALSE(line.CanUndo());

    line.Redo();
    EXPECT_EQ(line.Text(), QStringLiteral("abc"));
    line.Redo();
    EXPECT_EQ(line.Text(), QStringLiteral("xabc"));
    EXPECT_FALSE(line.CanRedo());
}

TEST(LineTextTest, UndoBringsBackTheSelectionThatTypingReplaced) {
    TLineText line;
    line.SetText(QStringLiteral("hello world"), 0);
    // Selects "world". Its replacement and both insertions form a single step, so one undo
    // restores the word and its selection.
    line.Select(6, 11);
    line.Insert(QStringLiteral("t"));
    line.Insert(QStringLiteral("here"));
    ASSERT_EQ(line.Text(), QStringLiteral("hello there"));
    line.Undo();
    EXPECT_EQ(line.Text(), QStringLiteral("hello world"));
    EXPECT_EQ(line.SelectedText(), QStringLiteral("world"));
    EXPECT_FALSE(line.CanUndo());
}

TEST(LineTextTest, AnEditAfterUndoLeavesNothingToRedo) {
    TLineText line;
    line.SetText(QString(), 0);
    line.Insert(QStringLiteral("one"));
    line.Undo();
    // Typing after an undo discards the undone "one", and the undo that follows takes back only
    // "two".
    line.Insert(QStringLiteral("two"));
    EXPECT_FALSE(line.CanRedo());
    line.Undo();
    EXPECT_TRUE(line.Text().isEmpty());
}

TEST(LineTextTest, BackspaceAndDeleteTakeACharacterOutsideTheBasicPlaneWhole) {
    TLineText line;
    // Each character outside the basic plane takes two units: "a" is at 0, the first pair at 1 and
    // 2, "b" at 3 and the second pair at 4 and 5. The caret at 6 is thus at the end, and 1 is just
    // before the first pair.
    line.SetText(QString::fromUtf16(u"a\U0001F600b\U0001F600"), 6);
    line.DeleteBackward();
    EXPECT_EQ(line.Text(), QStringLiteral("a\U0001F600b"));
    line.MoveCaret(1, false);
    line.DeleteForward();
    EXPECT_EQ(line.Text(), QStringLiteral("ab"));
}

} // namespace
