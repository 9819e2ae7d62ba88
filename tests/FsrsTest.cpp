/*
 * Holds the scheduler to a table of reference results, and checks how it takes answers dated too
 * early and retentions out of range, along with the time parser that feeds it. Each table row
 * becomes a step, its time becomes a UTC day number, and the scheduler gets that day together with
 * the state it returned for the same sequence before. The rows of one sequence must therefore
 * stand in order of time, though sequences may be interleaved.
 */
#include "quiz/Fsrs.h"
#include "quiz/IsoTime.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TReferenceStep {
    std::string Sequence;
    std::string Time;
    TGrade Grade;
    std::int32_t IntervalDays;
    double Stability;
    double Difficulty;
};

TGrade GradeNamed(const std::string& name) {
    static const std::map<std::string, TGrade> grades = {{"AGAIN", TGrade::Again},
                                                         {"HARD", TGrade::Hard},
                                                         {"GOOD", TGrade::Good},
                                                         {"EASY", TGrade::Easy}};
    // An unknown name makes at() throw std::out_of_range, so a misspelt grade fails the test.
    return grades.at(name);
}

// The table that tests/fsrs/make-table.mjs made with ts-fsrs.
std::vector<TReferenceStep> ReadReferenceTable() {
    std::ifstream file(QUELVANA_FSRS_TABLE);
    std::vector<TReferenceStep> steps;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        TReferenceStep step;
        std::string grade;
        fields >> step.Sequence >> step.Time >> grade >> step.IntervalDays >> step.Stability >>
            step.Difficulty;
        // A fatal ASSERT can't be used in a function that returns a value, so a malformed row is
        // reported here and reading goes on.
        EXPECT_FALSE(fields.fail()) << line;
        step.Grade = GradeNamed(grade);
        steps.push_back(step);
    }
    return steps;
}

TEST(FsrsTest, AgreesWithTheReferenceSchedulerAtEveryStep) {
    const std::vector<TReferenceStep> steps = ReadReferenceTable();
    // A table that can't be opened gives no steps, and the loop below would then pass without
    // checking anything.
    ASSERT_FALSE(steps.empty());
    const TFsrs fsrs;
    std::map<std::string, TMemoryState> states;
    for (const TReferenceStep& step : steps) {
        const std::optional<std::int64_t> time = ParseIsoTime(step.Time);
        ASSERT_TRUE(time) << step.Time;
        const std::int64_t day = UtcDay(*time);
        const auto known = states.find(step.Sequence);
        const TMemoryState state = known == states.end()
                                       ? fsrs.First(day, step.Grade)
                                       : fsrs.Next(known->second, day, step.Grade);
        // The computed state is carried on, not the table's values, so an error in one step also
        // shows in the steps after it.
        states[step.Sequence] = state;
        const std::string where = step.Sequence + " " + step.Time;
        EXPECT_EQ(state.IntervalDays, step.IntervalDays) << where;
        EXPECT_NEAR(state.Stability, step.Stability, 1e-4) << where;
        EXPECT_NEAR(state.Difficulty, step.Difficulty, 1e-4) << where;
    }
}

TEST(FsrsTest, AnAnswerDatedBeforeTheLastCountsAsGivenOnItsDay) {
    const TFsrs fsrs;
    const TMemoryState first = fsrs.First(20'000, TGrade::Good);
    const TMemoryState second = fsrs.Next(first, 20'003, TGrade::Good);
    for (const TGrade grade : {TGrade::Again, TGrade::Good}) {
        // Day 19'990 is 13 days before the last answer on 20'003, so the result must equal that of
        // a second answer on 20'003 itself, and LastDay must not move back.
        const TMemoryState back = fsrs.Next(second, 19'990, grade);
        const TMemoryState sameDay = fsrs.Next(second, 20'003, grade);
        EXPECT_EQ(back.LastDay, 20'003);
        EXPECT_GE(back.IntervalDays, 1);
        EXPECT_EQ(back.IntervalDays, sameDay.IntervalDays);
        EXPECT_DOUBLE_EQ(back.Stability, sameDay.Stability);
    }
}

TEST(FsrsTest, ALowerRetentionAsksLessOftenAndTheRetentionStaysInItsRange) {
    const TMemoryState strict = TFsrs(0.97).First(0, TGrade::Easy);
    const TMemoryState loose = TFsrs(0.70).First(0, TGrade::Easy);
    EXPECT_LT(strict.IntervalDays, loose.IntervalDays);
    // Values outside the range are clamped, not refused: 0.5 becomes the lowest retention and 0.99
    // the highest.
    EXPECT_DOUBLE_EQ(TFsrs(0.5).DesiredRetention(), TFsrs::kLowestRetention);
    EXPECT_DOUBLE_EQ(TFsrs(0.99).DesiredRetention(), TFsrs::kHighestRetention);
}

TEST(IsoTimeTest, ReadsTheFormsOfATimeAndRefusesOthers) {
    struct TCase {
        const char* Text;
        std::optional<std::int64_t> TimeMs;
    };
    // Offsets are subtracted to reach UTC: 04:00 at -05:30 is 09:30Z, the same instant as 10:30 at
    // +01:00. A time without a zone or with trailing text is refused, as is 29 February in 2026,
    // which is no leap year.
    const TCase cases[] = {
        {"1970-01-01T00:00Z", 0},
        {"2026-01-05T09:30:00.000Z", 1767605400000},
        {"2026-01-05T10:30:00+01:00", 1767605400000},
        {"2026-01-05T04:00:00-05:30", 1767605400000},
        {"1969-12-31T23:59:59.999Z", -1},
        {"2026-02-29T00:00Z", std::nullopt},
        {"2026-01-05T24:00Z", std::nullopt},
        {"2026-01-05 09:30Z", std::nullopt},
        {"2026-01-05T09:30", std::nullopt},
        {"2026-01-05T09:30Zx", std::nullopt},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ParseIsoTime(c.Text), c.TimeMs) << c.Text;
    // Days round down, not towards zero, so the last millisecond of 1969 belongs to day -1.
    EXPECT_EQ(UtcDay(-1), -1);
    EXPECT_EQ(UtcDay(1767605400000), 20458);
}

} // namespace
