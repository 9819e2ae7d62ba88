#pragma once

#include <QListView>

#include <optional>

class TWordListModel;

// A sorted single-selection list box over a word list: rows of one fixed
// height, so the view never measures a million rows.
class TListBox final : public QListView {
public:
    TListBox(QWidget* parent, TWordListModel& model, int itemHeight);

    // The selected row, if any.
    std::optional<std::size_t> SelectedRow() const;
};
