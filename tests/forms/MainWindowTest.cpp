/*
 * Drives the main window as a user would, with keys, clicks and menu actions, and checks its
 * lists, input box, status line, message boxes and data.txt. The fixtures write the data file and
 * start the windows; message boxes are answered without a user and recorded in boxes, whose size
 * and order the tests rely on. After a Delete2 trigger, WaitForTheSaves() has to run before the
 * file or the boxes are checked. Other tests replace, remove, damage or write-protect data.txt to
 * see that neither the list nor the file is lost.
 */
#include "Eventually.h"
#include "FormsTest.h"

#include "forms/Unit2.h"
#include "forms/Unit4.h"
#include "forms/Unit6.h"
#include "ui/text/MemoText.h"
#include "ui/widgets/AccentKeypad.h"
#include "ui/widgets/LineField.h"
#include "ui/widgets/ListBox.h"

#include <QApplication>
#include <QGlyphRun>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <functional>

#include <filesystem>
#include <optional>

namespace {

// Six entries in unsorted order. Once sorted, the rows that the tests click are 0 box, 1 cat, 2
// coffee, 3 doghouse, 4 house and 5 house(noun).
const std::string kWords = "house = casa\r\nbox = caja\r\nhouse(noun) = casa(f)\r\n"
                           "doghouse = caseta\r\ncat = gato\r\ncoffee = caf\xE9(el)\r\n";

class MainWindowTest : public FormsTest {
  protected:
    void SetUp() override {
        WriteFiles(kWords);
        Start();
    }

    // The name must be that of a button in the window, because the result is dereferenced without
    // a check.
    QPushButton& Key(const char* name) const { return *Form1().findChild<QPushButton*>(name); }
    QString Input() const { return MemoText(*Form1().Memo1); }
};

TEST_F(FormsTest, StartUpWithoutItsFilesReportsEachAndOpensEmpty) {
    // Read there and then, and read ahead while the window system starts, as the program does.
    for (const TForm1::TWordListSource& source :
         {TForm1::TWordListSource(TWindowSet::ReadDataFile), TWindowSet::StartReadingDataFile()}) {
        // The second round starts the program again, and its boxes have to be counted from zero.
        boxes.clear();
        Start(source);
        // An assertion rather than an expectation: the loop below indexes the three file names by
        // the number of boxes.
        ASSERT_EQ(boxes.size(), 3u);
        const char* const files[] = {"data.txt", "help.txt", "reference.txt"};
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].Text, QStringLiteral("Cannot open file %1.").arg(files[i]));
            EXPECT_EQ(boxes[i].Title, QStringLiteral("forms_tests"));
            EXPECT_EQ(boxes[i].Icon, TIcon::Stop);
            EXPECT_EQ(boxes[i].Buttons, TButtons::Ok);
        }
        EXPECT_EQ(Form1().ListBox1->model()->rowCount(), 0);
        EXPECT_TRUE(Form1().findChild<QPushButton*>("Button1")->text().isEmpty())
            << "the rest of the main window's creation is skipped";
        EXPECT_TRUE(Windows().Form4->Memo1->toPlainText().isEmpty());
        EXPECT_TRUE(Windows().ref->Memo1->toPlainText().isEmpty());
    }
}

