#pragma once

#include "store/WordListStore.h"
#include "sync/CopyMerge.h"
#include "ui/widgets/AccentKeypad.h"
#include "ui/widgets/WordListModel.h"
#include "wordlist/ObserverGroup.h"
#include "wordlist/SearchResults.h"
#include "wordlist/WordList.h"

#include <QMainWindow>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TDataFileFollower;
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
    // The search input's text, and emptying it unless the learner has typed
    // since it held that text.
    QString SearchInputText() const;
    void ClearSearchInputUnlessTypedSince(const QString& text);
    void FocusSearchInput();

    // The search input, one line high.
    QPlainTextEdit* Memo1;
    // The key that deletes the search input's last character.
    QPushButton* Button10;
    QPushButton* search;
    // "Clear": empties the search input and the results.
    QPushButton* Button9;
    // The results of the search.
    TListBox* ListBox2;
    // The whole word list.
    TListBox* ListBox1;
    // The status line: the entry last chosen, or what a merge brought in.
    TLineField* Edit2;
    // File > Add.
    QAction* Add2;
    // File > Edit, not a field.
    QAction* Edit1;
    // File > Delete.
    QAction* Delete2;
    QAction* Quit1;
    // File > Undo merge, shown only while a merge that took terms out can be
    // undone.
    QAction* UndoMerge1;
    // The Quiz menu item: opens the quiz window; it deletes nothing.
    QAction* delete1;
    QAction* Review1;
    QAction* Reference1;
    // The Help menu item: opens the help window.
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
    // What following data.txt and merging its copies did.
    void ShowNotice(const std::string& notice);
    void UndoMerge1Click();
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
    // Merges the conflict copies beside the store's file, and undoes a merge.
    TCopyMerge merge_{store_};
    TSearchResults results_;
    TWordListModel wordListModel_;
    TWordListModel resultsModel_;
    // The results follow the word list's changes before its view does.
    TObserverGroup listObservers_;
    std::optional<TAccentKeypad> keypad_;
    TDataFileFollower* follower_;
};
