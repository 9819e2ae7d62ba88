#pragma once

#include "RowSet.h"
#include "WordList.h"
#include "WordListObserver.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The lines that the last search found in the word list, in list order, shown
// until the next search or Clear. The hits refer to the list's own lines instead
// of copying them, and follow the list's changes, of which they must be told: a
// line added to the list is no hit; a hit that leaves the list, deleted or
// replaced, stays as it was. When the whole list is replaced by a newer file,
// the hits take copies of their lines.
class TSearchResults final : public TWordListObserver {
  public:
    explicit TSearchResults(const TWordList& list);

    // The hits become the lines of the list that hold the query (TWordList::Search).
    void Search(std::string_view query);
    void Clear();

    std::size_t Count() const;
    // The line of a hit. Valid until the results or the list change.
    std::string_view Get(std::size_t index) const;
    // Type-ahead over the hits, as TWordList::FindPrefix.
    std::size_t FindPrefix(std::string_view prefix, std::size_t start) const;
    // The word list that the hits come from.
    const TWordList& WordList() const { return list_; }

    void LineAboutToBeInserted(std::size_t index) override;
    void LineInserted() override {}
    void LineAboutToBeRemoved(std::size_t index) override;
    void LineRemoved() override {}
    void ListAboutToBeReplaced() override;
    void ListReplaced() override {}

  private:
    // A hit whose line has left the list. It shows just before the hit at the
    // row, if that is one, and after the hits of the rows before.
    struct TGoneHit {
        std::size_t row;
        std::string line;
    };

    const TWordList& list_;
    // The hits whose lines are still in the list, by their rows there.
    TRowSet live_;
    // In list order.
    std::vector<TGoneHit> gone_;
    // Every hit's line, once the list they came from was replaced.
    std::optional<TWordList> copies_;
};
