/*
 * Runs the main window: it lays out the controls in code, loads the word list, and turns clicks,
 * menu choices and keys into searches, edits and saves. The constructor works with a store that
 * holds no file yet; FormCreate must follow to read the list and start following its file. The two
 * list boxes show models over the word list and over the search results, and what is chosen in
 * either goes to the status line. Click handlers do their work inside RunHandler, and changes go
 * through the store, whose callbacks finish the job once the save is done.
 */
#include "Unit1.h"

#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit6.h"
#include "Windows.h"
#include "ui/DataFileFollower.h"
#include "ui/FirstPaint.h"
#include "ui/HandlerBoundary.h"
#include "ui/MessageBoxes.h"
#include "ui/SaveOutcome.h"
#include "ui/accessibility/Announcement.h"
#include "ui/accessibility/WindowAccessibility.h"
#include "ui/text/MemoText.h"
#include "ui/text/MergeNotice.h"
#include "ui/text/StoreTexts.h"
#include "ui/text/Windows1252.h"
#include "ui/widgets/BackspaceIcon.h"
#include "ui/widgets/CaretLine.h"
#include "ui/widgets/FormStyle.h"
#include "ui/widgets/LineField.h"
#include "ui/widgets/ListBox.h"
#include "wordlist/EntryLine.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString kCaption = QStringLiteral("Quelvana (V2.1.7) www.quelvana.example");
// The size of the area below the menu bar; the constructor adds the menu's height to get the
// window's.
constexpr int kClientWidth = 536;
constexpr int kClientHeight = 359;

} // namespace

// The results stand before the word list model in listObservers_, so they have caught up with a
// change before the view reacts to it. The follower is a child of the window, which therefore
// deletes it.
TForm1::TForm1(TWindows& windows, TWordListSource wordListSource)
    : windows_(windows), wordListSource_(std::move(wordListSource)), results_(store_.List()),
      wordListModel_(store_.List()),
      resultsModel_(results_), listObservers_{&results_, &wordListModel_},
      follower_(new TDataFileFollower(store_, merge_, this)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kCaption);
    // Naming the buttons one by one leaves out maximizing, which fits a window whose size is
    // fixed.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(FormFont(13, false));

    auto* client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    const QFont bold = FormFont(13, true);

    AddLabel(client, QStringLiteral("Type  the word here"), 8, 0, bold);
    Memo1 = AddControl<QPlainTextEdit>(client, "Memo1", {8, 16, 250, 25}, bold);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab would otherwise be typed into the input as a character, and the keyboard could not leave
    // it through the tab order.
    Memo1->setTabChangesFocus(true);
    KeepCaretLineShown(*Memo1);
    Memo1->installEventFilter(this);
    Memo1->setAccessibleName(QStringLiteral("Search input"));

    keypad_.emplace(client, 24, 40, 1, bold, *Memo1);

    // No caption, but an icon, so that a learner sees what the key does.
    Button10 = AddButton(client, "Button10", QString(), {216, 40, 25, 25}, font());
    // The icon theme's is looked up once the window is on the screen.
    Button10->setIcon(DrawnBackspaceIcon());
    AfterFirstPaint(*this, [this] { Button10->setIcon(BackspaceIcon()); });
    Button10->setAccessibleName(QStringLiteral("Delete the last character"));
    Button10->setToolTip(Button10->accessibleName());
    search = AddButton(client, "search", QStringLiteral("Search"), {16, 72, 110, 25}, bold);
    Button9 = AddButton(client, "Button9", QStringLiteral("Clear"), {136, 72, 110, 25}, bold);

    // A list box under its heading, which also names it for a screen reader.
    const auto addListBox = [&](const char* name, TWordListModel& model, const QRect& geometry,
                                const QString& heading) {
        // The heading goes 16 pixels above its box: the results box at y 120 gets its heading at
        // 104, the word list at 16 gets it at 0. A box placed higher than 16 would push its
        // heading out of the client area.
        AddLabel(client, heading, geometry.x(), geometry.y() - 16, bold);
        auto* listBox = AddControl<TListBox>(client, name, geometry, bold, model, 16);
        listBox->setAccessibleName(heading);
        return listBox;
    };
    ListBox2 = addListBox("ListBox2", resultsModel_, {8, 120, 250, 193}, QStringLiteral("Results"));
    ListBox1 =
        addListBox("ListBox1", wordListModel_, {272, 16, 250, 297}, QStringLiteral("Word list"));
    ListBox1->KeepPlaceAcrossReplacements();

    // The status line in a frame that a screen reader finds as the status bar.
    auto* statusBar = new QWidget(client);
    statusBar->setGeometry(8, 320, 521, 24);
    statusBar->setAccessibleName(QStringLiteral("Status line"));
    ReportAs(*statusBar, QAccessible::StatusBar);
    Edit2 = AddLineEdit(statusBar, "Edit2", {0, 0, 521, 24}, bold);
    Edit2->setReadOnly(true);
    Edit2->setAccessibleName(QStringLiteral("Selected entry"));

    // The order differs from the layout on purpose of nothing but this list: Search comes between
    // the fourth and fifth keypad keys. The keypad has to exist by now, since its keys are looked
    // up here.
    SetTabOrder({Memo1, ListBox1, keypad_->Key(0), keypad_->Key(1), keypad_->Key(2),
                 keypad_->Key(3), search, keypad_->Key(4), keypad_->Key(5), keypad_->Key(6),
                 keypad_->Key(7), ListBox2, Button9, Button10, Edit2});

    connect(search, &QPushButton::clicked, this, [this] { searchClick(); });
    connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
    connect(Button10, &QPushButton::clicked, this, [this] { Button10Click(); });
    // A click, a key and type-ahead all count as a click on the line.
    connect(ListBox1, &TListBox::chosen, this, [this] { ListBox1Click(); });
    connect(ListBox2, &TListBox::chosen, this, [this] { ListBox2Click(); });
    // Edit1 is set only in BuildMenu, further down. That works because the lambda reads the member
    // when the double click comes, not when the connection is made.
    connect(ListBox1, &TListBox::doubleClickedAnywhere, this, [this] { Edit1->trigger(); });

    // Must run before the connection to UndoMerge1 below, which takes the action's pointer at
    // once, and before the menu bar is measured, as its height depends on the menus in it.
    BuildMenu();
    connect(follower_, &TDataFileFollower::Notice, this,
            [this](const std::string& notice) { ShowNotice(notice); });
    connect(follower_, &TDataFileFollower::UndoableChanged, UndoMerge1, &QAction::setVisible);
    const int menuHeight = menuBar()->sizeHint().height();
    // With a menu bar 22 pixels high, the window becomes 536 by 381, and the client area keeps its
    // full 359.
    setFixedSize(kClientWidth, kClientHeight + menuHeight);
}