TEST_F(MainWindowTest, ShowsTheSortedWordListAndTheKeypad) {
    EXPECT_EQ(
        ListBoxLines(*Form1().ListBox1),
        (std::vector<QString>{"box = caja", "cat = gato", QString::fromUtf8("coffee = café(el)"),
                              "doghouse = caseta", "house = casa", "house(noun) = casa(f)"}));
    EXPECT_EQ(Key("Button1").text(), QString::fromUtf8("á"));
    EXPECT_EQ(Key("Button8").text(), QString::fromUtf8("æ"));
    EXPECT_EQ(Key("Button6").accessibleName(), QStringLiteral("n with tilde"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainWindowTest, SearchFindsTheLinesAndEmptiesTheInput) {
    // The query matches anywhere in a line: "cas" is found in caseta, casa and casa(f), but not in
    // caja.
    QTest::keyClicks(Form1().Memo1, "cas");
    QTest::mouseClick(Form1().search, Qt::LeftButton);
    EXPECT_EQ(ListBoxLines(*Form1().ListBox2),
              (std::vector<QString>{"doghouse = caseta", "house = casa", "house(noun) = casa(f)"}));
    EXPECT_TRUE(Input().isEmpty());
    EXPECT_TRUE(Form1().Memo1->hasFocus());
}

TEST_F(MainWindowTest, EnterSearchesAndLeavesItsLineBreakInTheInput) {
    QTest::keyClicks(Form1().Memo1, "gato");
    QTest::keyClick(Form1().Memo1, Qt::Key_Return);
    EXPECT_EQ(ListBoxLines(*Form1().ListBox2), (std::vector<QString>{"cat = gato"}));
    EXPECT_EQ(Input(), QStringLiteral("\r\n"));

    // The second word goes into an input that still holds the line break of the first search, so
    // the query has to match in spite of it.
    QTest::keyClicks(Form1().Memo1, "caja");
    QTest::keyClick(Form1().Memo1, Qt::Key_Return);
    EXPECT_EQ(ListBoxLines(*Form1().ListBox2), (std::vector<QString>{"box = caja"}));
}

TEST_F(MainWindowTest, NonAsciiTypedTextSearchesAndUnstorableTextFindsNothing) {
    Type(*Form1().Memo1, QString::fromUtf8("café"));
    QTest::mouseClick(Form1().search, Qt::LeftButton);
    EXPECT_EQ(ListBoxLines(*Form1().ListBox2),
              (std::vector<QString>{QString::fromUtf8("coffee = café(el)")}));

    // The last character has no Windows-1252 byte. Dropping it would leave "casa", which matches
    // two lines, so the empty result shows that the query is not quietly shortened.
    Type(*Form1().Memo1, QString::fromUtf8("casa字"));
    QTest::mouseClick(Form1().search, Qt::LeftButton);
    EXPECT_TRUE(ListBoxLines(*Form1().ListBox2).empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainWindowTest, KeypadAppendsAtTheEndAndPutsTheCaretThere) {
    QTest::keyClicks(Form1().Memo1, "caf");
    // With the caret at the start, a key that inserted at the caret would give "écaf"; appending
    // gives "café" and leaves the caret at position 4.
    Form1().Memo1->moveCursor(QTextCursor::Start);
    QTest::mouseClick(&Key("Button2"), Qt::LeftButton);
    EXPECT_EQ(Input(), QString::fromUtf8("café"));
    EXPECT_TRUE(Form1().Memo1->hasFocus());
    EXPECT_EQ(Form1().Memo1->textCursor().position(), 4);
    EXPECT_FALSE(Form1().Memo1->textCursor().hasSelection());
}

TEST_F(MainWindowTest, DeleteKeyRemovesOneByteAndALineBreakCountsAsTwo) {
    // Pressed on an empty input first: there is nothing to remove, and the key must only give the
    // focus back.
    QTest::mouseClick(Form1().Button10, Qt::LeftButton);
    EXPECT_TRUE(Input().isEmpty());
    EXPECT_TRUE(Form1().Memo1->hasFocus());

    QTest::keyClicks(Form1().Memo1, "ab");
    QTest::mouseClick(Form1().Button10, Qt::LeftButton);
    EXPECT_EQ(Input(), QStringLiteral("a"));

    // The line break is stored as two characters, so the first press takes the \n and leaves a
    // lone \r, and the second takes the \r.
    SetMemoText(*Form1().Memo1, QStringLiteral("x\r\n"));
    QTest::mouseClick(Form1().Button10, Qt::LeftButton);
    EXPECT_EQ(Input(), QStringLiteral("x\r"));
    QTest::mouseClick(Form1().Button10, Qt::LeftButton);
    EXPECT_EQ(Input(), QStringLiteral("x"));
    EXPECT_EQ(Form1().Memo1->textCursor().position(), 1);
}

// A no-break space (0xA0) is a character of its own in the query, as in the
// word list: typed, pasted, or left over after the delete key.
class NoBreakSpaceTest : public FormsTest {
  protected:
    void SetUp() override {
        // The literal is split after \xA0 because a hex escape takes in every hex digit that
        // follows, and the "c" of "cube" is one.
        WriteFiles("ice cream = helado\r\nice\xA0"
                   "cube = cubito\r\nno\xA0way = ni hablar\r\n");
        Start();
    }

    // Can be called repeatedly in one test, since the search button empties the input after each
    // query.
    std::vector<QString> Search(const QString& typed) const {
        Type(*Form1().Memo1, typed);
        QTest::mouseClick(Form1().search, Qt::LeftButton);
        return ListBoxLines(*Form1().ListBox2);
    }
};

const QString kIceCube = QString::fromUtf8("ice\u00A0cube = cubito");
const QString kNoWay = QString::fromUtf8("no\u00A0way = ni hablar");

// QPlainTextEdit::toPlainText() turns a no-break space into an ordinary one, so a query read that
// way would find "ice cream" for the first search. The last search checks the other direction: an
// ordinary space does not match a no-break one.
TEST_F(NoBreakSpaceTest, IsSearchedAsTyped) {
    EXPECT_EQ(Search(QString::fromUtf8("ice\u00A0c")), (std::vector<QString>{kIceCube}));
    EXPECT_EQ(Search(QString::fromUtf8("\u00A0")), (std::vector<QString>{kIceCube, kNoWay}));
    EXPECT_EQ(Search(QStringLiteral("ice c")), (std::vector<QString>{"ice cream = helado"}));
}

// The character has to survive the status line, the clipboard and the paste into the input; if any
// of them made it an ordinary space, the search would find nothing.
TEST_F(NoBreakSpaceTest, ALineCopiedFromTheStatusLineFindsItself) {
    ClickRow(*Form1().ListBox1, 2);
    ASSERT_EQ(Form1().Edit2->Text(), kNoWay);
    Form1().Edit2->selectAll();
    Form1().Edit2->copy();
    Form1().Memo1->paste();
    QTest::mouseClick(Form1().search, Qt::LeftButton);
    EXPECT_EQ(ListBoxLines(*Form1().ListBox2), (std::vector<QString>{kNoWay}));
}

TEST_F(NoBreakSpaceTest, TheDeleteKeyKeepsIt) {
    Type(*Form1().Memo1, QString::fromUtf8("no\u00A0w"));
    // Only the "w" may go. The no-break space is then the last character, where trimming or a
    // conversion to plain text would lose it.
    QTest::mouseClick(Form1().Button10, Qt::LeftButton);
    EXPECT_EQ(MemoText(*Form1().Memo1), QString::fromUtf8("no\u00A0"));
}

struct TInputCase {
    const char* name;
    // Brings a freshly started window into the state under test, by keys and clicks alone.
    std::function<void(TForm1& form1)> reach;
};

void PrintTo(const TInputCase& input, std::ostream* out) {
    *out << input.name;
}

class SearchInputShowsTest : public MainWindowTest, public testing::WithParamInterface<TInputCase> {
  protected:
    // Whether anything other than the background is painted left of the caret.
    bool InkLeftOfTheCaret() const {
        QPlainTextEdit& input = *Form1().Memo1;
        // The grabbed image is in device pixels and cursorRect() in logical ones, hence the
        // factor: a caret at 30 with a ratio of 2 means scanning columns 0 to 59. The full height
        // is scanned, so ink on another visible line counts too, and a caret at the left edge
        // gives false.
        const QImage painted = input.viewport()->grab().toImage();
        const QRgb background = input.palette().color(QPalette::Base).rgb();
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < input.cursorRect().left() * painted.devicePixelRatio(); ++x)
                if (painted.pixel(x, y) != background)
                    return true;
        return false;
    }
    // Whether every character of the caret's line has a glyph in the font it is drawn with.
    bool EveryCharacterHasItsGlyph() const {
        // Looks up the laid-out line that holds the caret, which in a wrapped query is only part
        // of the block. Glyph index 0 is a font's "missing character" glyph. A line without glyphs
        // passes, so this check means something only together with InkLeftOfTheCaret().
        const QTextCursor caret = Form1().Memo1->textCursor();
        const QTextLine line = caret.block().layout()->lineForTextPosition(caret.positionInBlock());
        for (const QGlyphRun& run : line.glyphRuns())
            for (const quint32 glyph : run.glyphIndexes())
                if (glyph == 0)
                    return false;
        return true;
    }
};

void TypeWord(TForm1& form1) {
    QTest::keyClicks(form1.Memo1, "gato");
}
// Leaves just the line break in the input, with the caret on the second line; the states built on
// it start from there.
void SearchByEnter(TForm1& form1) {
    TypeWord(form1);
    QTest::keyClick(form1.Memo1, Qt::Key_Return);
}
void Click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}
void TypeLongQuery(TForm1& form1) {
    QTest::keyClicks(form1.Memo1, "a query much too long for one line of the box");
}

// The states a learner reaches: the input holds two lines after every Enter,
// and a long query wraps onto a second line.
const TInputCase kInputStates[] = {
    {"Typed", TypeWord},
    {"TypedAfterEnter", [](TForm1& f) { SearchByEnter(f), TypeWord(f); }},
    {"DeleteKeyAfterEnter", [](TForm1& f) { SearchByEnter(f), TypeWord(f), Click(f.Button10); }},
    {"LoneCrAfterEnter", [](TForm1& f) { SearchByEnter(f), Click(f.Button10); }},
    {"KeypadAfterEnter",
     [](TForm1& f) { SearchByEnter(f), Click(f.findChild<QPushButton*>("Button2")); }},
    {"LongQuery", TypeLongQuery},
    {"DeleteKeyInALongQuery", [](TForm1& f) { TypeLongQuery(f), Click(f.Button10); }},
    {"TypedAfterClear", [](TForm1& f) { SearchByEnter(f), Click(f.Button9), TypeWord(f); }},
};

TEST_P(SearchInputShowsTest, ItsTextAndCaret) {
    GetParam().reach(Form1());
    QPlainTextEdit& input = *Form1().Memo1;
    // The box has to scroll to the caret when the text takes a second line; otherwise typing would
    // go on out of sight.
    EXPECT_TRUE(input.viewport()->rect().contains(input.cursorRect()));
    // In LoneCrAfterEnter the input holds nothing but a \r, so even that has to be drawn as
    // something visible.
    EXPECT_TRUE(InkLeftOfTheCaret()) << "the input looks empty";
    EXPECT_TRUE(EveryCharacterHasItsGlyph());
}

INSTANTIATE_TEST_SUITE_P(EveryState, SearchInputShowsTest, testing::ValuesIn(kInputStates),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, ClearEmptiesInputAndResults) {
    QTest::keyClicks(Form1().Memo1, "cas");
    QTest::mouseClick(Form1().search, Qt::LeftButton);
    // The search has already emptied the input, so something new is typed to give the clear button
    // text to remove.
    QTest::keyClicks(Form1().Memo1, "x");
    QTest::mouseClick(Form1().Button9, Qt::LeftButton);
    EXPECT_TRUE(Input().isEmpty());
    EXPECT_TRUE(ListBoxLines(*Form1().ListBox2).empty());
    EXPECT_TRUE(Form1().Memo1->hasFocus());
}

TEST_F(MainWindowTest, ClickKeysAndTypeAheadShowTheLineInTheStatusLine) {
    ClickRow(*Form1().ListBox1, 2);
    EXPECT_EQ(Form1().Edit2->Text(), QString::fromUtf8("coffee = café(el)"));

    QTest::keyClick(Form1().ListBox1, Qt::Key_Down);
    EXPECT_EQ(Form1().Edit2->Text(), QStringLiteral("doghouse = caseta"));

    // Type-ahead goes from doghouse to the first line that begins with "ho", row 4, and not to
    // house(noun) after it.
    QTest::keyClicks(Form1().ListBox1, "ho");
    EXPECT_EQ(Form1().Edit2->Text(), QStringLiteral("house = casa"));

    QTest::keyClicks(Form1().Memo1, "gato");
    QTest::mouseClick(Form1().search, Qt::LeftButton);
    ClickRow(*Form1().ListBox2, 0);
    EXPECT_EQ(Form1().Edit2->Text(), QStringLiteral("cat = gato"));
    // Row 4 is still the current row of this list, so the click changes no selection; the status
    // line has to react to the click itself.
    ClickRow(*Form1().ListBox1, 4);
    EXPECT_EQ(Form1().Edit2->Text(), QStringLiteral("house = casa"))
        << "clicking the line already selected shows it again";
    EXPECT_TRUE(Form1().Edit2->isReadOnly());
}

TEST_F(MainWindowTest, DeleteAsksAndRewritesTheFile) {
    Form1().Delete2->trigger();
    WaitForTheSaves();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("You must select a definition to delete"));
    EXPECT_EQ(boxes[0].Title, QStringLiteral("No definition selected"));

    ClickRow(*Form1().ListBox1, 0);
    // Applies to one box only. The later delete is asked about again and goes through.
    AnswerNextBox(TAnswer::Cancel);
    Form1().Delete2->trigger();
    WaitForTheSaves();
    EXPECT_EQ(boxes.back().Text, QStringLiteral("Are you sure?"));
    EXPECT_EQ(boxes.back().Title, QStringLiteral("Delete definition?"));
    EXPECT_EQ(boxes.back().Buttons, TButtons::OkCancel);
    EXPECT_EQ(folder.Read("data.txt"), kWords) << "Cancel changes nothing";

    // A successful delete also empties the input, which can only be seen if there is text in it.
    QTest::keyClicks(Form1().Memo1, "typed");
    // No row is clicked again: after Cancel the entry is still selected, and this removes box =
    // caja. The saved file then equals the sorted list in memory, no longer the order of kWords.
    Form1().Delete2->trigger();
    WaitForTheSaves();
    EXPECT_EQ(ListBoxLines(*Form1().ListBox1).front(), QStringLiteral("cat = gato"));
    EXPECT_EQ(folder.Read("data.txt").find("box = caja"), std::string::npos);
    EXPECT_EQ(folder.Read("data.txt"), std::string(Form1().WordList().Text()));
    EXPECT_TRUE(Input().isEmpty());
}

