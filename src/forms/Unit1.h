#pragma once

#include "ui/AccentKeypad.h"
#include "ui/WordListModel.h"
#include "wordlist/ObserverGroup.h"
#include "wordlist/SearchResults.h"
#include "wordlist/WordList.h"
#include "wordlist/WordListStore.h"

#include <QMainWindow>

#include <functional>
#include <optional>

class QAction;
class QFileSystemWatcher;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TLineField;
class TListBox;
struct TWindows;

// The main window: the search input with its accent keypad, the results, the
// whole word list and the status line. It owns the word list for the whole run,
// and follows data.txt when something else changes it.
class TForm1 final : public QMainWindow {
  public:
    // Where the creation step gets the word list of data.txt from, read.
    using TWordListSource = std::function<TWordListStore()>;

    TForm1(TWindows& windows, TWordListSource wordListSource);

    void FormCreate();

    // Every change to the word list goes through the store, which saves it.
    TWordListStore& Store() { return store_; }
    const TWordList& WordList() const { return store_.List(); }
    // The entry selected in the word list, which Edit and Delete act on.
    std::optional<std::size_t> SelectedEntry() const;
    void ClearSearchInput();
    void FocusSearchInput();

    QPlainTextEdit* Memo1;
    QPushButton* Button10;
    QPushButton* search;
    QPushButton* Button9;
    TListBox* ListBox2;
    TListBox* ListBox1;
    TLineField* Edit2;
    QAction* Add2;
    QAction* Edit1;
    QAction* Delete2;
    QAction* Quit1;
    QAction* delete1;
    QAction* Review1;
    QAction* Reference1;
    QAction* quiz1;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildMenu();
    void searchClick();
    void Button9Click();
    void Button10Click();
    void ListBox1Click();
    void ListBox2Click();
    void ShowSelectedLine(const TListBox& listBox, const TWordListModel& lines);
    // Shows a line of data.txt's text from its start.
    void ShowInStatusLine(std::string_view line);
    // Replaces the results with the lines that hold the query; none for none.
    void ShowResults(const std::optional<std::string>& query);
    void WatchDataFile();
    void FollowDataFile();
    // Merges the conflict copies that a sync tool left beside data.txt, and
    // says in the status line what came in.
    void MergeConflictCopies();
    // The selected entry; without one, a message box says the text.
    std::optional<std::size_t> SelectedEntryOrSay(const QString& text) const;
    void Add2Click();
    void Edit1Click();
    void Delete2Click();
    void Quit1Click();
    void delete1Click();
    void Review1Click();
    void Reference1Click();
    void quiz1Click();

    TWindows& windows_;
    TWordListSource wordListSource_;
    TWordListStore store_;
    TSearchResults results_;
    TWordListModel wordListModel_;
    TWordListModel resultsModel_;
    // The results follow the word list's changes before its view does.
    TObserverGroup listObservers_;
    std::optional<TAccentKeypad> keypad_;
    QFileSystemWatcher* dataFileWatcher_;
    // Gathers the several notices that one replacement of the file gives.
    QTimer* followDelay_;
    // A conflict copy left for another computer to merge is looked at again.
    QTimer* conflictCopiesDue_;
};
