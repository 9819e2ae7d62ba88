#include "EqualRowsHeader.h"

namespace {

// Qt's own handling of a removal, a private slot of the header.
constexpr const char* kQtRemovalSlot = "_q_sectionsRemoved(QModelIndex,int,int)";

} // namespace

TEqualRowsHeader::TEqualRowsHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {}

void TEqualRowsHeader::setModel(QAbstractItemModel* model) {
    if (this->model())
        disconnect(this->model(), &QAbstractItemModel::rowsRemoved, this,
                   &TEqualRowsHeader::RowsRemoved);
    QHeaderView::setModel(model);
    // Where this Qt handles removals otherwise, it keeps its own way.
    if (!model || metaObject()->indexOfSlot(kQtRemovalSlot) < 0)
        return;
    const QByteArray slot = QByteArray::number(QSLOT_CODE) + kQtRemovalSlot;
    disconnect(model, SIGNAL(rowsRemoved(QModelIndex, int, int)), this, slot.constData());
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TEqualRowsHeader::RowsRemoved);
}

void TEqualRowsHeader::RowsRemoved(const QModelIndex& parent) {
    if (parent.isValid())
        return;
    const int rows = model()->rowCount();
    if (rows == 0)
        initializeSections();
    else
        initializeSections(rows - 1, rows - 1);
}