void TForm1::BuildMenu() {
    QMenuBar* MainMenu1 = menuBar();
    QMenu* file = MainMenu1->addMenu(QStringLiteral("&File"));
    Add2 = file->addAction(QStringLiteral("&Add"), this, [this] { Add2Click(); });
    Edit1 = file->addAction(QStringLiteral("&Edit"), this, [this] { Edit1Click(); });
    Delete2 = file->addAction(QStringLiteral("&Delete"), this, [this] { Delete2Click(); });
    UndoMerge1 =
        file->addAction(QStringLiteral("&Undo merge"), this, [this] { UndoMerge1Click(); });
    // Hidden until the follower's UndoableChanged signal shows it; UndoMerge1Click sets it again
    // after an undo.
    UndoMerge1->setVisible(false);
    file->addSeparator();
    Quit1 = file->addAction(QStringLiteral("&Quit"), this, [this] { Quit1Click(); });
    delete1 = MainMenu1->addAction(QStringLiteral("&Quiz"), this, [this] { delete1Click(); });
    Review1 = MainMenu1->addAction(QStringLiteral("Re&view"), this, [this] { Review1Click(); });
    Reference1 =
        MainMenu1->addAction(QStringLiteral("&Reference"), this, [this] { Reference1Click(); });
    quiz1 = MainMenu1->addAction(QStringLiteral("&Help"), this, [this] { quiz1Click(); });
}

