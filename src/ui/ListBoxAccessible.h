#pragma once

#include <QAccessibleWidget>
#include <QHash>

class TListBox;

// What a screen reader reads of a list box: a list of entries, one item a
// row, as the learner sees it. The list box is a table view underneath, which
// Qt would report as a table with header cells that the box never shows, and
// a reader would read their numbers with every entry.
class TListBoxAccessible final : public QAccessibleWidget {
  public:
    explicit TListBoxAccessible(TListBox* listBox);
    ~TListBoxAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    TListBox& ListBox() const;

  private:
    // The items read so far, each registered once with Qt, by row.
    mutable QHash<int, QAccessible::Id> items_;
};
