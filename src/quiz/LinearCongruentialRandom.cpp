/*
 * Produces pseudo-random numbers from one 32-bit seed, which Randomize takes from the clock and
 * each Random call advances before scaling it into the range.
 */
#include "LinearCongruentialRandom.h"

#include <chrono>

void TLinearCongruentialRandom::Randomize() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto sinceMidnight = now - floor<days>(now);
    seed_ = static_cast<std::uint32_t>(duration_cast<milliseconds>(sinceMidnight).count());
}

std::uint32_t TLinearCongruentialRandom::Random(std::uint32_t range) {
    seed_ = seed_ * 134775813u + 1u;
    // The result stays below the range: range 3 with new seed 0x80000000 gives 1.
    return static_cast<std::uint32_t>((std::uint64_t{range} * seed_) >> 32);
}
