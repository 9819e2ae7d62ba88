#include "ListBox.h"

#include "WordListModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>

TListBox::TListBox(QWidget* parent, TWordListModel& model, int itemHeight)
    : QTableView(parent), model_(model) {
    // Ahead of the view's own handling, which would select a neighbour of the
    // selected row that goes.
    connect(
        &model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex&, int first, int last) { ForgetSelectionIfRemoved(first, last); });
    setModel(&model);
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(itemHeight);
    verticalHeader()->setDefaultSectionSize(itemHeight);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

std::optional<std::size_t> TListBox::SelectedRow() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return std::nullopt;
    return static_cast<std::size_t>(selected.front().row());
}

void TListBox::KeepPlaceAcrossReplacements() {
    connect(&model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { RememberPlace(); });
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] { FindPlaceAgain(); });
}

void TListBox::ForgetSelectionIfRemoved(int first, int last) {
    const std::optional<std::size_t> row = SelectedRow();
    if (row && static_cast<int>(*row) >= first && static_cast<int>(*row) <= last)
        selectionModel()->clear();
}

void TListBox::RememberPlace() {
    const TWordList& list = model_.List();
    const std::optional<std::size_t> row = SelectedRow();
    selectedLine_.reset();
    if (row && *row < list.Count())
        selectedLine_ = std::string(list.Get(*row));
    topLine_.reset();
    if (const int top = rowAt(0); top >= 0 && static_cast<std::size_t>(top) < list.Count())
        topLine_ = std::string(list.Get(static_cast<std::size_t>(top)));
}

void TListBox::FindPlaceAgain() {
    const TWordList& list = model_.List();
    if (topLine_) {
        // Where the line has gone, the view starts at the line that now follows it.
        if (const std::size_t row = list.LowerBound(*topLine_); row < list.Count())
            scrollTo(model_.index(static_cast<int>(row)), QAbstractItemView::PositionAtTop);
    }
    if (selectedLine_) {
        if (const std::size_t row = list.Find(*selectedLine_); row < list.Count())
            selectionModel()->setCurrentIndex(model_.index(static_cast<int>(row)),
                                              QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
    }
    selectedLine_.reset();
    topLine_.reset();
}
