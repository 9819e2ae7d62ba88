/*
 * Keeps the clock in force behind one process-wide pointer, which starts at the steady clock.
 */
#include "Clock.h"

#include <atomic>
#include <thread>

namespace {

class TSteadyClock final : public TClock {
  public:
    TTime Now() const override { return std::chrono::steady_clock::now(); }
    void SleepFor(std::chrono::nanoseconds duration) override {
        std::this_thread::sleep_for(duration);
    }
};

TSteadyClock steady;
// Atomic, so threads can read it during a swap; it owns nothing, so a clock put here must outlive
// its use.
std::atomic<TClock*> inForce{&steady};

} // namespace

TClock& TClock::Program() {
    return *inForce.load();
}

void TClock::Use(TClock* clock) {
    inForce.store(clock ? clock : &steady);
}
