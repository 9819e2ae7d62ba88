#include "ListBoxAccessible.h"

#include "ListBox.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QPointer>

namespace {

// One row of a list box; it reads the row as it is now.
class TListItemAccessible final : public QAccessibleInterface,
                                  public QAccessibleTableCellInterface {
  public:
    TListItemAccessible(TListBox* listBox, int row) : listBox_(listBox), row_(row) {}

    // A cell can outlive its row or its box: the QPointer turns null when the box is destroyed,
    // and with 3 rows left a cell of row 3 is invalid. The methods that read the row check this
    // first.
    bool isValid() const override { return listBox_ && row_ < listBox_->model()->rowCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return listBox_ ? listBox_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(listBox_);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Cell; }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }
    bool isSelected() const override {
        return isValid() && listBox_->selectionModel()->isRowSelected(row_);
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }
    bool IsRowOf(const TListBox& listBox) const { return listBox_ == &listBox; }

    QString text(QAccessible::Text type) const override {
        if (type != QAccessible::Name || !isValid())
            return {};
        return Index().data().toString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid())
            return {};
        // visualRect() answers in viewport coordinates, while accessibility wants screen
        // coordinates.
        const QRect row = listBox_->visualRect(Index());
        return QRect(listBox_->viewport()->mapToGlobal(row.topLeft()), row.size());
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.selectable = true;
        state.focusable = true;
        state.selected = isSelected();
        // The current row counts as focused only while the box itself has the focus.
        state.focused = listBox_->hasFocus() && listBox_->currentIndex().row() == row_;
        state.active = state.focused;
        const QRect shown = listBox_->visualRect(Index());
        // A row cut by the viewport's edge still intersects it and so counts as visible.
        state.invisible = !listBox_->viewport()->rect().intersects(shown);
        state.offscreen = state.invisible;
        return state;
    }

  private:
    QModelIndex Index() const { return listBox_->model()->index(row_, 0); }

    QPointer<TListBox> listBox_;
    int row_;
};

} // namespace

TListBoxAccessible::TListBoxAccessible(TListBox* listBox)
    : QAccessibleWidget(listBox, QAccessible::Table) {}

// Registered cells belong to Qt's cache, not to this object, and would stay there after it is
// gone.
TListBoxAccessible::~TListBoxAccessible() {
    for (const QAccessible::Id id : std::as_const(items_))
        QAccessible::deleteAccessibleInterface(id);
}

void* TListBoxAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* TListBoxAccessible::cellAt(int row, int column) const {
    return column == 0 ? Item(row) : nullptr;
}

QList<QAccessibleInterface*> TListBoxAccessible::selectedCells() const {
    QList<QAccessibleInterface*> cells;
    for (const int row : selectedRows())
        cells << Item(row);
    return cells;
}

int TListBoxAccessible::selectedRowCount() const {
    return static_cast<int>(selectedRows().size());
}

// The box allows a single selection, so this holds one row or none; the count, the selected cells
// and isRowSelected() all derive from it.
QList<int> TListBoxAccessible::selectedRows() const {
    if (const std::optional<std::size_t> row = ListBox().SelectedRow())
        return {static_cast<int>(*row)};
    return {};
}

bool TListBoxAccessible::isRowSelected(int row) const {
    return selectedRows().contains(row);
}

// The items read the rows by their place; those past the end are gone.
void TListBoxAccessible::modelChange(QAccessibleTableModelChangeEvent*) {
    const int rows = childCount();
    // With 3 rows left of 5, the items of rows 3 and 4 are deleted; those of 0 to 2 stay and read
    // whatever now stands there. erase() returns the next item, so only the kept branch advances.
    for (auto item = items_.begin(); item != items_.end();) {
        if (item.key() < rows) {
            ++item;
            continue;
        }
        QAccessible::deleteAccessibleInterface(item.value());
        item = items_.erase(item);
    }
}

// The cast holds because the constructor accepts nothing but a TListBox.
TListBox& TListBoxAccessible::ListBox() const {
    return *static_cast<TListBox*>(widget());
}

int TListBoxAccessible::rowCount() const {
    return ListBox().model()->rowCount();
}

int TListBoxAccessible::childCount() const {
    return ListBox().ShownRows();
}

QAccessibleInterface* TListBoxAccessible::child(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    return Item(ListBox().TopRow() + index);
}

QAccessibleInterface* TListBoxAccessible::Item(int row) const {
    if (row < 0 || row >= rowCount())
        return nullptr;
    if (const auto found = items_.constFind(row); found != items_.cend())
        return QAccessible::accessibleInterface(*found);
    auto* item = new TListItemAccessible(&ListBox(), row);
    items_.insert(row, QAccessible::registerAccessibleInterface(item));
    return item;
}

int TListBoxAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* item = dynamic_cast<const TListItemAccessible*>(child);
    if (!item || !item->IsRowOf(ListBox()))
        return -1;
    const int index = item->rowIndex() - ListBox().TopRow();
    return index >= 0 && index < childCount() ? index : -1;
}

QAccessibleInterface* TListBoxAccessible::childAt(int x, int y) const {
    const QModelIndex row = ListBox().indexAt(ListBox().viewport()->mapFromGlobal(QPoint(x, y)));
    return row.isValid() ? Item(row.row()) : nullptr;
}

QAccessibleInterface* TListBoxAccessible::focusChild() const {
    const QModelIndex current = ListBox().currentIndex();
    return current.isValid() ? Item(current.row()) : nullptr;
}