// The learner scrolled the word list away from its selected entry and clicked
// a result since: the question shows what will go, in the list and in the box.
TEST_F(FormsTest, DeleteShowsTheEntryItIsAboutToRemove) {
    // Eighty filler entries make the list longer than its view, and "ant" sorts first, so
    // scrolling to the bottom takes row 0 out of sight.
    std::string words = "ant = hormiga\r\nhouse = casa\r\n";
    for (int i = 10; i < 90; ++i)
        words += "word" + std::to_string(i) + " = palabra\r\n";
    WriteFiles(words);
    Start();
    TListBox& wordList = *Form1().ListBox1;
    ClickRow(wordList, 0);
    wordList.scrollToBottom();
    QTest::keyClicks(Form1().Memo1, "casa");
    QTest::mouseClick(Form1().search, Qt::LeftButton);
    ClickRow(*Form1().ListBox2, 0);
    ASSERT_EQ(Form1().Edit2->Text(), QStringLiteral("house = casa"));

    // Filled while the question is open, since that is when the entry must be visible; after the
    // delete, row 0 is another entry. The responder also records the request in boxes for the
    // checks below.
    std::vector<bool> entryInView;
    TMessageBoxes::SetResponder([&](const TMessageBoxRequest& request) {
        boxes.push_back(request);
        const QRect entry = wordList.visualRect(wordList.model()->index(0, 0));
        entryInView.push_back(wordList.viewport()->rect().contains(entry));
        return TAnswer::Ok;
    });
    Form1().Delete2->trigger();
    WaitForTheSaves();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("Are you sure?"));
    EXPECT_EQ(boxes[0].Title, QStringLiteral("Delete definition?"));
    EXPECT_EQ(boxes[0].Buttons, TButtons::OkCancel);
    // The status line shows house = casa at this point, so the detail has to come from the word
    // list's selection and not from that text.
    EXPECT_EQ(boxes[0].Detail, QStringLiteral("ant = hormiga"));
    EXPECT_EQ(entryInView, std::vector<bool>{true});
    EXPECT_EQ(folder.Read("data.txt").find("ant = hormiga"), std::string::npos);
}

