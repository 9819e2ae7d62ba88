/*
 * Checks the form's two lists, the word list and the search results: what keys and clicks select,
 * what the status line then shows, and where rows lie as entries come and go. The fixture fills
 * both lists with the same five lines, so most cases run on either list through a table of cases.
 * Tests that add and remove entries go through the store and then compare the list with the word
 * list behind it.
 */
#include "Eventually.h"
#include "FormsTest.h"

#include "forms/Unit2.h"
#include "ui/widgets/LineField.h"
#include "ui/widgets/ListBox.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <optional>
#include <tuple>

namespace {

// Short enough to leave room below the rows of either list.
const std::string kWords =
    "0 = cero\r\nant = hormiga\r\ncat = gato\r\ndog = perro\r\nhouse = casa\r\n";

class ListBoxTest : public FormsTest {
  protected:
    void SetUp() override {
        WriteFiles(kWords);
        Start();
        // Every line holds an "o", so both lists show all five.
        QTest::keyClicks(Form1().Memo1, "o");
        // Runs the search for the typed letter, which fills the second list.
        QTest::mouseClick(Form1().search, Qt::LeftButton);
        Form1().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form1()));
    }

    std::string StatusLine() const { return Form1().Edit2->Text().toStdString(); }
    // A point in the list below its last row.
    static QPoint BelowTheRows(const TListBox& listBox) {
        // Row 4 is the last of the five lines, so this holds only while the list has all of them.
        const QRect last = listBox.visualRect(listBox.model()->index(4, 0));
        return {last.center().x(), last.bottom() + 40};
    }
};

struct TListCase {
    const char* name;
    // Looked up when the test runs, because the table of cases exists before the form does.
    TListBox* (*list)(const TForm1& form1);
};

void PrintTo(const TListCase& list, std::ostream* out) {
    *out << list.name;
}

const TListCase kLists[] = {
    {"WordList", [](const TForm1& f) { return f.ListBox1; }},
    {"Results", [](const TForm1& f) { return f.ListBox2; }},
};

struct TKeyCase {
    const char* name;
    // The row clicked before the key is pressed; without a value the list starts with nothing
    // selected.
    std::optional<int> selectedRow;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int expectedRow;
};

void PrintTo(const TKeyCase& key, std::ostream* out) {
    *out << key.name;
}

// With nothing selected, Up goes to the first row just as Down does, and only End goes to the
// last, row 4.
const TKeyCase kKeys[] = {
    {"DownFromNothing", std::nullopt, Qt::Key_Down, {}, 0},
    {"UpFromNothing", std::nullopt, Qt::Key_Up, {}, 0},
    {"HomeFromNothing", std::nullopt, Qt::Key_Home, {}, 0},
    {"EndFromNothing", std::nullopt, Qt::Key_End, {}, 4},
    {"Down", 2, Qt::Key_Down, {}, 3},
    {"Up", 2, Qt::Key_Up, {}, 1},
    {"Home", 2, Qt::Key_Home, {}, 0},
    {"End", 2, Qt::Key_End, {}, 4},
    {"ControlHome", 2, Qt::Key_Home, Qt::ControlModifier, 0},
    {"ControlEnd", 2, Qt::Key_End, Qt::ControlModifier, 4},
    {"ControlHomeOnTheFirst", 0, Qt::Key_Home, Qt::ControlModifier, 0},
    // A page is more rows than either list holds here.
    {"PageDown", 1, Qt::Key_PageDown, {}, 4},
    {"PageUp", 3, Qt::Key_PageUp, {}, 0},
};

class ListKeysTest : public ListBoxTest,
                     public testing::WithParamInterface<std::tuple<TListCase, TKeyCase>> {};

