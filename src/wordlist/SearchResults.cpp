#include "SearchResults.h"

#include "SortedPrefix.h"

#include <algorithm>

TSearchResults::TSearchResults(const TWordList& list) : list_(list) {}

void TSearchResults::Search(std::string_view query) {
    Clear();
    live_ = list_.Search(query);
}

void TSearchResults::Clear() {
    live_ = TRowSet();
    gone_ = std::vector<TGoneHit>();
    copies_.reset();
}

std::size_t TSearchResults::Count() const {
    return copies_ ? copies_->Count() : live_.Count() + gone_.size();
}

std::string_view TSearchResults::Get(std::size_t index) const {
    if (copies_)
        return copies_->Get(index);
    // The gone hits that show before the index, and the one at it, if any.
    std::size_t goneBefore = 0;
    for (const TGoneHit& gone : gone_) {
        const std::size_t shownAt = live_.Rank(gone.row) + goneBefore;
        if (shownAt == index)
            return gone.line;
        if (shownAt > index)
            break;
        ++goneBefore;
    }
    return list_.Get(live_.Nth(index - goneBefore));
}

std::size_t TSearchResults::FindPrefix(std::string_view prefix, std::size_t start) const {
    return FindPrefixInOrder(
        Count(), [this](std::size_t index) { return Get(index); }, prefix, start);
}

void TSearchResults::LineAboutToBeInserted(std::size_t index) {
    // Without a hit in the list no change to the list can move one.
    if (live_.Count() == 0)
        return;
    live_.RowInserted(index);
    for (TGoneHit& gone : gone_)
        if (gone.row >= index)
            ++gone.row;
}

void TSearchResults::LineAboutToBeRemoved(std::size_t index) {
    if (live_.Count() == 0)
        return;
    // A hit that goes shows after the hits gone before it from rows up to its
    // own, and before those gone from the rows behind it, which come up to its row.
    const auto place =
        std::upper_bound(gone_.begin(), gone_.end(), index,
                         [](std::size_t row, const TGoneHit& gone) { return row < gone.row; });
    for (auto later = place; later != gone_.end(); ++later)
        --later->row;
    if (live_.Contains(index))
        gone_.insert(place, {index, std::string(list_.Get(index))});
    live_.RowRemoved(index);
}

void TSearchResults::ListAboutToBeReplaced() {
    if (copies_ || Count() == 0)
        return;
    std::size_t bytes = 0;
    for (std::size_t hit = 0; hit < Count(); ++hit)
        bytes += Get(hit).size() + 2;
    std::string text;
    text.reserve(bytes);
    for (std::size_t hit = 0; hit < Count(); ++hit)
        text.append(Get(hit)).append("\r\n");
    // The hits are in list order, so the copy is taken as it is, without a sort.
    TWordList copies;
    copies.LoadText(std::move(text));
    live_ = TRowSet();
    gone_ = std::vector<TGoneHit>();
    copies_ = std::move(copies);
}