void TForm1::FormCreate() {
    // Read into a local first: should reading throw, the model has not yet been told of a
    // replacement that would then never be completed.
    TWordListStore read = wordListSource_();
    wordListModel_.ListAboutToBeReplaced();
    // Assigned into the existing member, because the merge and the follower were constructed with
    // a reference to this very store.
    store_ = std::move(read);
    wordListModel_.ListReplaced();
    // The observer is set after the assignment, so that it is attached to the store as read and
    // not to the empty one it replaced.
    store_.SetObserver(&listObservers_);
    EndSavesOnThreadOf(store_, *this);
    update();
    follower_->Start();
    // Comes after the observer and the follower are set up, so a file that could not be read still
    // leaves the window following it. A throw here skips the warnings and the keypad captions
    // below.
    store_.ThrowIfNotRead();
    if (const std::optional<TWordListStore::TReadingWarning> warning = store_.ReadingWarning())
        TMessageBoxes::ShowError(ReadingWarningText(*warning));
    if (store_.FolderUnreadableForLock())
        TMessageBoxes::ShowError(LockWarningText(store_.FileName()));
    Memo1->clear();
    keypad_->SetCaptions();
}

void TForm1::ShowNotice(const std::string& notice) {
    // An empty notice means there is nothing to tell, and the status line keeps what it shows.
    if (!notice.empty())
        ShowInStatusLine(notice);
}

void TForm1::UndoMerge1Click() {
    RunHandler([this] {
        // Taken before the undo, since afterwards UndoableMerge answers for what is left to undo,
        // which may be nothing.
        const std::string copyTime = merge_.UndoableMerge().value_or("");
        const std::size_t putBack = merge_.UndoMerge();
        UndoMerge1->setVisible(merge_.UndoableMerge().has_value());
        ShowNotice(UndoNotice(putBack, copyTime));
    });
}

std::optional<std::size_t> TForm1::SelectedEntry() const {
    return ListBox1->SelectedRow();
}

QString TForm1::SearchInputText() const {
    return MemoText(*Memo1);
}

// What the learner typed while a save ran is theirs, and stays.
void TForm1::ClearSearchInputUnlessTypedSince(const QString& text) {
    // Compares the text, not the typing: input that was changed and then changed back counts as
    // untouched and is emptied.
    if (MemoText(*Memo1) == text)
        Memo1->clear();
}

void TForm1::FocusSearchInput() {
    Memo1->setFocus();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // Enter runs the search and then still reaches the input, which takes the line break.
    if (watched == Memo1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->text() == QStringLiteral("\r"))
        search->click();
    // The click above runs searchClick to its end first, so the input is already empty when the
    // line break reaches it.
    return QMainWindow::eventFilter(watched, event);
}

// Closing the window takes the same path as File > Quit, and so also waits for a running save.
void TForm1::closeEvent(QCloseEvent* event) {
    event->accept();
    Quit1Click();
}

void TForm1::searchClick() {
    RunHandler([this] {
        const TEncoded query = EncodeWindows1252(MemoText(*Memo1));
        // A query with a character the list's encoding cannot hold can match no entry, so it
        // empties the results instead of searching for altered text.
        ShowResults(query.Unstorable ? std::nullopt : std::optional(query.Bytes));
        Memo1->clear();
        Memo1->setFocus();
        Memo1->update();
        const std::size_t hits = results_.Count();
        Announce(*this, hits == 0   ? QStringLiteral("no results")
                        : hits == 1 ? QStringLiteral("1 result")
                                    : QStringLiteral("%1 results").arg(hits));
    });
}

void TForm1::Button9Click() {
    RunHandler([this] {
        Memo1->clear();
        ShowResults(std::nullopt);
        Memo1->setFocus();
        Announce(*this, QStringLiteral("Search input and results emptied"));
    });
}

// Deletes at the end of the text wherever the caret stands, then moves the caret there so that
// typing goes on at the end.
void TForm1::Button10Click() {
    RunHandler([this] {
        QString text = MemoText(*Memo1);
        // A character outside the basic plane takes two UTF-16 units, and removing one would leave
        // half of it. "año" loses one unit and becomes "añ"; an "a" followed by an emoji has three
        // units, loses two and becomes "a".
        if (!text.isEmpty())
            text.chop(text.size() >= 2 && text.back().isLowSurrogate() ? 2 : 1);
        SetMemoText(*Memo1, text);
        Memo1->setFocus();
        Memo1->moveCursor(QTextCursor::End);
    });
}

// Both branches lie between the two model calls, because the view must be told before the rows
// change and again after. No query clears the results, while an empty string is still passed to
// Search.
void TForm1::ShowResults(const std::optional<std::string>& query) {
    resultsModel_.ListAboutToBeReplaced();
    if (query)
        results_.Search(*query);
    else
        results_.Clear();
    resultsModel_.ListReplaced();
}

void TForm1::ListBox1Click() {
    RunHandler([this] { ShowSelectedLine(*ListBox1, wordListModel_); });
}

