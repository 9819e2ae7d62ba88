#pragma once

#include <QHeaderView>

// The row header of a list box, whose rows all have the same height and none
// of which is hidden. Qt's header looks at every row on each removal, which
// takes milliseconds in a list of a million lines and holds up the painting of
// a deleted entry; to this header a removal anywhere is the removal of its
// last rows, since a row's place follows from its number alone.
class TEqualRowsHeader final : public QHeaderView {
    Q_OBJECT

  public:
    explicit TEqualRowsHeader(QWidget* parent);

    void setModel(QAbstractItemModel* model) override;

  private:
    void RowsRemoved(const QModelIndex& parent);
};
