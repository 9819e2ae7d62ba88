#include "WordListModel.h"

#include "TextEdge.h"

#include <climits>

TWordListModel::TWordListModel(const TWordList& list, QObject* parent)
    : QAbstractListModel(parent), list_(list) {}

int TWordListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return static_cast<int>(std::min<std::size_t>(list_.Count(), INT_MAX));
}

QVariant TWordListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    const std::string_view line = list_.Get(static_cast<std::size_t>(index.row()));
    if (line.size() <= kShownCharacters)
        return DecodeWindows1252(line);
    return DecodeWindows1252(line.substr(0, kShownCharacters)) + QChar(0x2026);
}

QModelIndexList TWordListModel::match(const QModelIndex& start, int role, const QVariant& value,
                                      int hits, Qt::MatchFlags flags) const {
    const bool typeAhead = role == Qt::DisplayRole && hits == 1 &&
                           (flags & Qt::MatchTypeMask) == Qt::MatchStartsWith &&
                           (flags & Qt::MatchWrap) && !(flags & Qt::MatchCaseSensitive);
    if (!typeAhead)
        return QAbstractListModel::match(start, role, value, hits, flags);
    const TEncoded prefix = EncodeWindows1252(value.toString());
    if (prefix.Unstorable || !start.isValid())
        return {};
    const std::size_t row = list_.FindPrefix(prefix.Bytes, static_cast<std::size_t>(start.row()));
    if (row >= list_.Count())
        return {};
    return {index(static_cast<int>(row))};
}

void TWordListModel::LineAboutToBeInserted(std::size_t index) {
    beginInsertRows(QModelIndex(), static_cast<int>(index), static_cast<int>(index));
}

void TWordListModel::LineInserted() {
    endInsertRows();
}

void TWordListModel::LineAboutToBeRemoved(std::size_t index) {
    beginRemoveRows(QModelIndex(), static_cast<int>(index), static_cast<int>(index));
}

void TWordListModel::LineRemoved() {
    endRemoveRows();
}

void TWordListModel::ListAboutToBeReplaced() {
    beginResetModel();
}

void TWordListModel::ListReplaced() {
    endResetModel();
}
