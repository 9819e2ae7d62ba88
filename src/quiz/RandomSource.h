#pragma once

#include <cstdint>

// A uniform random source that is re-seeded before each question is drawn. Tests
// pass a scripted one.
class TRandomSource {
  public:
    virtual ~TRandomSource() = default;

    // Seeds the source afresh from the clock.
    virtual void Randomize() = 0;
    // A whole number from 0 to range - 1, each equally likely; 0 for a range of 0.
    virtual std::uint32_t Random(std::uint32_t range) = 0;
};
