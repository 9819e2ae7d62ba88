#pragma once

#include <QTableView>

#include <optional>
#include <string>

class TWordListModel;

// A sorted single-selection list box over a word list. It is a table of one
// column without headers or grid: a table keeps its rows as fixed-height
// sections and never lays out every item, as a list view does on each change,
// so a list of a million lines opens, changes and scrolls without delay.
//
// When the selected line goes, nothing is selected: the view does not move the
// selection on to a neighbour, which the user never chose.
class TListBox final : public QTableView {
  public:
    TListBox(QWidget* parent, TWordListModel& model, int itemHeight);

    // The selected row, if any.
    std::optional<std::size_t> SelectedRow() const;

    // When the whole list is replaced by a newer one, the selection and the line
    // at the top of the view are found again by their text, where the newer
    // list still holds them.
    void KeepPlaceAcrossReplacements();

  private:
    void ForgetSelectionIfRemoved(int first, int last);
    void RememberPlace();
    void FindPlaceAgain();

    TWordListModel& model_;
    std::optional<std::string> selectedLine_;
    std::optional<std::string> topLine_;
};
