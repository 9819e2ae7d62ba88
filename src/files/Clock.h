#pragma once

#include <chrono>

// The time the program waits by, for a lock, for a file to settle, for all one
// change may wait: one clock for all of them, which a test can put in the place
// of the steady clock to run those waits in no time.
class TClock {
  public:
    using TTime = std::chrono::steady_clock::time_point;

    virtual ~TClock() = default;
    virtual TTime Now() const = 0;
    virtual void SleepFor(std::chrono::nanoseconds duration) = 0;

    // The clock in force: the steady clock unless a test has put one of its own.
    static TClock& Program();
    // Puts a clock in force; null for the steady clock again.
    static void Use(TClock* clock);
};

// A clock for tests: it stands still but when slept on, and then moves on by
// as long as the sleep, at once.
class TSteppedClock final : public TClock {
  public:
    TTime Now() const override { return now_; }
    void SleepFor(std::chrono::nanoseconds duration) override { now_ += duration; }

  private:
    TTime now_ = std::chrono::steady_clock::now();
};