TEST_P(ListKeysTest, SelectAndShowTheLineAsAClickWould) {
    const auto& [listCase, keyCase] = GetParam();
    TListBox& listBox = *listCase.list(Form1());
    // Skipped for the cases that start from nothing, which need a list no one has clicked yet.
    if (keyCase.selectedRow)
        ClickRow(listBox, *keyCase.selectedRow);
    // Reached by the keyboard, as a learner would, so that the view puts its focus frame.
    listBox.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(listBox.hasFocus());
    QTest::keyClick(&listBox, keyCase.key, keyCase.modifiers);
    ASSERT_EQ(listBox.SelectedRow(), std::optional<std::size_t>(keyCase.expectedRow));
    // The status line must show the selected row's own text, so a key that moved the selection
    // without telling the form would fail here.
    EXPECT_EQ(StatusLine(),
              ListBoxLines(listBox)[static_cast<std::size_t>(keyCase.expectedRow)].toStdString());
}

// Each of the two lists meets each of the 13 keys, which makes 26 tests with names such as
// Results_PageDown.
INSTANTIATE_TEST_SUITE_P(EitherList, ListKeysTest,
                         testing::Combine(testing::ValuesIn(kLists), testing::ValuesIn(kKeys)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// One way of acting on a list whose row 2 is already selected. The point below the rows is passed
// in because it depends on the list's layout at that moment.
struct TKeepCase {
    const char* name;
    std::function<void(TListBox& listBox, QPoint belowTheRows)> act;
};

void PrintTo(const TKeepCase& way, std::ostream* out) {
    *out << way.name;
}

const TKeepCase kWaysToLoseTheSelection[] = {
    {"ClickBelowTheRows",
     [](TListBox& l, QPoint below) { QTest::mouseClick(l.viewport(), Qt::LeftButton, {}, below); }},
    {"ControlClickOnTheSelected",
     [](TListBox& l, QPoint) {
         // Row 2 is the one the test has selected. In a Qt view with single selection, Ctrl and a
         // click on the selected row would deselect it.
         const QRect row = l.visualRect(l.model()->index(2, 0));
         QTest::mouseClick(l.viewport(), Qt::LeftButton, Qt::ControlModifier, row.center());
     }},
    {"ControlSpace",
     [](TListBox& l, QPoint) { QTest::keyClick(&l, Qt::Key_Space, Qt::ControlModifier); }},
    {"DragBelowTheRows",
     [](TListBox& l, QPoint below) {
         const QRect row = l.visualRect(l.model()->index(2, 0));
         QTest::mousePress(l.viewport(), Qt::LeftButton, {}, row.center());
         // Built by hand so that it names the left button as held down, which makes it a drag and
         // not mere hovering.
         QMouseEvent move(QEvent::MouseMove, below, l.viewport()->mapToGlobal(below), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(l.viewport(), &move);
         QTest::mouseRelease(l.viewport(), Qt::LeftButton, {}, below);
     }},
};

class ListKeepsItsSelectionTest
    : public ListBoxTest,
      public testing::WithParamInterface<std::tuple<TListCase, TKeepCase>> {};

TEST_P(ListKeepsItsSelectionTest, UnderTheLearnersMouseAndKeys) {
    const auto& [listCase, keepCase] = GetParam();
    TListBox& listBox = *listCase.list(Form1());
    ClickRow(listBox, 2);
    // Makes sure that the click has reached the status line, or the same check after the act would
    // prove nothing.
    ASSERT_EQ(StatusLine(), "cat = gato");
    keepCase.act(listBox, BelowTheRows(listBox));
    EXPECT_EQ(listBox.SelectedRow(), std::optional<std::size_t>(2));
    EXPECT_EQ(StatusLine(), "cat = gato");
}

INSTANTIATE_TEST_SUITE_P(EitherList, ListKeepsItsSelectionTest,
                         testing::Combine(testing::ValuesIn(kLists),
                                          testing::ValuesIn(kWaysToLoseTheSelection)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

class DoubleClickBelowTheRowsTest : public ListBoxTest {
  protected:
    // Through the window, so that the application itself makes the double click
    // out of two quick clicks, as it does for a user.
    void DoubleClickBelowTheRows() const {
        TListBox& listBox = *Form1().ListBox1;
        // Sent to the window and not to the list, so the point is mapped from the list's viewport
        // to the form's coordinates.
        QTest::mouseDClick(Form1().windowHandle(), Qt::LeftButton, {},
                           listBox.viewport()->mapTo(&Form1(), BelowTheRows(listBox)));
    }
};

TEST_F(DoubleClickBelowTheRowsTest, EditsTheSelectedEntry) {
    ClickRow(*Form1().ListBox1, 3);
    std::optional<QString> english;
    // Queued before the double click, as the dialog it opens has to be read and closed from
    // within. The word is kept in english for the check afterwards, and it has no value if these
    // steps never ran.
    QTimer::singleShot(0, [this, &english] {
        english = Windows().add->Edit1->Text();
        Windows().add->close();
    });
    DoubleClickBelowTheRows();
    EXPECT_EQ(english, std::optional<QString>(QStringLiteral("dog")));
    EXPECT_EQ(Form1().SelectedEntry(), std::optional<std::size_t>(3));
}

TEST_F(DoubleClickBelowTheRowsTest, WithNothingSelectedSaysSo) {
    // No row has been clicked since the start, so the form has no entry to edit and answers with a
    // single message box.
    DoubleClickBelowTheRows();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("You must select a definition to edit"));
    EXPECT_FALSE(Windows().add->isVisible());
}

// The status line keeps the entry last clicked: putting the word list's
// selection back after data.txt was replaced elsewhere is no click.
TEST_F(ListBoxTest, AReloadOfTheWordListLeavesTheStatusLineAlone) {
    const TSteppedTime steppedTime;
    // Row 1 is "ant" in the word list and row 3 is "dog" in the results. The second click is the
    // later one, so the status line shows "dog" while "ant" stays selected in the word list.
    ClickRow(*Form1().ListBox1, 1);
    ClickRow(*Form1().ListBox2, 3);
    ASSERT_EQ(StatusLine(), "dog = perro");
    // Written under another name and then renamed, so data.txt is replaced in one step and is not
    // seen half written.
    folder.Write("data.txt.new", "ant = hormiga\r\nbee = abeja\r\ndog = perro\r\n");
    std::filesystem::rename(folder.File("data.txt.new"), folder.File("data.txt"));
    ASSERT_EVENTUALLY_EQ(Form1().ListBox1->model()->rowCount(), 3);
    // The line "ant" was row 1 and is row 0 in the new file: the selection follows the line and
    // not the row number.
    EXPECT_EQ(Form1().SelectedEntry(), std::optional<std::size_t>(0));
    EXPECT_EQ(StatusLine(), "dog = perro");
}

// The rows behind an added or removed one move, wherever it was, and the
// selection stays on its line.
// Notes each paint of a widget.
class TPaintCount final : public QObject {
  public:
    int paints = 0;

  protected:
    // Returns false so that the event still reaches the widget; the filter counts paints and holds
    // nothing back.
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

TEST_F(ListBoxTest, RowsAddedAndRemovedAnywhereLeaveEveryRowInItsPlace) {
    TListBox& list = *Form1().ListBox1;
    TPaintCount paintCount;
    // An item view paints its rows on the viewport, so that is the widget to watch. Qt drops the
    // filter by itself when paintCount is destroyed at the end of the test.
    list.viewport()->installEventFilter(&paintCount);
    ClickRow(list, 3);
    ASSERT_EQ(StatusLine(), "dog = perro");
    // The changes build on each other and their order matters. The first removes a row above the
    // selected "dog", which moves from row 3 to row 2. After the last one "00", "bee", "cat",
    // "dog" and "zebra" are left, the lines deleted at the end of the test.
    const std::function<void()> changes[] = {
        [&] { Form1().Store().Delete("ant = hormiga"); },
        [&] { Form1().Store().Add("bee = abeja"); },
        [&] { Form1().Store().Add("00 = cero cero"); },
        [&] { Form1().Store().Delete("house = casa"); },
        [&] { Form1().Store().Add("zebra = cebra"); },
        [&] { Form1().Store().Delete("0 = cero"); },
    };
    for (std::size_t change = 0; change < std::size(changes); ++change) {
        // Paints still waiting from the step before are let through first, so those counted from
        // here on belong to this change.
        QApplication::processEvents();
        paintCount.paints = 0;
        changes[change]();
        EXPECT_EVENTUALLY_EQ(paintCount.paints > 0, true) << "the rows in view are painted anew";
        const int rows = list.model()->rowCount();
        ASSERT_EQ(static_cast<std::size_t>(rows), Form1().WordList().Count())
            << "change " << change;
        for (int row = 0; row < rows; ++row) {
            const QRect place = list.visualRect(list.model()->index(row, 0));
            // Rows are 16 pixels high and follow each other without gaps from the top of an
            // unscrolled list, so row 3 starts at 48.
            EXPECT_EQ(place.top(), row * 16) << "change " << change << ", row " << row;
            EXPECT_EQ(list.indexAt(place.center()).row(), row) << "change " << change;
        }
        // Four pixels below the last row, where no row may answer: with five rows that is 84,
        // while the last row ends at 79.
        EXPECT_FALSE(list.indexAt({10, rows * 16 + 4}).isValid()) << "change " << change;
        // The selected row also serves as the index into the word list, so both must keep the same
        // order for this to give "dog".
        EXPECT_EQ(std::string(Form1().WordList().Get(*list.SelectedRow())), "dog = perro");
    }
    for (const char* line : {"00 = cero cero", "bee = abeja", "cat = gato", "dog = perro"})
        Form1().Store().Delete(line);
    // The selected line was the last of the four deleted. The selection goes with it and does not
    // pass to "zebra", the one row left.
    EXPECT_FALSE(list.SelectedRow());
    Form1().Store().Delete("zebra = cebra");
    // The list is now empty, and a point that was inside row 0 no longer finds a row.
    EXPECT_FALSE(list.indexAt({10, 4}).isValid());
}

class LongListBoxTest : public FormsTest {
  protected:
    void SetUp() override {
        // Gives the lines word1000 to word1999, far more rows than fit in view, so the list has to
        // scroll.
        WriteFiles(NumberedLines(1000));
        Start();
    }
};

// The scroll bar reaches the last row, however the rows came and went.
TEST_F(LongListBoxTest, TheScrollBarReachesTheLastRowAfterEveryChange) {
    TListBox& list = *Form1().ListBox1;
    // The list goes from 1000 rows to 1001, 1002, 1001 and back to 1000, so the scroll range has
    // to grow as well as shrink.
    const std::function<void()> changes[] = {
        [&] { Form1().Store().Add("zebra = cebra"); },
        [&] { Form1().Store().Add("yak = yak"); },
        [&] { Form1().Store().Delete("word1500 = palabra"); },
        [&] { Form1().Store().Delete("zebra = cebra"); },
    };
    for (std::size_t change = 0; change < std::size(changes); ++change) {
        changes[change]();
        QScrollBar& bar = *list.verticalScrollBar();
        // The maximum is read after the change, so a range left over from the old number of rows
        // would stop short of the last row or run past it.
        bar.setValue(bar.maximum());
        const int last = list.model()->rowCount() - 1;
        // The top row and the number of rows shown give the last row in view: with 1001 rows that
        // must be row 1000.
        EXPECT_EQ(list.TopRow() + list.ShownRows() - 1, last) << "change " << change;
        // The row's bottom corner has to be in view, so a last row cut off at the lower edge does
        // not pass.
        EXPECT_TRUE(list.viewport()->rect().contains(
            list.visualRect(list.model()->index(last, 0)).bottomLeft()))
            << "change " << change;
    }
}

} // namespace
