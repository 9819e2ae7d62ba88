// What an assistive tool reads of the windows through Qt's accessibility
// interfaces, without a tool running. Orca itself reading the real program is
// tests/accessibility/SpokenTest.sh.
#include "AnnouncementListener.h"
#include "Eventually.h"
#include "FormsTest.h"

#include "forms/Unit4.h"
#include "ui/Announcement.h"
#include "ui/ClickableLabel.h"
#include "ui/FormStyle.h"
#include "ui/LineField.h"
#include "ui/ListBox.h"
#include "ui/WindowAccessibility.h"

#include <QAccessible>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The program installs its interfaces as it starts; so do these tests, once.
void InstallProgramInterfaces() {
    static const bool installed = [] {
        ReportPlainWindowsAsWindows();
        return true;
    }();
    (void)installed;
}

QAccessibleInterface* Interface(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

class LineFieldReadTest : public testing::TestWithParam<QString> {
  protected:
    void SetUp() override {
        InstallProgramInterfaces();
        field = AddLineEdit(&window, "Edit1", {8, 8, 249, 24}, FormFont(13, true));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget window;
    TLineField* field = nullptr;
};

// A reader walks the text by its runs of attributes: one run from the first
// character to the last, from wherever it starts, leaves none unread. Qt's own
// line edit reports empty runs, and the last letter went unread. A long line
// is read whole, not as the part that the field shows.
TEST_P(LineFieldReadTest, TheWholeTextIsOneRunOfAttributes) {
    const QString& text = GetParam();
    field->SetText(text);
    QAccessibleTextInterface* read = Interface(field)->textInterface();
    ASSERT_NE(read, nullptr);
    const int size = static_cast<int>(text.size());
    EXPECT_EQ(read->characterCount(), size);
    EXPECT_EQ(read->text(0, size), text);
    EXPECT_EQ(Interface(field)->text(QAccessible::Value), text);
    for (const int offset : {0, size / 2, size - 1}) {
        int start = -1;
        int end = -1;
        read->attributes(offset, &start, &end);
        EXPECT_EQ(start, 0) << "at " << offset;
        EXPECT_EQ(end, size) << "at " << offset;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, LineFieldReadTest,
                         testing::Values(QStringLiteral("colibrí"), QStringLiteral("el"),
                                         QStringLiteral("time(occasion) = vez(la)"),
                                         QString(TLineField::kLongText * 2, u'a') + u'í'));

TEST_F(LineFieldReadTest, TheCaretAndTheSelectionAreInTheWholeText) {
    const QString text = QString(TLineField::kLongText * 2, u'a') + QStringLiteral("vez");
    field->SetText(text);
    QAccessibleTextInterface* read = Interface(field)->textInterface();
    read->setCursorPosition(static_cast<int>(text.size()) - 2);
    EXPECT_EQ(field->Caret(), text.size() - 2);
    EXPECT_EQ(read->cursorPosition(), text.size() - 2);
    EXPECT_EQ(read->selectionCount(), 0);
}

class ScreenReaderTest : public FormsTest {
  protected:
    void SetUp() override {
        InstallProgramInterfaces();
        WriteFiles("0 = cero\r\nant = hormiga\r\ncat = gato\r\n");
        Start();
    }
};

// A table of one column, one cell an entry, without header cells whose
// numbers a reader would read with every entry.
TEST_F(ScreenReaderTest, TheWordListReadsAsItsEntriesWithoutHeaders) {
    TListBox& list = *Form1().ListBox1;
    QAccessibleInterface* read = Interface(&list);
    EXPECT_EQ(read->role(), QAccessible::Table);
    ASSERT_EQ(read->childCount(), 3);
    ASSERT_NE(read->tableInterface(), nullptr);
    EXPECT_EQ(read->tableInterface()->columnCount(), 1);
    EXPECT_EQ(read->tableInterface()->rowCount(), 3);
    const QString lines[] = {QStringLiteral("0 = cero"), QStringLiteral("ant = hormiga"),
                             QStringLiteral("cat = gato")};
    for (int row = 0; row < 3; ++row) {
        QAccessibleInterface* item = read->child(row);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::Cell);
        ASSERT_NE(item->tableCellInterface(), nullptr);
        EXPECT_EQ(item->tableCellInterface()->rowIndex(), row);
        EXPECT_TRUE(item->tableCellInterface()->columnHeaderCells().isEmpty());
        EXPECT_TRUE(item->tableCellInterface()->rowHeaderCells().isEmpty());
        EXPECT_EQ(item->text(QAccessible::Name), lines[row]);
        EXPECT_EQ(read->indexOfChild(item), row);
        EXPECT_EQ(item->parent(), read);
    }
    EXPECT_EQ(read->child(3), nullptr);
}

TEST_F(ScreenReaderTest, TheSelectedEntryIsTheListsFocusedItem) {
    TListBox& list = *Form1().ListBox1;
    Form1().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form1()));
    list.setFocus();
    ClickRow(list, 1);
    QAccessibleInterface* item = Interface(&list)->focusChild();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(QAccessible::Name), QStringLiteral("ant = hormiga"));
    EXPECT_TRUE(item->state().selected);
    EXPECT_TRUE(item->state().focused);
    EXPECT_FALSE(Interface(&list)->child(0)->state().selected);
}

