#include "ListBox.h"

#include "WordListModel.h"
#include "ui/text/Windows1252.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <limits>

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

// A place in pixels, however far the row is from the view.
int Pixels(qint64 pixels) {
    constexpr qint64 kFar = std::numeric_limits<int>::max() / 2;
    return static_cast<int>(std::clamp(pixels, -kFar, kFar));
}

// The row offset of a place in the view: a place above the view is a row above the top.
int RowsDown(int y, int itemHeight) {
    return y >= 0 ? y / itemHeight : -((itemHeight - 1 - y) / itemHeight);
}

} // namespace

TListBox::TListBox(QWidget* parent, TWordListModel& model, int itemHeight)
    : QAbstractItemView(parent), model_(model), itemHeight_(itemHeight) {
    // Ahead of the view's own handling, which would select a neighbour of the
    // selected row that goes.
    connect(
        &model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex&, int first, int last) { ForgetSelectionIfRemoved(first, last); });
    setModel(&model);
    // The scroll bar and the rows in view follow a row added or taken out: the
    // view would only learn of them anew when the list is replaced.
    const auto followRows = [this] {
        updateGeometries();
        viewport()->update();
    };
    connect(&model, &QAbstractItemModel::rowsInserted, this, followRows);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, followRows);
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

int TListBox::RowCount() const {
    return model_.rowCount();
}

int TListBox::TopRow() const {
    return verticalScrollBar()->value();
}

int TListBox::WholeRowsShown() const {
    return std::max(1, viewport()->height() / itemHeight_);
}

int TListBox::ShownRows() const {
    const int inView = (viewport()->height() + itemHeight_ - 1) / itemHeight_;
    return std::clamp(RowCount() - TopRow(), 0, inView);
}

QRect TListBox::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != &model_ || index.row() >= RowCount())
        return {};
    const int y = Pixels(static_cast<qint64>(index.row() - TopRow()) * itemHeight_);
    return {0, y, viewport()->width(), itemHeight_};
}

QModelIndex TListBox::indexAt(const QPoint& point) const {
    if (point.x() < 0 || point.x() >= viewport()->width() || point.y() < 0)
        return {};
    const qint64 row = static_cast<qint64>(TopRow()) + point.y() / itemHeight_;
    return row < RowCount() ? model_.index(static_cast<int>(row)) : QModelIndex();
}

void TListBox::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.model() != &model_)
        return;
    // The list may have changed since the scroll bar last learnt its length.
    updateGeometries();
    const int row = index.row();
    const int page = WholeRowsShown();
    int top = TopRow();
    switch (hint) {
    case EnsureVisible:
        if (row < top)
            top = row;
        else if (row >= top + page)
            top = row - page + 1;
        break;
    case PositionAtTop:
        top = row;
        break;
    case PositionAtBottom:
        top = row - page + 1;
        break;
    case PositionAtCenter:
        top = row - page / 2;
        break;
    }
    verticalScrollBar()->setValue(top);
}

int TListBox::verticalOffset() const {
    return Pixels(static_cast<qint64>(TopRow()) * itemHeight_);
}

// The list has one column: Home and End go to the first and the last row, with
// Ctrl or without, and every move from no current row starts at the first.
// Page Up and Page Down move by the rows wholly in view.
QModelIndex TListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int rows = RowCount();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (action == MoveEnd)
        return model_.index(rows - 1);
    if (action == MoveHome || !current.isValid())
        return model_.index(0);
    const int row = current.row();
    switch (action) {
    case MoveUp:
    case MovePrevious:
        return model_.index(std::max(0, row - 1));
    case MoveDown:
    case MoveNext:
        return model_.index(std::min(rows - 1, row + 1));
    case MovePageUp:
        return model_.index(std::max(0, row - WholeRowsShown()));
    case MovePageDown:
        return model_.index(static_cast<int>(
            std::min<qint64>(rows - 1, static_cast<qint64>(row) + WholeRowsShown())));
    default:
        return current;
    }
}

