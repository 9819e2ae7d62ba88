#pragma once

#include <QTableView>

#include <optional>

class TWordListModel;

// A sorted single-selection list box over a word list. It is a table of one
// column without headers or grid: a table keeps its rows as fixed-height
// sections and never lays out every item, as a list view does on each change,
// so a list of a million lines opens, changes and scrolls without delay.
class TListBox final : public QTableView {
  public:
    TListBox(QWidget* parent, TWordListModel& model, int itemHeight);

    // The selected row, if any.
    std::optional<std::size_t> SelectedRow() const;
};