// However long the list, its children are the rows in view, so that a reader
// that asks each child whether it shows is done at once; every row is still
// reached through the table, by its place.
class LongListReadTest : public FormsTest {
  protected:
    void SetUp() override {
        InstallProgramInterfaces();
        WriteFiles(NumberedLines(1000));
        Start();
    }
};

TEST_F(LongListReadTest, TheListsChildrenAreTheRowsInView) {
    TListBox& list = *Form1().ListBox1;
    QAccessibleInterface* read = Interface(&list);
    QAccessibleTableInterface* table = read->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 1000);
    const int inView = list.ShownRows();
    ASSERT_GT(inView, 0);
    ASSERT_LT(inView, 30);
    for (const int top : {0, 500, 1000 - inView}) {
        list.scrollTo(list.model()->index(top, 0), QAbstractItemView::PositionAtTop);
        ASSERT_EQ(list.TopRow(), top);
        ASSERT_EQ(read->childCount(), inView) << "from row " << top;
        for (const int index : {0, inView - 1}) {
            QAccessibleInterface* item = read->child(index);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->text(QAccessible::Name),
                      QStringLiteral("word%1 = palabra").arg(1000 + top + index));
            EXPECT_EQ(item->tableCellInterface()->rowIndex(), top + index);
            EXPECT_EQ(read->indexOfChild(item), index);
            EXPECT_FALSE(item->state().invisible);
        }
        EXPECT_EQ(read->child(inView), nullptr);
        QAccessibleInterface* far = table->cellAt(top == 0 ? 999 : 0, 0);
        ASSERT_NE(far, nullptr);
        EXPECT_EQ(read->indexOfChild(far), -1);
        EXPECT_TRUE(far->state().invisible);
    }
}

// A reader finds the status bar by its role and reads the field in it.
TEST_F(ScreenReaderTest, TheStatusLineIsTheWindowsStatusBar) {
    QAccessibleInterface* field = Interface(Form1().Edit2);
    EXPECT_EQ(field->role(), QAccessible::EditableText);
    EXPECT_TRUE(field->state().readOnly);
    ASSERT_NE(field->parent(), nullptr);
    EXPECT_EQ(field->parent()->role(), QAccessible::StatusBar);
}

// An announcement made while the focus is elsewhere waits for it: said at
// once, what the reader says of the window coming back would cut it off.
TEST_F(ScreenReaderTest, AnAnnouncementWaitsForTheFocusToComeToItsWindow) {
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    const TAnnouncementListener listener;
    Announce(Form1(), QStringLiteral("Deleted: cat = gato"));
    // Said at once, it would be heard by a step queued before this one.
    bool queuedStepsRan = false;
    QTimer::singleShot(0, &Form1(), [&queuedStepsRan] { queuedStepsRan = true; });
    ASSERT_EVENTUALLY_EQ(queuedStepsRan, true);
    EXPECT_EQ(listener.heard, QStringList());

    Form1().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form1()));
    Form1().Memo1->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listener.heard.isEmpty(); }));
    EXPECT_EQ(listener.heard, QStringList{QStringLiteral("Deleted: cat = gato")});
}

// The hidden export reads as a push button that a reader can press, and says
// what it did, as the caption "done" says it to the eye.
TEST_F(ScreenReaderTest, TheHiddenExportIsAButtonThatSaysWhatItDid) {
    TForm4& help = *Windows().Form4;
    const TAnnouncementListener listener;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&help));
        QAccessibleInterface* read = Interface(help.Label1);
        EXPECT_EQ(read->role(), QAccessible::Button);
        EXPECT_EQ(read->text(QAccessible::Name),
                  QStringLiteral("Export the word list to exported.txt"));
        ASSERT_NE(read->actionInterface(), nullptr);
        read->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !listener.heard.isEmpty(); }));
        help.close();
    });
    Form1().quiz1->trigger();
    EXPECT_EQ(folder.Read("exported.txt"), "0 = cero\r\nant = hormiga\r\ncat = gato\r\n");
    EXPECT_EQ(help.Button1->text(), QStringLiteral("done"));
    EXPECT_EQ(listener.heard,
              QStringList{QStringLiteral("done: the word list is saved in exported.txt")});
}

} // namespace
