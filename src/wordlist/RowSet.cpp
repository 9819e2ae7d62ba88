#include "RowSet.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace {

constexpr std::size_t kRowsPerWord = TRowSet::kRowsPerWord;

// The bits of the word below the bit, or all of them for bit 64.
TRowSet::TWord BitsBelow(std::size_t bit) {
    return bit >= kRowsPerWord ? ~TRowSet::TWord{0} : (TRowSet::TWord{1} << bit) - 1;
}

[[gnu::always_inline]] inline std::size_t CountBits(const TRowSet::TWord* words,
                                                    std::size_t count) {
    std::size_t members = 0;
    for (std::size_t w = 0; w < count; ++w)
        members += static_cast<std::size_t>(std::popcount(words[w]));
    return members;
}

// A plain x86-64 build has no popcount instruction and calls the C library for
// each word, which takes seven times as long; nearly every processor of the
// last fifteen years has the instruction. It is chosen here at run time rather
// than by the loader, whose choice runs before a sanitizer's runtime is ready.
#if defined(__x86_64__) && !defined(QUELVANA_PLAIN_INSTRUCTIONS)
__attribute__((target("popcnt"))) std::size_t CountBitsWithPopcnt(const TRowSet::TWord* words,
                                                                  std::size_t count) {
    return CountBits(words, count);
}
#endif

// How many bits of the words are set.
std::size_t MembersIn(const TRowSet::TWord* words, std::size_t count) {
#if defined(__x86_64__) && !defined(QUELVANA_PLAIN_INSTRUCTIONS)
    static const bool popcnt = __builtin_cpu_supports("popcnt");
    if (popcnt)
        return CountBitsWithPopcnt(words, count);
#endif
    return CountBits(words, count);
}

} // namespace

TRowSet::TIterator::TIterator(const std::vector<TWord>& words, std::size_t word)
    : words_(&words), word_(word), left_(word < words.size() ? words[word] : 0) {
    SkipEmptyWords();
}

void TRowSet::TIterator::SkipEmptyWords() {
    while (left_ == 0 && word_ < words_->size()) {
        ++word_;
        left_ = word_ < words_->size() ? (*words_)[word_] : 0;
    }
}

std::size_t TRowSet::TIterator::operator*() const {
    return word_ * kRowsPerWord + static_cast<std::size_t>(std::countr_zero(left_));
}

TRowSet::TIterator& TRowSet::TIterator::operator++() {
    left_ &= left_ - 1;
    SkipEmptyWords();
    return *this;
}

TRowSet::TIterator TRowSet::TIterator::operator++(int) {
    TIterator before = *this;
    ++*this;
    return before;
}

TRowSet::TRowSet(std::size_t rows, std::vector<TWord> words)
    : rows_(rows), words_(std::move(words)) {
    words_.resize((rows_ + kRowsPerWord - 1) / kRowsPerWord);
    CountFromBlock(0);
}

void TRowSet::CountFromBlock(std::size_t block) {
    const std::size_t blocks = (words_.size() + kWordsPerBlock - 1) / kWordsPerBlock;
    before_.resize(blocks + 1);
    if (block == 0)
        before_[0] = 0;
    for (std::size_t b = block; b < blocks; ++b) {
        const std::size_t first = b * kWordsPerBlock;
        const std::size_t end = std::min(words_.size(), first + kWordsPerBlock);
        before_[b + 1] = before_[b] + MembersIn(words_.data() + first, end - first);
    }
}

bool TRowSet::Contains(std::size_t row) const {
    return row < rows_ && (words_[row / kRowsPerWord] >> (row % kRowsPerWord) & 1) != 0;
}

std::size_t TRowSet::Nth(std::size_t n) const {
    if (n >= Count())
        throw std::out_of_range("No member at that place");
    // The last block with fewer members before it than n + 1 holds the member.
    const auto block = static_cast<std::size_t>(
                           std::upper_bound(before_.begin(), before_.end(), n) - before_.begin()) -
                       1;
    std::size_t left = n - before_[block];
    for (std::size_t w = block * kWordsPerBlock;; ++w) {
        TWord word = words_[w];
        const auto members = static_cast<std::size_t>(std::popcount(word));
        if (left >= members) {
            left -= members;
            continue;
        }
        for (; left > 0; --left)
            word &= word - 1;
        return w * kRowsPerWord + static_cast<std::size_t>(std::countr_zero(word));
    }
}

std::size_t TRowSet::Rank(std::size_t row) const {
    row = std::min(row, rows_);
    const std::size_t word = row / kRowsPerWord;
    const std::size_t block = word / kWordsPerBlock;
    const std::size_t first = block * kWordsPerBlock;
    std::size_t members = before_[block] + MembersIn(words_.data() + first, word - first);
    if (word < words_.size())
        members +=
            static_cast<std::size_t>(std::popcount(words_[word] & BitsBelow(row % kRowsPerWord)));
    return members;
}

void TRowSet::RowInserted(std::size_t index) {
    if (index > rows_)
        throw std::out_of_range("No row at that index");
    ++rows_;
    if (words_.size() * kRowsPerWord < rows_)
        words_.push_back(0);
    const std::size_t first = index / kRowsPerWord;
    for (std::size_t w = words_.size() - 1; w > first; --w)
        words_[w] = words_[w] << 1 | words_[w - 1] >> (kRowsPerWord - 1);
    const TWord below = BitsBelow(index % kRowsPerWord);
    words_[first] = (words_[first] & below) | (words_[first] & ~below) << 1;
    CountFromBlock(first / kWordsPerBlock);
}

void TRowSet::RowRemoved(std::size_t index) {
    if (index >= rows_)
        throw std::out_of_range("No row at that index");
    const std::size_t first = index / kRowsPerWord;
    const std::size_t bit = index % kRowsPerWord;
    const TWord below = BitsBelow(bit);
    // The bits above the removed one come down one, and the next word's lowest
    // bit takes the top.
    words_[first] = (words_[first] & below) | ((words_[first] >> 1) & ~below);
    for (std::size_t w = first; w + 1 < words_.size(); ++w) {
        words_[w] |= words_[w + 1] << (kRowsPerWord - 1);
        words_[w + 1] >>= 1;
    }
    --rows_;
    if (words_.size() * kRowsPerWord >= rows_ + kRowsPerWord)
        words_.pop_back();
    CountFromBlock(first / kWordsPerBlock);
}
