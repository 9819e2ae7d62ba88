#pragma once

#include <gtest/gtest.h>

#include <algorithm>

// Whether two texts are the same, telling where they first differ instead of
// printing texts of many thousands of characters whole.
template <typename TText>
testing::AssertionResult SameLongText(const TText& actual, const TText& expected) {
    const auto [differs, _] =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (differs == actual.end() && actual.size() == expected.size())
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the texts of " << actual.size() << " and " << expected.size()
           << " characters differ from character " << (differs - actual.begin()) << " on";
}
