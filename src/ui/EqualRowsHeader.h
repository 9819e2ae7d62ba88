#pragma once

#include <QHeaderView>

// The row header of a list box, whose rows all have the same height and none
// of which is hidden. Qt's header moves or looks at its record of every row
// behind an added or removed one, which takes milliseconds in a list of a
// million lines and holds up the painting of the change; to this header a row
// added or removed anywhere is one added or removed at its end, since a row's
// place follows from its number alone.
class TEqualRowsHeader final : public QHeaderView {
    Q_OBJECT

  public:
    explicit TEqualRowsHeader(QWidget* parent);

    void setModel(QAbstractItemModel* model) override;

  private:
    void RowsChanged(const QModelIndex& parent);
};
