#pragma once

#include <array>
#include <cstdint>

// How well the learner knew a term when asked; the four grades of the scheduler.
enum class TGrade { Again = 1, Hard = 2, Good = 3, Easy = 4 };

// What the scheduler knows of a term's memory after its answers so far.
struct TMemoryState {
    // Days until the chance of recall falls to 90 %.
    double Stability = 0;
    // From 1 (easy) to 10 (hard).
    double Difficulty = 0;
    // The day of the last answer, counted from 1 January 1970.
    std::int64_t LastDay = 0;
    // Days from the last answer to the next question, at least 1.
    std::int32_t IntervalDays = 0;

    std::int64_t DueDay() const { return LastDay + IntervalDays; }
};

// The FSRS-6 scheduler with a day as its unit: each answer moves a term's
// stability and difficulty, and the next question comes when the chance of
// recall falls to the desired retention, in whole days. No random spread of the
// intervals and no steps within a day, so the same answers on the same days
// always give the same schedule.
class TFsrs final {
  public:
    static constexpr std::array<double, 21> kDefaultWeights = {
        0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
        1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};
    static constexpr double kDefaultRetention = 0.9;
    static constexpr double kLowestRetention = 0.70;
    static constexpr double kHighestRetention = 0.97;
    static constexpr std::int32_t kMaximumInterval = 36500;

    // The retention is kept between the lowest and the highest.
    explicit TFsrs(double desiredRetention = kDefaultRetention);

    // The state after the first answer to a new term, given on that day.
    TMemoryState First(std::int64_t day, TGrade grade) const;
    // The state after a later answer. An answer on a day before the last one
    // (a clock set back, or another computer's clock behind) counts as given on
    // the day of the last one.
    TMemoryState Next(const TMemoryState& state, std::int64_t day, TGrade grade) const;
    // The same without the interval, which is left 0: for the answers of a
    // term replayed before its last one, whose intervals nothing asks for.
    TMemoryState NextMemory(const TMemoryState& state, std::int64_t day, TGrade grade) const;

    // The chance of recall after the given days with the given stability.
    double Retrievability(double elapsedDays, double stability) const;
    double DesiredRetention() const { return retention_; }

  private:
    struct TStability {
        double Stability;
        double Difficulty;
    };
    TStability NextStability(const TMemoryState& state, double recall, TGrade grade) const;
    std::int32_t Interval(double stability) const;
    // The intervals of the four grades keep their order: each at least a day
    // longer than the one below, and Again no longer than Hard.
    template <typename TIntervalOf>
    static std::int32_t OrderedInterval(TGrade grade, const TIntervalOf& intervalOf);

    double retention_;
    double factor_;
    double intervalModifier_;
};
