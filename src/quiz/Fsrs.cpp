/*
 * Schedules when a term is asked again, from a memory state of stability, difficulty, last day and
 * interval. First makes the state from a term's first grade, and Next derives a new one from the
 * old state, the day and the grade. Both work out stability and difficulty, turn stability into
 * days with Interval, and pass the result through OrderedInterval so that better grades wait
 * longer. The constructor fixes the curve from the desired retention, and the methods keep no
 * other state.
 */
#include "Fsrs.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLowestStability = 0.001;
constexpr double kHighestStability = 36500;
const auto& w = TFsrs::kDefaultWeights;

// Halves round up, as the reference scheduler rounds.
double RoundHalfUp(double value) {
    // Differs from std::round below zero: -2.5 becomes -2, not -3.
    return std::floor(value + 0.5);
}

// Every intermediate figure is kept to eight decimals, so that the schedule
// does not depend on the last bits of the floating-point library.
double RoundTo8(double value) {
    return RoundHalfUp(value * 1e8) / 1e8;
}

// Not clamped here: First clamps the result, while NextDifficulty uses the raw figure.
double InitialDifficulty(TGrade grade) {
    return RoundTo8(w[4] - std::exp((static_cast<int>(grade) - 1) * w[5]) + 1);
}

double NextDifficulty(double difficulty, TGrade grade) {
    const double delta = -w[6] * (static_cast<int>(grade) - 3);
    // The step shrinks as difficulty nears 10: at 1 it counts in full, at 10 it is zero.
    const double damped = difficulty + RoundTo8(delta * (10 - difficulty) / 9);
    const double reverted = RoundTo8(w[7] * InitialDifficulty(TGrade::Easy) + (1 - w[7]) * damped);
    return std::clamp(reverted, 1.0, 10.0);
}

} // namespace

TFsrs::TFsrs(double desiredRetention)
    : retention_(std::clamp(desiredRetention, kLowestRetention, kHighestRetention)) {
    const double decay = -w[20];
    // Chosen so that Retrievability gives 0.9 when the elapsed days equal the stability. The
    // modifier below is then about 1 for a retention of 0.9, and smaller for a higher one.
    factor_ = RoundTo8(std::exp(std::log(0.9) / decay) - 1);
    intervalModifier_ = RoundTo8((std::pow(retention_, 1 / decay) - 1) / factor_);
}

double TFsrs::Retrievability(double elapsedDays, double stability) const {
    return RoundTo8(std::pow(1 + factor_ * elapsedDays / stability, -w[20]));
}

std::int32_t TFsrs::Interval(double stability) const {
    // At least one day. The upper limit is applied while still a double, since converting a value
    // too large for the integer type is undefined.
    const double days = std::max(1.0, RoundHalfUp(stability * intervalModifier_));
    return static_cast<std::int32_t>(std::min(days, static_cast<double>(kMaximumInterval)));
}

// Computes the lower grades first, as each interval must exceed the one before. If Again, Hard,
// Good and Easy come to 3, 3, 3 and 5 days, they end as 3, 4, 5 and 6.
template <typename TIntervalOf>
std::int32_t TFsrs::OrderedInterval(TGrade grade, const TIntervalOf& intervalOf) {
    const std::int32_t hard = intervalOf(TGrade::Hard);
    const std::int32_t again = std::min(intervalOf(TGrade::Again), hard);
    if (grade == TGrade::Again)
        return again;
    std::int32_t ordered = std::max(hard, again + 1);
    for (const TGrade above : {TGrade::Good, TGrade::Easy}) {
        if (static_cast<int>(above) > static_cast<int>(grade))
            break;
        ordered = std::max(intervalOf(above), ordered + 1);
    }
    return ordered;
}

TMemoryState TFsrs::First(std::int64_t day, TGrade grade) const {
    const auto stabilityOf = [](TGrade g) { return std::max(w[static_cast<int>(g) - 1], 0.1); };
    TMemoryState state;
    state.Stability = stabilityOf(grade);
    state.Difficulty = std::clamp(InitialDifficulty(grade), 1.0, 10.0);
    state.LastDay = day;
    state.IntervalDays = OrderedInterval(grade, [&](TGrade g) { return Interval(stabilityOf(g)); });
    return state;
}

TFsrs::TStability TFsrs::NextStability(const TMemoryState& state, double recall,
                                       TGrade grade) const {
    const double s = state.Stability;
    const double d = state.Difficulty;
    double stability;
    if (grade == TGrade::Again) {
        const double forgotten =
            RoundTo8(std::clamp(w[11] * std::pow(d, -w[12]) * (std::pow(s + 1, w[13]) - 1) *
                                    std::exp((1 - recall) * w[14]),
                                kLowestStability, kHighestStability));
        // Forgetting never makes a term's memory stronger than it was.
        stability = std::min(std::max(RoundTo8(s), kLowestStability), forgotten);
    } else {
        const double hardPenalty = grade == TGrade::Hard ? w[15] : 1;
        const double easyBonus = grade == TGrade::Easy ? w[16] : 1;
        // With recall at 1, as on a second answer the same day, the inner exponential less 1 is
        // zero and stability stays put. The lower the recall, the larger the gain.
        stability = RoundTo8(
            std::clamp(s * (1 + std::exp(w[8]) * (11 - d) * std::pow(s, -w[9]) *
                                    (std::exp((1 - recall) * w[10]) - 1) * hardPenalty * easyBonus),
                       kLowestStability, kHighestStability));
    }
    return {stability, NextDifficulty(d, grade)};
}

TMemoryState TFsrs::NextMemory(const TMemoryState& state, std::int64_t day, TGrade grade) const {
    // A day before the last answer, say 98 after 100, counts as 100, so the elapsed time is never
    // negative.
    const std::int64_t answerDay = std::max(day, state.LastDay);
    const TStability next = NextStability(
        state, Retrievability(static_cast<double>(answerDay - state.LastDay), state.Stability),
        grade);
    TMemoryState after;
    after.Stability = next.Stability;
    after.Difficulty = next.Difficulty;
    after.LastDay = answerDay;
    return after;
}

// NextMemory leaves the interval unset. It is filled in here, because ordering needs the stability
// that the other grades would have given from the same old state and recall.
TMemoryState TFsrs::Next(const TMemoryState& state, std::int64_t day, TGrade grade) const {
    TMemoryState after = NextMemory(state, day, grade);
    const double recall =
        Retrievability(static_cast<double>(after.LastDay - state.LastDay), state.Stability);
    after.IntervalDays = OrderedInterval(grade, [&](TGrade g) {
        return Interval(g == grade ? after.Stability : NextStability(state, recall, g).Stability);
    });
    return after;
}
