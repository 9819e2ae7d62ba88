/*
 * Checks the two windows that show fixed text, the help and the reference, and the export hidden
 * behind a label of the help window. The windows exist from the start, so their text and the label
 * can be used without opening them. Where a test does open one, a timer queued beforehand looks at
 * it and clicks it shut, since the menu action returns only then.
 */
#include "FormsTest.h"

#include "files/TextFile.h"
#include "forms/Unit4.h"
#include "forms/Unit6.h"
#include "ui/ClickableLabel.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class TextViewersTest : public FormsTest {
  protected:
    void SetUp() override {
        // Unsorted and with lone CRs, as an old file may be: the export writes the
        // list as a save would, not the file as it was read.
        WriteFiles("dog = perro\rcat = gato\r");
        Start();
    }

    TForm4& Help() const { return *Windows().Form4; }
    Tref& Reference() const { return *Windows().ref; }
};

TEST_F(TextViewersTest, HelpShowsItsTextEditablyInAModalWindow) {
    EXPECT_TRUE(Help().Memo1->toPlainText().startsWith(QStringLiteral("Quelvana - Help\n")));
    EXPECT_FALSE(Help().Memo1->isReadOnly());
    bool modal = false;
    QTimer::singleShot(0, [&] {
        // The state is noted while the window is open. If the timer never ran, modal would stay
        // false and the test would fail.
        modal = Help().isModal() && Help().isVisible();
        QTest::mouseClick(Help().Button1, Qt::LeftButton);
    });
    Form1().quiz1->trigger();
    EXPECT_TRUE(modal);
    EXPECT_FALSE(Help().isVisible());
}

TEST_F(TextViewersTest, TheHiddenLabelExportsTheListAsDataTxtWouldHoldIt) {
    QTest::mouseClick(Help().Label1, Qt::LeftButton);
    EXPECT_EQ(folder.Read("exported.txt"), "cat = gato\r\ndog = perro\r\n");
    EXPECT_EQ(Help().Button1->text(), QStringLiteral("done"));
    // The entry is copied into its own string before the list it came from changes. The second
    // export must follow the list in memory and replace the first file, not add to it.
    Form1().Store().Delete(std::string(Form1().WordList().Get(0)));
    QTest::mouseClick(Help().Label1, Qt::LeftButton);
    EXPECT_EQ(folder.Read("exported.txt"), "dog = perro\r\n");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TextViewersTest, AnExportThatCannotBeWrittenIsReportedAndExitStays) {
    // A folder of that name makes creating the file fail, even for root.
    std::filesystem::create_directory(folder.File("exported.txt"));
    QTest::mouseClick(Help().Label1, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("Cannot create file exported.txt."));
    EXPECT_EQ(Help().Button1->text(), QStringLiteral("Exit"));
}

TEST_F(TextViewersTest, ReferenceIsReadOnlyAndOpensAtItsTop) {
    const QString text = Reference().Memo1->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("\nStress:\n")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("ñ")));
    EXPECT_TRUE(Reference().Memo1->isReadOnly());
    // The cursor is moved to the end first, so that position 0 in the open window proves that
    // opening resets it.
    Reference().Memo1->moveCursor(QTextCursor::End);
    QTimer::singleShot(0, [this] {
        EXPECT_EQ(Reference().Memo1->textCursor().position(), 0);
        EXPECT_FALSE(Reference().Memo1->textCursor().hasSelection());
        QTest::mouseClick(Reference().Button1, Qt::LeftButton);
    });
    Form1().Reference1->trigger();
    EXPECT_EQ(Reference().Memo1->toPlainText(), text);
}

} // namespace