void TForm1::ListBox2Click() {
    RunHandler([this] { ShowSelectedLine(*ListBox2, resultsModel_); });
}

// The model must be the one the list box shows, as the selected row is used as an index into it.
// Without a selection the status line stays as it is.
void TForm1::ShowSelectedLine(const TListBox& listBox, const TWordListModel& lines) {
    const std::optional<std::size_t> row = listBox.SelectedRow();
    if (!row)
        return;
    ShowInStatusLine(lines.Line(*row));
    // Once the learner has opened a review, the line is followed by when the
    // review asks the term next.
    if (const std::optional<QString> due = windows_.quiz->DueNote(lines.Line(*row))) {
        Edit2->Append(*due);
        // Back to the start, so that a long entry shows its beginning and not the appended note.
        Edit2->SetCaret(0);
    }
}

void TForm1::ShowInStatusLine(std::string_view line) {
    // The text is taken as Windows-1252 bytes, in which 0xF1 is "ñ"; notices and messages passed
    // here are decoded the same way as entries.
    Edit2->SetText(DecodeWindows1252(line));
    Edit2->SetCaret(0);
}

void TForm1::Add2Click() {
    RunHandler([this] { windows_.add->ShowModalToAdd(); });
}

// Edit and Delete both ask here and stop on an empty answer, the user having been told already.
std::optional<std::size_t> TForm1::SelectedEntryOrSay(const QString& text) const {
    const std::optional<std::size_t> row = SelectedEntry();
    if (!row)
        TMessageBoxes::Show(text, QStringLiteral("No definition selected"));
    return row;
}

void TForm1::Edit1Click() {
    RunHandler([this] {
        const std::optional<std::size_t> row =
            SelectedEntryOrSay(QStringLiteral("You must select a definition to edit"));
        if (!row)
            return;
        // Passes a copy of the entry's text rather than its row, because rows may shift while the
        // dialog is open.
        windows_.add->ShowModalToEdit(std::string(store_.List().Get(*row)));
    });
}

void TForm1::Delete2Click() {
    RunHandler([this] {
        const std::optional<std::size_t> row =
            SelectedEntryOrSay(QStringLiteral("You must select a definition to delete"));
        if (!row)
            return;
        // The list may follow data.txt while the question is open: the entry
        // is known by its text, and found again in the newest file.
        const std::string line(store_.List().Get(*row));
        // The learner may have scrolled away from it, or clicked a result since.
        const QModelIndex entry = wordListModel_.index(static_cast<int>(*row));
        ListBox1->scrollTo(entry);
        if (TMessageBoxes::Show({.Text = QStringLiteral("Are you sure?"),
                                 .Title = QStringLiteral("Delete definition?"),
                                 .Buttons = TButtons::OkCancel,
                                 .Detail = entry.data().toString()}) != TAnswer::Ok)
            return;
        // The callback runs after this handler has returned, so it holds its own copies of the
        // line and of the search input as it was when the delete began.
        store_.Delete(line, OnceSaved([this, line, searchInput = SearchInputText()] {
                          ClearSearchInputUnlessTypedSince(searchInput);
                          Announce(*this, QStringLiteral("Deleted: ") + DecodeWindows1252(line));
                      }));
    });
}

void TForm1::Quit1Click() {
    // The program never ends with a change not yet written.
    RunHandler([this] {
        // A save that ends within 250 milliseconds passes without a message; only a longer one is
        // announced in the status line.
        if (store_.Saving() && !store_.WaitForSavesFor(std::chrono::milliseconds(250))) {
            ShowInStatusLine("Saving " + store_.FileName() + ", then the program closes");
            // Painted at once, because the wait below blocks this thread and a queued repaint
            // would not be reached in time.
            Edit2->repaint();
        }
        // Waits without a time limit, unlike the check above.
        store_.WaitForSaves();
    });
    QApplication::quit();
}

void TForm1::delete1Click() {
    RunHandler([this] { windows_.quiz->ShowWindow(); });
}

// Uses the same window object as delete1Click, opened for reviewing instead.
void TForm1::Review1Click() {
    RunHandler([this] { windows_.quiz->ShowReview(); });
}

void TForm1::Reference1Click() {
    RunHandler([this] { windows_.ref->ShowModal(); });
}

void TForm1::quiz1Click() {
    RunHandler([this] { windows_.Form4->ShowModal(); });
}
