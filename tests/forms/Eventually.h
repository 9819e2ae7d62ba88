#pragma once

#include "files/Clock.h"
#include "ui/ClockTimer.h"

#include <QDeadlineTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

// How long a test waits at most for what the program does in its own time: far
// longer than any of its delays, and spent only by a test that fails.
inline constexpr std::chrono::milliseconds kEventualPatience{10000};

// While it lives, the program waits by a stepped clock, which each round of
// Eventually moves on: the following's timers, and the patience of the lock
// and of a file left to settle, then take no real time. A file's own times are
// real time still: one written a moment ago is waited for as long as before.
class TSteppedTime final {
  public:
    TSteppedTime() {
        TClock::Use(&clock_);
        inForce_ = this;
    }
    ~TSteppedTime() {
        TClock::Use(nullptr);
        inForce_ = nullptr;
    }
    TSteppedTime(const TSteppedTime&) = delete;
    TSteppedTime& operator=(const TSteppedTime&) = delete;

    // Lets the events from outside come in (the file watcher's), then moves
    // the clock on by a step and runs the timers due by then; false where no
    // stepped time is in force.
    static bool Step() {
        if (!inForce_)
            return false;
        QTest::qWait(1);
        inForce_->clock_.SleepFor(std::chrono::milliseconds(10));
        TClockTimer::RunDue();
        return true;
    }

  private:
    TSteppedClock clock_;
    static inline TSteppedTime* inForce_ = nullptr;
};

// Lets the events run until read() gives the expected value or the patience is
// spent. A wait that runs out fails as a GoogleTest assertion, naming what was
// read and the value it had last.
template <typename Read, typename Expected>
testing::AssertionResult Eventually(const char* readText, const Expected& expected,
                                    const Read& read) {
    const QDeadlineTimer deadline(kEventualPatience);
    auto seen = read();
    while (!(seen == expected) && !deadline.hasExpired()) {
        if (!TSteppedTime::Step())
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
