#include "ui/ClockTimer.h"
#include "files/Clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using std::chrono::milliseconds;

// The timer waits by the program's clock alone: a test's clock that stands
// still never lets it run, however much real time passes.
class ClockTimerTest : public testing::Test {
  protected:
    ClockTimerTest() {
        TClock::Use(&clock);
        QObject::connect(&timer, &TClockTimer::Due, [this] { ++runs; });
    }
    ~ClockTimerTest() override { TClock::Use(nullptr); }

    void Pass(milliseconds time) {
        clock.SleepFor(time);
        TClockTimer::RunDue();
    }

    TSteppedClock clock;
    TClockTimer timer{nullptr};
    int runs = 0;
};

TEST_F(ClockTimerTest, RunsOnceWhenItsTimeHasComeByTheClock) {
    timer.Start(milliseconds(100));
    Pass(milliseconds(99));
    EXPECT_EQ(runs, 0);
    Pass(milliseconds(1));
    EXPECT_EQ(runs, 1);
    Pass(milliseconds(500));
    EXPECT_EQ(runs, 1) << "a single shot";
}

// The follower gathers the several notices of one replacement of the file so.
TEST_F(ClockTimerTest, AStartWhileItWaitsWaitsAfresh) {
    timer.Start(milliseconds(100));
    Pass(milliseconds(60));
    timer.Start(milliseconds(100));
    Pass(milliseconds(60));
    EXPECT_EQ(runs, 0);
    Pass(milliseconds(40));
    EXPECT_EQ(runs, 1);
}

} // namespace
