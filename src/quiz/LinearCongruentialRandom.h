#pragma once

#include "RandomSource.h"

#include <cstdint>

// The 32-bit linear congruential generator seed := seed * 134775813 + 1. A draw
// from a range is the upper half of the 64-bit product of the range and the new
// seed; Randomize takes the milliseconds since midnight, universal time.
class TLinearCongruentialRandom final : public TRandomSource {
  public:
    explicit TLinearCongruentialRandom(std::uint32_t seed = 0) : seed_(seed) {}

    void Randomize() override;
    std::uint32_t Random(std::uint32_t range) override;

    std::uint32_t Seed() const { return seed_; }

  private:
    std::uint32_t seed_;
};