// Qt's view would select the next entry by itself, and a second Delete would
// then remove an entry the user never chose.
TEST_F(MainWindowTest, AfterADeleteNothingIsSelected) {
    ClickRow(*Form1().ListBox1, 1);
    Form1().Delete2->trigger();
    WaitForTheSaves();
    EXPECT_EQ(Form1().WordList().Count(), 5u);
    EXPECT_FALSE(Form1().SelectedEntry());
    EXPECT_EQ(Form1().Edit2->Text(), QStringLiteral("cat = gato"))
        << "the status line keeps its text";
    // With the earlier question cleared, the single box must be the one about a missing selection,
    // and the count stays at five.
    boxes.clear();
    Form1().Delete2->trigger();
    WaitForTheSaves();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("You must select a definition to delete"));
    EXPECT_EQ(Form1().WordList().Count(), 5u);
}

// Another copy of the program, a sync tool or an editor puts a new data.txt in
// place while the program runs: the list follows, the selected entry stays
// selected, and the next change is made to the new file.
TEST_F(MainWindowTest, FollowsADataFileReplacedWhileItRuns) {
    const TSteppedTime steppedTime;
    ClickRow(*Form1().ListBox1, 4);
    ASSERT_EQ(Form1().Edit2->Text(), QStringLiteral("house = casa"));
    // Written under another name and renamed over data.txt, so the old file is replaced in one
    // step rather than changed in place. Following it must not depend on the old file still being
    // there.
    folder.Write("data.txt.new", "ant = hormiga\r\nhouse = casa\r\n");
    std::filesystem::rename(folder.File("data.txt.new"), folder.File("data.txt"));
    ASSERT_EVENTUALLY_EQ(Form1().ListBox1->model()->rowCount(), 2);
    // The entry moved from row 4 to row 1, so the selection has to follow the entry's text and not
    // its row number.
    EXPECT_EQ(Form1().SelectedEntry(), std::optional<std::size_t>(1));
    EXPECT_EQ(Form1().Edit2->Text(), QStringLiteral("house = casa"));

    Form1().Delete2->trigger();

    WaitForTheSaves();
    // The result is the new file less one entry. Saving the list read at start-up would have
    // brought back the other old entries and lost "ant".
    EXPECT_EQ(folder.Read("data.txt"), "ant = hormiga\r\n");
    // And once more, now that the program's own save replaced the file.
    folder.Write("data.txt", "ant = hormiga\r\nbee = abeja\r\n");
    // The delete left one row, so a count of two can only come from reading the file again.
    EXPECT_EVENTUALLY_EQ(Form1().ListBox1->model()->rowCount(), 2);
    EXPECT_TRUE(boxes.size() == 1u) << "only the question was asked";
}

