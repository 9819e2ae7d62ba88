#include "EqualRowsHeader.h"

namespace {

// Qt's own handling of a change of the rows, slots of the header: each moves
// the record it keeps for every row behind the change.
constexpr const char* kQtInsertionSlot = "sectionsInserted(QModelIndex,int,int)";
constexpr const char* kQtRemovalSlot = "_q_sectionsRemoved(QModelIndex,int,int)";

} // namespace

TEqualRowsHeader::TEqualRowsHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {}

void TEqualRowsHeader::setModel(QAbstractItemModel* model) {
    if (this->model())
        disconnect(this->model(), nullptr, this, nullptr);
    QHeaderView::setModel(model);
    // Where this Qt handles the rows otherwise, it keeps its own way.
    if (!model || metaObject()->indexOfSlot(kQtInsertionSlot) < 0 ||
        metaObject()->indexOfSlot(kQtRemovalSlot) < 0)
        return;
    const QByteArray insertion = QByteArray::number(QSLOT_CODE) + kQtInsertionSlot;
    const QByteArray removal = QByteArray::number(QSLOT_CODE) + kQtRemovalSlot;
    disconnect(model, SIGNAL(rowsInserted(QModelIndex, int, int)), this, insertion.constData());
    disconnect(model, SIGNAL(rowsRemoved(QModelIndex, int, int)), this, removal.constData());
    connect(model, &QAbstractItemModel::rowsInserted, this, &TEqualRowsHeader::RowsChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TEqualRowsHeader::RowsChanged);
}

void TEqualRowsHeader::RowsChanged(const QModelIndex& parent) {
    if (parent.isValid())
        return;
    const int rows = model()->rowCount();
    if (rows == 0)
        initializeSections();
    else if (rows < count())
        initializeSections(rows - 1, rows - 1);
    else
        initializeSections(count(), rows - 1);
}
