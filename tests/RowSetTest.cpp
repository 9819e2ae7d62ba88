/*
 * Compares TRowSet with a plain vector of flags that goes through the same changes. Each round
 * builds both from the same random flags, then inserts and removes rows in step, and after each
 * change asks the set all its questions again.
 */
#include "wordlist/RowSet.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The same set held plainly, one flag a row.
using TFlags = std::vector<bool>;

// Packs row r into bit r % 64 of word r / 64, lowest bit first, so row 70 is bit 6 of word 1. The
// word count is rounded up: 65 rows take two words, no rows take none.
TRowSet FromFlags(const TFlags& flags) {
    std::vector<TRowSet::TWord> words((flags.size() + 63) / 64);
    for (std::size_t row = 0; row < flags.size(); ++row)
        if (flags[row])
            words[row / 64] |= TRowSet::TWord{1} << (row % 64);
    return TRowSet(flags.size(), std::move(words));
}

// Every question the set answers, asked of both.
void ExpectSame(const TRowSet& set, const TFlags& flags) {
    std::vector<std::size_t> members;
    for (std::size_t row = 0; row < flags.size(); ++row) {
        // Rank(row) counts the members below row, so it is compared before row itself may join the
        // list.
        ASSERT_EQ(set.Rank(row), members.size()) << "row " << row;
        ASSERT_EQ(set.Contains(row), flags[row]) << "row " << row;
        if (flags[row])
            members.push_back(row);
    }
    ASSERT_EQ(set.Rows(), flags.size());
    ASSERT_EQ(set.Count(), members.size());
    // The row just past the end is a valid argument too, and its rank is the full count.
    ASSERT_EQ(set.Rank(flags.size()), members.size());
    for (std::size_t n = 0; n < members.size(); ++n)
        ASSERT_EQ(set.Nth(n), members[n]) << "member " << n;
    ASSERT_EQ(std::vector<std::size_t>(set.begin(), set.end()), members);
}

TEST(RowSetTest, FollowsRowsInsertedAndRemovedAsAPlainListOfFlags) {
    std::mt19937 random(14);
    for (int round = 0; round < 60; ++round) {
        // Sparse and dense sets, across word and block edges.
        TFlags flags(random() % 1500);
        // Density 1 makes each row a member, density 8 about one in eight.
        const unsigned density = 1 + random() % 8;
        for (std::size_t row = 0; row < flags.size(); ++row)
            flags[row] = random() % density == 0;
        TRowSet set = FromFlags(flags);
        ASSERT_NO_FATAL_FAILURE(ExpectSame(set, flags));
        for (int change = 0; change < 40; ++change) {
            // An empty set can only grow, as the modulo by its size below would divide by zero.
            if (random() % 2 == 0 || flags.empty()) {
                // The added one allows an insert after the last row. A new row is never a member.
                const std::size_t index = random() % (flags.size() + 1);
                set.RowInserted(index);
                flags.insert(flags.begin() + static_cast<std::ptrdiff_t>(index), false);
            } else {
                const std::size_t index = random() % flags.size();
                set.RowRemoved(index);
                flags.erase(flags.begin() + static_cast<std::ptrdiff_t>(index));
            }
            ASSERT_NO_FATAL_FAILURE(ExpectSame(set, flags)) << "round " << round;
        }
    }
}

TEST(RowSetTest, AnEmptySetHasNoMembers) {
    const TRowSet set;
    EXPECT_EQ(set.Count(), 0u);
    EXPECT_EQ(set.begin(), set.end());
    EXPECT_THROW(set.Nth(0), std::out_of_range);
}

} // namespace