void TListBox::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    const QRect area = rect.normalized();
    const qint64 top = TopRow();
    const qint64 first = std::max<qint64>(0, top + RowsDown(area.top(), itemHeight_));
    const qint64 last =
        std::min<qint64>(RowCount() - 1, top + RowsDown(area.bottom(), itemHeight_));
    if (first > last)
        return;
    selectionModel()->select(
        QItemSelection(model_.index(static_cast<int>(first)), model_.index(static_cast<int>(last))),
        command | QItemSelectionModel::Rows);
}

QRegion TListBox::visualRegionForSelection(const QItemSelection& selection) const {
    const int top = TopRow();
    const int end = top + ShownRows();
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        const int first = std::max(range.top(), top);
        const int last = std::min(range.bottom(), end - 1);
        if (first <= last)
            region += QRect(0, (first - top) * itemHeight_, viewport()->width(),
                            (last - first + 1) * itemHeight_);
    }
    return region;
}

void TListBox::updateGeometries() {
    const int page = WholeRowsShown();
    verticalScrollBar()->setRange(0, std::max(0, RowCount() - page));
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setSingleStep(1);
    QAbstractItemView::updateGeometries();
}

// The scroll bar counts rows: the rows in view are painted anew.
void TListBox::scrollContentsBy(int, int) {
    viewport()->update();
}

// The selected row is highlighted across the whole width of the box.
void TListBox::initViewItemOption(QStyleOptionViewItem* option) const {
    QAbstractItemView::initViewItemOption(option);
    option->showDecorationSelected = true;
}

void TListBox::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    QStyleOptionViewItem shared;
    initViewItemOption(&shared);
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus() || viewport()->hasFocus();
    const QModelIndex hovered = viewport()->underMouse()
                                    ? indexAt(viewport()->mapFromGlobal(QCursor::pos()))
                                    : QModelIndex();
    const int top = TopRow();
    for (int row = top; row < top + ShownRows(); ++row) {
        const QModelIndex index = model_.index(row);
        QStyleOptionViewItem option = shared;
        option.rect = visualRect(index);
        if (!event->rect().intersects(option.rect))
            continue;
        if (selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (index == hovered)
            option.state |= QStyle::State_MouseOver;
        if (index == current && focused)
            option.state |= QStyle::State_HasFocus;
        if (option.state & QStyle::State_Enabled)
            option.palette.setCurrentColorGroup(QPalette::Normal);
        style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

// Only a row can be selected, and nothing but the selection of another row
// takes the selection away.
QItemSelectionModel::SelectionFlags TListBox::selectionCommand(const QModelIndex& index,
                                                               const QEvent* event) const {
    const QItemSelectionModel::SelectionFlags command =
        QAbstractItemView::selectionCommand(index, event);
    if (!index.isValid() || command.testFlag(QItemSelectionModel::Deselect))
        return QItemSelectionModel::NoUpdate;
    return command;
}

// The box tells a screen reader of its rows itself, by the item each row is.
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
    QAbstractItemView::focusInEvent(event);
    QTimer::singleShot(0, this, [this] {
        if (const std::optional<std::size_t> row = SelectedRow(); row && hasFocus())
            ReportRow(static_cast<int>(*row), QAccessible::Focus);
    });
}

void TListBox::ReportRow(int row, QAccessible::Event type) {
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface* table = box ? box->tableInterface() : nullptr;
    if (QAccessibleInterface* item = table ? table->cellAt(row, 0) : nullptr) {
        QAccessibleEvent event(item, type);
        QAccessible::updateAccessibility(&event);
    }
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
    QAbstractItemView::keyPressEvent(event);
}

bool TListBox::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        const QScopedValueRollback acting(learnerActing_, true);
        return QAbstractItemView::viewportEvent(event);
    }
    default:
        return QAbstractItemView::viewportEvent(event);
    }
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    {
        // The second press of the double click may select another row.
        const QScopedValueRollback acting(learnerActing_, true);
        QAbstractItemView::mouseDoubleClickEvent(event);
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
    if (const auto top = static_cast<std::size_t>(TopRow()); top < list.Count())
        topLine_ = std::string(list.Get(top));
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
