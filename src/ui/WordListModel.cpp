#include "WordListModel.h"

#include "TextEdge.h"

#include <climits>
#include <stdexcept>

TWordListModel::TWordListModel(TWordList& list, QObject* parent)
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

void TWordListModel::Replace(TWordList lines) {
    beginResetModel();
    list_ = std::move(lines);
    endResetModel();
}

std::size_t TWordListModel::Add(std::string_view line) {
    TWordList::CheckStorable(line);
    const auto row = static_cast<int>(list_.SortedPosition(line));
    beginInsertRows(QModelIndex(), row, row);
    list_.Add(line);
    endInsertRows();
    return static_cast<std::size_t>(row);
}

void TWordListModel::DeleteAt(std::size_t row) {
    if (row >= list_.Count())
        throw std::out_of_range("No entry at that index");
    beginRemoveRows(QModelIndex(), static_cast<int>(row), static_cast<int>(row));
    list_.DeleteAt(row);
    endRemoveRows();
}
