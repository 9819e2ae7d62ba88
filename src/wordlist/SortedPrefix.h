#pragma once

#include "Collation.h"

#include <cstddef>
#include <string_view>

// Type-ahead over lines in the word list's order, got by their index: the
// first line from start on, wrapping round, that begins with the prefix (case
// and accents aside); count when none does. The lines that begin with a prefix
// lie together in that order, so two binary searches find them.
template <typename TLineAt>
std::size_t FindPrefixInOrder(std::size_t count, const TLineAt& lineAt, std::string_view prefix,
                              std::size_t start) {
    // The first index from low on whose line stands beyond the prefix as asked.
    const auto firstBeyond = [&](std::size_t low, bool pastTheLines) {
        std::size_t high = count;
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            const int order = ComparePrefix(lineAt(middle), prefix);
            if (pastTheLines ? order > 0 : order >= 0)
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    };
    const std::size_t first = firstBeyond(0, false);
    const std::size_t end = firstBeyond(first, true);
    if (first == end)
        return count;
    return start >= first && start < end ? start : first;
}
