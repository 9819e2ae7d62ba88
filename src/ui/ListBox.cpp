#include "ListBox.h"

#include "EqualRowsHeader.h"
#include "TextEdge.h"
#include "WordListModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTimer>

namespace {

bool MovesTheSelection(int key) {
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

} // namespace

TListBox::TListBox(QWidget* parent, TWordListModel& model, int itemHeight)
    : QTableView(parent), model_(model) {
    // Ahead of the view's own handling, which would select a neighbour of the
    // selected row that goes.
    connect(
        &model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex&, int first, int last) { ForgetSelectionIfRemoved(first, last); });
    setVerticalHeader(new TEqualRowsHeader(this));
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

    connect(this, &QAbstractItemView::clicked, this, &TListBox::chosen);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (learnerActing_ && SelectedRow())
            emit chosen();
    });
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

// The list has one column: Home and End go to the first and the last row, with
// Ctrl or without, and every move from no current row starts at the first.
QModelIndex TListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const int rows = model()->rowCount();
    if (rows == 0)
        return {};
    if (action == MoveEnd)
        return model()->index(rows - 1, 0);
    if (action == MoveHome || !currentIndex().isValid())
        return model()->index(0, 0);
    return QTableView::moveCursor(action, modifiers);
}

// Only a row can be selected, and nothing but the selection of another row
// takes the selection away.
QItemSelectionModel::SelectionFlags TListBox::selectionCommand(const QModelIndex& index,
                                                               const QEvent* event) const {
    const QItemSelectionModel::SelectionFlags command = QTableView::selectionCommand(index, event);
    if (!index.isValid() || command.testFlag(QItemSelectionModel::Deselect))
        return QItemSelectionModel::NoUpdate;
    return command;
}

// The table view reports its rows as table cells behind header cells; the
// box is read as a list instead, and tells of its rows by their place in it.
void TListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (current.isValid() && hasFocus())
        ReportRow(current.row(), QAccessible::Focus);
    QAbstractItemView::currentChanged(current, previous);
}

void TListBox::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    if (!selected.isEmpty())
        ReportRow(selected.indexes().front().row(), QAccessible::SelectionAdd);
    if (!deselected.isEmpty())
        ReportRow(deselected.indexes().front().row(), QAccessible::SelectionRemove);
    QAbstractItemView::selectionChanged(selected, deselected);
}

// Coming back to the list, the learner hears the selected entry after the
// list's name: Qt reports the box's own focus once this returns.
void TListBox::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    QTimer::singleShot(0, this, [this] {
        if (const std::optional<std::size_t> row = SelectedRow(); row && hasFocus())
            ReportRow(static_cast<int>(*row), QAccessible::Focus);
    });
}

void TListBox::ReportRow(int row, QAccessible::Event type) {
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(this, type);
    event.setChild(row);
    QAccessible::updateAccessibility(&event);
}

void TListBox::keyPressEvent(QKeyEvent* event) {
    // The view would copy the row as shown, shortened; the learner copies the line.
    if (event->matches(QKeySequence::Copy)) {
        if (const QModelIndex current = currentIndex(); current.isValid())
            QGuiApplication::clipboard()->setText(
                DecodeWindows1252(model_.Line(static_cast<std::size_t>(current.row()))));
        event->accept();
        return;
    }
    // With nothing selected the current row is only where the view drew its focus
    // frame; a move starts before the first row, so that Down selects the first.
    if (!SelectedRow() && MovesTheSelection(event->key()))
        selectionModel()->clearCurrentIndex();
    const QScopedValueRollback acting(learnerActing_, true);
    QTableView::keyPressEvent(event);
}

bool TListBox::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        const QScopedValueRollback acting(learnerActing_, true);
        return QTableView::viewportEvent(event);
    }
    default:
        return QTableView::viewportEvent(event);
    }
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    {
        // The second press of the double click may select another row.
        const QScopedValueRollback acting(learnerActing_, true);
        QTableView::mouseDoubleClickEvent(event);
    }
    // Outside the learner's press: what the double click opens may see the list
    // replaced, and putting the place back then is no choice.
    if (event->button() == Qt::LeftButton)
        emit doubleClickedAnywhere();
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
