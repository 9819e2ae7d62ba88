#pragma once

#include <QAccessibleWidget>
#include <QHash>

class TListBox;

// What a screen reader reads of a list box: a table of one column, one cell
// a row, as the learner sees it, without header cells.
//
// A table, not a list: Orca counts a list's items by asking for each in turn
// whenever the focus comes to it, seconds for the shipped 1,324 entries and
// minutes for 200,000, in which it says nothing. A table it reads by its
// number of rows; and Qt tells a reader that a table manages its cells, so
// that one that looks through a window for its status bar or its default
// button passes over it.
//
// The table's children are the rows in view, however long the list: a reader
// that looks at every child of every object on the screen, as Orca's flat
// review does, would otherwise ask a million rows whether they show. Every row
// is still reached by its place in the table, at once.
class TListBoxAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
  public:
    explicit TListBoxAccessible(TListBox* listBox);
    ~TListBoxAccessible() override;

    void* interface_cast(QAccessible::InterfaceType type) override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override { return selectedRowCount(); }
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override { return 1; }
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    // Only the learner chooses an entry: a tool's choice would not reach the
    // status line, as a click does.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    TListBox& ListBox() const;

  private:
    // The item of a row of the list, if there is the row.
    QAccessibleInterface* Item(int row) const;

    // The items read so far, each registered once with Qt, by row.
    mutable QHash<int, QAccessible::Id> items_;
};
