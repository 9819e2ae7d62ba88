#pragma once

#include "wordlist/SearchResults.h"
#include "wordlist/WordList.h"
#include "wordlist/WordListObserver.h"

#include <QAbstractListModel>

// Shows a word list, or the results of a search in it, in a list view, one line
// a row, converting only the rows that are drawn, so that a list of a million
// lines opens as fast as it loads. Whoever changes the list tells the model,
// before and after, so that the views follow it.
class TWordListModel final : public QAbstractListModel, public TWordListObserver {
    Q_OBJECT

  public:
    explicit TWordListModel(const TWordList& list, QObject* parent = nullptr);
    explicit TWordListModel(const TSearchResults& results, QObject* parent = nullptr);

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

    // The word list that the rows come from.
    const TWordList& List() const { return list_; }
    // The line of a row, whole. Valid until the list or the results change.
    std::string_view Line(std::size_t row) const;

    void LineAboutToBeInserted(std::size_t index) override;
    void LineInserted() override;
    void LineAboutToBeRemoved(std::size_t index) override;
    void LineRemoved() override;
    void ListAboutToBeReplaced() override;
    void ListReplaced() override;

  private:
    const TWordList& list_;
    // The results shown instead of the whole list; null for the whole list.
    const TSearchResults* results_ = nullptr;
};
