#include "SearchResults.h"

#include "SortedPrefix.h"

#include <algorithm>

TSearchResults::TSearchResults(const TWordList& list) : list_(list) {}

void TSearchResults::Search(std::string_view query) {
    Clear();
    rows_ = list_.Search(query);
}

void TSearchResults::Clear() {
    rows_ = std::vector<std::size_t>();
    gone_.clear();
    copies_.reset();
}

std::size_t TSearchResults::Count() const {
    return copies_ ? copies_->Count() : rows_.size();
}

std::string_view TSearchResults::Get(std::size_t index) const {
    if (copies_)
        return copies_->Get(index);
    if (!gone_.empty())
        if (const auto gone = gone_.find(index); gone != gone_.end())
            return gone->second;
    return list_.Get(rows_.at(index));
}

std::size_t TSearchResults::FindPrefix(std::string_view prefix, std::size_t start) const {
    return FindPrefixInOrder(
        Count(), [this](std::size_t index) { return Get(index); }, prefix, start);
}

std::vector<std::size_t>::iterator TSearchResults::FirstAtOrPast(std::size_t index) {
    return std::lower_bound(rows_.begin(), rows_.end(), index);
}

void TSearchResults::LineAboutToBeInserted(std::size_t index) {
    for (auto row = FirstAtOrPast(index); row != rows_.end(); ++row)
        ++*row;
}

void TSearchResults::LineAboutToBeRemoved(std::size_t index) {
    auto row = FirstAtOrPast(index);
    // Lines gone before keep the row of the line that followed them; the one
    // live hit with this row, if any, comes after them.
    for (; row != rows_.end() && *row == index; ++row) {
        const auto hit = static_cast<std::size_t>(row - rows_.begin());
        if (!gone_.count(hit)) {
            gone_.emplace(hit, std::string(list_.Get(index)));
            ++row;
            break;
        }
    }
    for (; row != rows_.end(); ++row)
        --*row;
}

void TSearchResults::ListAboutToBeReplaced() {
    if (copies_ || rows_.empty())
        return;
    std::size_t bytes = 0;
    for (std::size_t hit = 0; hit < rows_.size(); ++hit)
        bytes += Get(hit).size() + 2;
    std::string text;
    text.reserve(bytes);
    for (std::size_t hit = 0; hit < rows_.size(); ++hit)
        text.append(Get(hit)).append("\r\n");
    // The hits are in list order, so the copy is taken as it is, without a sort.
    TWordList copies;
    copies.LoadText(std::move(text));
    rows_ = std::vector<std::size_t>();
    gone_.clear();
    copies_ = std::move(copies);
}
