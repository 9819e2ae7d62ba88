#pragma once

#include <QAbstractItemView>
#include <QAccessible>

#include <optional>
#include <string>

class TWordListModel;

// A sorted single-selection list box over a word list. Its rows all have the
// same height and the view keeps nothing for any row: where a row shows follows
// from its number and the row at the top, so that opening, replacing, changing,
// scrolling and painting a list of ten million lines costs what a list of ten
// does. The scroll bar counts rows, as the list box scrolls by whole rows.
//
// When the selected line goes, nothing is selected: the view does not move the
// selection on to a neighbour, which the user never chose. Otherwise a selection
// stays until the learner selects another line: a click below the rows or a
// Ctrl+click on the selected line leaves it as it is. Ctrl+C copies the whole
// line of the current row, however shortened the row shows it.
class TListBox final : public QAbstractItemView {
    Q_OBJECT

  public:
    TListBox(QWidget* parent, TWordListModel& model, int itemHeight);

    // The selected row, if any.
    std::optional<std::size_t> SelectedRow() const;
    // The row at the top of the view; the number of rows it shows, the last
    // perhaps in part.
    int TopRow() const;
    int ShownRows() const;

    // When the whole list is replaced by a newer one, the selection and the line
    // at the top of the view are found again by their text, where the newer
    // list still holds them.
    void KeepPlaceAcrossReplacements();

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

  signals:
    // The learner chose a line: clicked a row, or moved the selection with a key
    // (arrows, Home, End, Page Up, Page Down, type-ahead). The program putting
    // the selection back after a replacement of the list is no choice.
    void chosen();
    // A double click anywhere in the box, below its rows too.
    void doubleClickedAnywhere();

  protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    void initViewItemOption(QStyleOptionViewItem* option) const override;

    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    int RowCount() const;
    // The rows wholly in view: a page.
    int WholeRowsShown() const;
    // Tells a screen reader about a row, which it reads as an item of the list.
    void ReportRow(int row, QAccessible::Event event);
    void ForgetSelectionIfRemoved(int first, int last);
    void RememberPlace();
    void FindPlaceAgain();

    TWordListModel& model_;
    const int itemHeight_;
    std::optional<std::string> selectedLine_;
    std::optional<std::string> topLine_;
    // A key or a mouse button of the learner is being handled.
    bool learnerActing_ = false;
};