// A sync tool deletes data.txt and makes it anew: no box comes out of nowhere,
// the list stays, and the next change writes it back.
TEST_F(MainWindowTest, ARemovedDataFileIsFollowedQuietly) {
    const TSteppedTime steppedTime;
    std::filesystem::remove(folder.File("data.txt"));
    ASSERT_EVENTUALLY_EQ(Form1().Store().Reading() == TWordListStore::TReading::Missing, true);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(boxes.empty()) << boxes.front().Text.toStdString();
    EXPECT_EQ(Form1().ListBox1->model()->rowCount(), 6);
    ClickRow(*Form1().ListBox1, 0);
    // The file does not exist at this moment; the save has to create it from the list kept in
    // memory, less the deleted entry.
    Form1().Delete2->trigger();
    WaitForTheSaves();
    EXPECT_EQ(folder.Read("data.txt"), std::string(Form1().WordList().Text()));
    EXPECT_EQ(Form1().WordList().Count(), 5u);
}

TEST_F(FormsTest, ADataFileCutShortByANulIsShownSoAndNeverWrittenOver) {
    // Built from a count because a NUL inside a plain literal would end the string there. The
    // entry after the NULs is the part that a save from memory would destroy.
    const std::string damaged = kWords + std::string(4096, '\0') + "zebra = cebra\r\n";
    WriteFiles(damaged);
    Start();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(
        boxes[0].Text.startsWith(QStringLiteral("The word list stops after line 6 of data.txt")))
        << boxes[0].Text.toStdString();
    EXPECT_EQ(Form1().ListBox1->model()->rowCount(), 6);
    EXPECT_FALSE(Form1().findChild<QPushButton*>("Button1")->text().isEmpty())
        << "the window is made ready as usual";

    ClickRow(*Form1().ListBox1, 0);
    Form1().Delete2->trigger();
    WaitForTheSaves();
    // In order: the warning at start-up, the question, and the refusal to write.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_TRUE(boxes[2].Text.contains(QStringLiteral("data.txt was left as it was")))
        << boxes[2].Text.toStdString();
    // Unlike after a failed save, the entry is still in the list, so memory and file do not drift
    // apart.
    EXPECT_EQ(Form1().WordList().Count(), 6u);
    EXPECT_EQ(folder.Read("data.txt"), damaged);
}

