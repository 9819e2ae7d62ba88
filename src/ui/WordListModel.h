#pragma once

#include "wordlist/WordList.h"

#include <QAbstractListModel>

#include <string>
#include <string_view>

// Shows a word list in a list view, one line a row, converting only the rows
// that are drawn, so that a list of a million lines opens as fast as it loads.
// Every change to the list goes through here, so the views follow it.
class TWordListModel final : public QAbstractListModel {
    Q_OBJECT

  public:
    explicit TWordListModel(TWordList& list, QObject* parent = nullptr);

    // A row shows at most this many characters of its line, and "…" when the
    // line is longer: more never fits the list's width, and the view measures
    // the whole text of a row on every repaint to shorten it, which takes
    // seconds for a line of megabytes. The line itself stays whole in the list.
    static constexpr std::size_t kShownCharacters = 400;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Type-ahead in the view asks for the first row that starts with the typed
    // letters; the list answers that itself instead of converting every row.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags flags) const override;

    const TWordList& List() const { return list_; }

    void Replace(TWordList lines);
    std::size_t Add(std::string_view line);
    void DeleteAt(std::size_t row);

  private:
    TWordList& list_;
};
