#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A set of rows of a list, one bit a row, which follows the rows as lines are
// added to the list and removed from it. The hits of a search cost an eighth of
// a byte for each line of the list, however many there are, and the members
// before each block of rows are counted, so that the n-th member is found in a
// few steps.
class TRowSet final {
  public:
    using TWord = std::uint64_t;
    static constexpr std::size_t kRowsPerWord = 64;

    // Walks the members in ascending order.
    class TIterator final {
      public:
        using value_type = std::size_t;
        using difference_type = std::ptrdiff_t;

        TIterator() = default;
        TIterator(const std::vector<TWord>& words, std::size_t word);
        std::size_t operator*() const;
        TIterator& operator++();
        TIterator operator++(int);
        bool operator==(const TIterator& other) const {
            return word_ == other.word_ && left_ == other.left_;
        }

      private:
        void SkipEmptyWords();

        const std::vector<TWord>* words_ = nullptr;
        std::size_t word_ = 0;
        // The members of the current word not yet walked.
        TWord left_ = 0;
    };

    TRowSet() = default;
    // The set over so many rows whose members are the bits of the words: bit b
    // of word w stands for row w * 64 + b. Bits past the last row must be clear.
    TRowSet(std::size_t rows, std::vector<TWord> words);

    // How many rows the list has.
    std::size_t Rows() const { return rows_; }
    // How many of them are in the set.
    std::size_t Count() const { return before_.back(); }
    bool Contains(std::size_t row) const;
    // The n-th member (from 0), in ascending order of rows.
    std::size_t Nth(std::size_t n) const;
    // How many members lie before the row.
    std::size_t Rank(std::size_t row) const;
    TIterator begin() const { return {words_, 0}; }
    TIterator end() const { return {words_, words_.size()}; }

    // A row was added to the list at the index: the rows from there on move up
    // one, and the new row is no member.
    void RowInserted(std::size_t index);
    // The row at the index left the list, and with it the set: the rows behind
    // it move up one.
    void RowRemoved(std::size_t index);

  private:
    static constexpr std::size_t kWordsPerBlock = 8;
    void CountFromBlock(std::size_t block);

    std::size_t rows_ = 0;
    std::vector<TWord> words_;
    // before_[b] is how many members lie in the blocks before block b; the last
    // element is the count of all.
    std::vector<std::size_t> before_{0};
};
