/*
 * Serves the rows of a Qt list view straight from a word list or, when one was given, from the
 * search results over it. Row count, line and type-ahead all make that same choice, so their row
 * numbers agree. The observer methods turn notices of a change into Qt's begin and end calls,
 * which must come in pairs around the change itself.
 */
#include "WordListModel.h"

#include "ui/text/Windows1252.h"

#include <climits>

TWordListModel::TWordListModel(const TWordList& list, QObject* parent)
    : QAbstractListModel(parent), list_(list) {}

TWordListModel::TWordListModel(const TSearchResults& results, QObject* parent)
    : QAbstractListModel(parent), list_(results.WordList()), results_(&results) {}

int TWordListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is itself a row, and rows have no children.
    if (parent.isValid())
        return 0;
    const std::size_t count = results_ ? results_->Count() : list_.Count();
    // Qt counts rows in int, so a larger count is capped instead of wrapping to a negative one.
    return static_cast<int>(std::min<std::size_t>(count, INT_MAX));
}

std::string_view TWordListModel::Line(std::size_t row) const {
    return results_ ? results_->Get(row) : list_.Get(row);
}

QVariant TWordListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    const std::string_view line = Line(static_cast<std::size_t>(index.row()));
    // Windows-1252 has one byte a character, so the cut never splits one: a line of 401 bytes
    // shows 400 characters and the ellipsis.
    if (line.size() <= kShownCharacters)
        return DecodeWindows1252(line);
    return DecodeWindows1252(line.substr(0, kShownCharacters)) + QChar(0x2026);
}

QModelIndexList TWordListModel::match(const QModelIndex& start, int role, const QVariant& value,
                                      int hits, Qt::MatchFlags flags) const {
    // Only this combination of one hit, prefix, wrapping and ignored case goes to FindPrefix; any
    // other request takes Qt's search, which reads rows through data().
    const bool typeAhead = role == Qt::DisplayRole && hits == 1 &&
                           (flags & Qt::MatchTypeMask) == Qt::MatchStartsWith &&
                           (flags & Qt::MatchWrap) && !(flags & Qt::MatchCaseSensitive);
    if (!typeAhead)
        return QAbstractListModel::match(start, role, value, hits, flags);
    const TEncoded prefix = EncodeWindows1252(value.toString());
    if (prefix.Unstorable || !start.isValid())
        return {};
    const auto from = static_cast<std::size_t>(start.row());
    const std::size_t row =
        results_ ? results_->FindPrefix(prefix.Bytes, from) : list_.FindPrefix(prefix.Bytes, from);
    // A row at or past the count means no hit; the test also keeps the cast to int in range.
    if (row >= static_cast<std::size_t>(rowCount()))
        return {};
    return {index(static_cast<int>(row))};
}

void TWordListModel::LineAboutToBeInserted(std::size_t index) {
    // Qt's first and last row are both inclusive, so one line gives the same number twice.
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
