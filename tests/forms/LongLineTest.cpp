/*
 * Checks that an entry line of about thirty thousand bytes survives whole wherever it is shown
 * shortened. The fixture writes the line between two short ones and starts the program; the tests
 * then pick its row and compare what the status line holds, or what Ctrl+C puts on the clipboard,
 * with the original. Clipboard text is encoded back to Windows-1252 first, so the comparison is
 * made on bytes.
 */
#include "FormsTest.h"
#include "SameLongText.h"

#include "ui/text/Windows1252.h"
#include "ui/widgets/LineField.h"
#include "ui/widgets/ListBox.h"
#include "wordlist/EntryLine.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A Spanish word of some thirty thousand bytes, with bytes that Windows-1252
// gives characters of their own: é, €, a no-break space and a C1 control.
std::string LongSpanishWord() {
    // Each round adds ten bytes, so the loop stops at exactly 30000 after 3000 rounds.
    std::string word;
    while (word.size() < 30000)
        word += "caf\xE9 \x80\xA0x\x81 ";
    return word;
}

class LongLineTest : public FormsTest {
  protected:
    void SetUp() override {
        WriteFiles("cat = gato\r\n" + kLine + "\r\nzebra = cebra\r\n");
        Start();
    }

    // What a field's line edit itself holds and draws.
    static qsizetype ShownSize(const TLineField& field) {
        return static_cast<const QLineEdit&>(field).text().size();
    }

    // Initialised when the fixture is constructed, so it is ready when SetUp() writes it to the
    // file.
    const std::string kLine = ComposeEntry("long", "", LongSpanishWord(), "");
};

TEST_F(LongLineTest, TheStatusLineHoldsTheWholeLineAndDrawsOnlyWhatFits) {
    ClickRow(*Form1().ListBox1, 1);
    EXPECT_TRUE(SameLongText(Form1().Edit2->Text(), DecodeWindows1252(kLine)));
    EXPECT_LT(ShownSize(*Form1().Edit2), 200);
}

TEST_F(LongLineTest, CopyingTheStatusLineGivesTheWholeLineByteForByte) {
    ClickRow(*Form1().ListBox1, 1);
    Form1().Edit2->setFocus();
    QTest::keyClick(Form1().Edit2, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Form1().Edit2, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(SameLongText(EncodeWindows1252(QGuiApplication::clipboard()->text()).Bytes, kLine));
    // The whole text is still selected here, so a field that took input would replace the line
    // with "q".
    QTest::keyClicks(Form1().Edit2, "q");
    EXPECT_TRUE(SameLongText(Form1().Edit2->Text(), DecodeWindows1252(kLine)))
        << "the status line is read-only";
}

struct TListCase {
    const char* name;
    bool results;
};

// GoogleTest finds this overload by argument type and prints the name instead of the raw bytes of
// the struct.
void PrintTo(const TListCase& list, std::ostream* out) {
    *out << list.name;
}

class LongLineCopyTest : public LongLineTest, public testing::WithParamInterface<TListCase> {};

TEST_P(LongLineCopyTest, CtrlCInAListCopiesTheWholeLineOfTheRow) {
    TListBox* listBox = Form1().ListBox1;
    // In the word list the long line follows "cat"; among the results it is the only match, hence
    // row 0 there.
    int row = 1;
    if (GetParam().results) {
        QTest::keyClicks(Form1().Memo1, "long");
        QTest::mouseClick(Form1().search, Qt::LeftButton);
        listBox = Form1().ListBox2;
        row = 0;
    }
    ClickRow(*listBox, row);
    ASSERT_TRUE(ListBoxLines(*listBox)[row].endsWith(QChar(0x2026))) << "the row is shortened";
    // The clipboard outlives a test and may still hold the same line from an earlier one, which
    // would let a copy that did nothing pass.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(listBox, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(SameLongText(EncodeWindows1252(QGuiApplication::clipboard()->text()).Bytes, kLine));
}

INSTANTIATE_TEST_SUITE_P(Lists, LongLineCopyTest,
                         testing::Values(TListCase{"WordList", false}, TListCase{"Results", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
