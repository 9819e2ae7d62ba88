#pragma once

#include <QDeadlineTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

// How long a test waits at most for what the program does in its own time: far
// longer than any of its delays, and spent only by a test that fails.
inline constexpr std::chrono::milliseconds kEventualPatience{10000};

// Lets the events run until read() gives the expected value or the patience is
// spent. A wait that runs out fails as a GoogleTest assertion, naming what was
// read and the value it had last.
template <typename Read, typename Expected>
testing::AssertionResult Eventually(const char* readText, const Expected& expected,
                                    const Read& read) {
    const QDeadlineTimer deadline(kEventualPatience);
    auto seen = read();
    while (!(seen == expected) && !deadline.hasExpired()) {
        QTest::qWait(10);
        seen = read();
    }
    if (seen == expected)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << readText << " was still " << testing::PrintToString(seen) << " after "
           << kEventualPatience.count() << " ms, not " << testing::PrintToString(expected);
}

// A check of a value that the event loop is to bring about, as EXPECT_EQ and
// ASSERT_EQ of one that is there already.
#define EXPECT_EVENTUALLY_EQ(actual, expected)                                                     \
    EXPECT_TRUE(Eventually(#actual, (expected), [&] { return (actual); }))
#define ASSERT_EVENTUALLY_EQ(actual, expected)                                                     \
    ASSERT_TRUE(Eventually(#actual, (expected), [&] { return (actual); }))