TEST_F(MainWindowTest, AFailedSaveIsReportedAndTheChangeStaysInMemory) {
    // A file without any write permission is read-only for root too.
    std::filesystem::permissions(folder.File("data.txt"), std::filesystem::perms(0444));
    ClickRow(*Form1().ListBox1, 0);
    QTest::keyClicks(Form1().Memo1, "typed");
    Form1().Delete2->trigger();
    WaitForTheSaves();
    // The question comes first and the report of the failed save second.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].Text, QStringLiteral("Cannot create file data.txt."));
    EXPECT_EQ(boxes[1].Icon, TIcon::Stop);
    // Five rows of six: the delete is not taken back when the file cannot be written.
    EXPECT_EQ(Form1().ListBox1->model()->rowCount(), 5);
    EXPECT_EQ(Input(), QStringLiteral("typed")) << "the rest of the handler is skipped";
}

TEST_F(FormsTest, ALongLineIsShortenedInTheListsAndWholeElsewhere) {
    const std::string spanish(100000, 'x');
    WriteFiles("cat = gato\r\nlong = " + spanish + "\r\n");
    Start();
    QTest::keyClicks(Form1().Memo1, "long");
    QTest::mouseClick(Form1().search, Qt::LeftButton);
    for (const TListBox* listBox : {Form1().ListBox1, Form1().ListBox2}) {
        const QString shown = ListBoxLines(*listBox).back();
        // The extra character is the ellipsis that marks the cut.
        EXPECT_EQ(shown.size(), TWordListModel::kShownCharacters + 1);
        EXPECT_TRUE(shown.startsWith(QStringLiteral("long = xxx")));
        EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    }
    ClickRow(*Form1().ListBox1, 1);
    // Compared inside EXPECT_TRUE so that a failure does not print a hundred thousand characters
    // twice.
    EXPECT_TRUE(Form1().Edit2->Text() == QString::fromStdString("long = " + spanish));
    // Queued before the trigger because Edit1 opens a window with an event loop of its own. The
    // callback runs inside that loop, checks the field and closes the window, which lets trigger()
    // return.
    QTimer::singleShot(0, [this, &spanish] {
        EXPECT_TRUE(Windows().add->Edit3->Text() == QString::fromStdString(spanish));
        Windows().add->close();
    });
    Form1().Edit1->trigger();
}

TEST_F(MainWindowTest, TabFollowsTheWindowsOrder) {
    const auto key = [this](int number) {
        return &Key(("Button" + std::to_string(number)).c_str());
    };
    // Fifteen widgets, so fourteen Tab presses. The first is the input, which has to pass Tab on
    // instead of inserting it as a QPlainTextEdit does by default.
    const std::vector<QWidget*> order = {
        Form1().Memo1, Form1().ListBox1, key(1),          key(2),           key(3),
        key(4),        Form1().search,   key(5),          key(6),           key(7),
        key(8),        Form1().ListBox2, Form1().Button9, Form1().Button10, Form1().Edit2};
    order.front()->setFocus();
    for (std::size_t i = 1; i < order.size(); ++i) {
        // Sent to whatever has the focus now, so one widget out of place makes the later steps
        // fail as well.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
    }
}

} // namespace
