/*
 * Checks the path of an answer from the record file to the choice of the next term to ask. Answers
 * are appended per computer and read back together; a review loads them with the word list and the
 * renames, replays them into one schedule per term, and then offers terms until the day's work is
 * done. An answer given during the review updates the same schedules, so the order of calls in a
 * test matters. The clock is always passed in as milliseconds, which lets a test move it forward
 * or back.
 */
#include "review/Review.h"
#include "TemporaryFolder.h"
#include "records/ChangeRecord.h"
#include "review/AnswerRecord.h"
#include "review/LineTable.h"
#include "review/ReviewSettings.h"
#include "review/TermRenames.h"
#include "wordlist/WordList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;
// Noon of a day, universal time.
constexpr std::int64_t kNoon = 20'000 * kDayMs + 12 * 60 * 60 * 1000;

TWordList ListOf(const std::vector<std::string>& lines) {
    TWordList list;
    for (const std::string& line : lines)
        list.Add(line);
    return list;
}

// Answers each offered term rightly until none is left, and returns the lines in the order asked.
// It ends only because a right answer takes the term out of the day's work. The review is changed
// by it: a second call goes on where the first stopped.
std::vector<std::string> AskedToday(TReview& review, const TWordList& list, std::int64_t nowMs,
                                    bool beyondNewAllowance = false) {
    std::vector<std::string> asked;
    while (const std::optional<TReviewTerm> term = review.Next(list, nowMs, beyondNewAllowance)) {
        asked.push_back(term->Line);
        review.Answered(term->Line, true, nowMs);
    }
    return asked;
}

class AnswerRecordTest : public ::testing::Test {
  protected:
    std::string OwnFile() const { return "records/answers-AAAA1111.txt"; }
    // The folder must stand before the record: members are built in this order and destroyed in
    // reverse, and the record takes its path from the folder.
    TTemporaryFolder folder;
    TAnswerRecord record{folder.Path(), "AAAA1111"};
};

TEST_F(AnswerRecordTest, EveryComputersAnswersComeBackEachInTheOrderItWroteThem) {
    const TAnswerRecord other(folder.Path(), "BBBB2222");
    record.Append({kNoon + 30, "dog = perro", TGrade::Good});
    other.Append({kNoon + 10, "cat\tgato = gato", TGrade::Again});
    // Dated before the first answer but written after it. The reading must keep the order of
    // writing, so "dog" is still expected ahead of "house".
    record.Append({kNoon + 20, "house = casa", TGrade::Hard});
    const TAnswerReading reading = record.ReadAll();
    ASSERT_EQ(reading.Answers.size(), 3u);
    // Only this computer's answers are collected, as the test leaves open where the other file's
    // answer falls among them.
    std::vector<std::string> own;
    for (const TReviewAnswer& answer : reading.Answers) {
        if (answer.Line == "cat\tgato = gato") {
            EXPECT_EQ(answer.Grade, TGrade::Again) << "a tab survives";
            EXPECT_EQ(answer.TimeMs, kNoon + 10);
        } else {
            own.emplace_back(answer.Line);
        }
    }
    EXPECT_EQ(own, (std::vector<std::string>{"dog = perro", "house = casa"}));
    EXPECT_EQ(reading.DamagedLines, 0u);
    // 26 is the length of the header line with its newline.
    EXPECT_EQ(folder.Read(OwnFile()).substr(0, 26), "quelvana-record answers 1\n");
}

TEST_F(AnswerRecordTest, DamagedAndCutLinesAreSkippedAndCountedAndTheRestIsKept) {
    record.Append({kNoon, "dog = perro", TGrade::Good});
    const std::string good = folder.Read(OwnFile());
    // Three kinds of damage: a line with no fields, one with an unknown grade, and one that breaks
    // off before its grade and newline.
    folder.Write(OwnFile(), good + "garbage\n" + std::to_string(kNoon + 1) +
                                "\tcat = gato\tperhaps\n" + std::to_string(kNoon + 2) +
                                "\thouse = ca");
    record.Append({kNoon + 3, "tree = árbol", TGrade::Again});
    const TAnswerReading reading = record.ReadAll();
    ASSERT_EQ(reading.Answers.size(), 2u);
    EXPECT_EQ(reading.Answers[0].Line, "dog = perro");
    EXPECT_EQ(reading.Answers[1].Line, "tree = árbol") << "the cut line was ended first";
    EXPECT_EQ(reading.DamagedLines, 3u);
}

TEST_F(AnswerRecordTest, ANewerVersionsFileIsReadAsFarAsUnderstoodAndNeverRewritten) {
    // The first answer has a field too many and is still understood; the second has an unknown
    // grade and is left out, hence one answer below.
    const std::string newer = "quelvana-record answers 7\n" + std::to_string(kNoon) +
                              "\tdog = perro\tgood\tin 3 seconds\n" + std::to_string(kNoon + 1) +
                              "\tcat = gato\tsomewhat\n";
    // Nothing has been appended yet, so the folder for the file has to be made here.
    std::filesystem::create_directory(folder.Path() / "records");
    folder.Write(OwnFile(), newer);
    const TAnswerReading reading = record.ReadAll();
    ASSERT_EQ(reading.Answers.size(), 1u);
    EXPECT_EQ(reading.Answers[0].Line, "dog = perro");
    EXPECT_EQ(reading.NewerFiles, std::vector<std::string>{"answers-AAAA1111.txt"});
    record.Append({kNoon + 2, "house = casa", TGrade::Good});
    // Only the beginning is compared: the newer text must stay byte for byte, while the new answer
    // need only turn up in the next reading.
    EXPECT_EQ(folder.Read(OwnFile()).substr(0, newer.size()), newer);
    EXPECT_EQ(record.ReadAll().Answers.size(), 2u) << "no answer is lost";
}

// Insert gives a line's number and whether it was new. Numbers count up from 0 and must hold
// through all growth, so every line is looked up again once the table is full.
TEST(LineTableTest, EveryLineKeepsItsNumberAsTheTableGrows) {
    std::vector<std::string> lines;
    for (int i = 0; i < 5000; ++i)
        lines.push_back("term " + std::to_string(i) + " = " + std::to_string(i * 7));
    TLineTable table;
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(table.Insert(lines[i]), std::pair(static_cast<std::uint32_t>(i), true));
    // A line already there gets its old number, and the size below stays at 5000.
    EXPECT_EQ(table.Insert(lines[42]), std::pair(42u, false));
    EXPECT_EQ(table.Size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(table.Find(lines[i]), i);
    // This would have been the next line of the series, so it resembles the stored ones but was
    // never inserted.
    EXPECT_EQ(table.Find("term 5000 = 35000"), TLineTable::kNone);
    EXPECT_EQ(table.Find(""), TLineTable::kNone);
    // A table that has never held a line must cope with a search as well.
    EXPECT_EQ(TLineTable().Find("term 1 = 7"), TLineTable::kNone);
}

TEST(ReviewTest, TheDaysNewTermsInListOrderComeFirstThenDueTermsMostOverdueFirst) {
    const TWordList list = ListOf({"a = 1", "b = 2", "c = 3", "d = 4", "e = 5", "f = 6"});
    TReviewSettings settings;
    settings.NewPerDay = 2;
    TReview review(settings, 0, 1);
    // "b" first answered a day before "e": both due, "b" longer overdue.
    const std::vector<TReviewAnswer> answers = {{kNoon - 20 * kDayMs, "b = 2", TGrade::Good},
                                                {kNoon - 19 * kDayMs, "e = 5", TGrade::Good},
                                                {kNoon - 1 * kDayMs, "f = 6", TGrade::Easy}};
    // "b", "e" and "f" have answers, which leaves "a", "c", "d" as new. With two new terms a day,
    // "a" and "c" are asked and "d" is held back; "f", found easy yesterday, is not due yet.
    review.Load(list, answers, {}, kNoon);
    EXPECT_EQ(review.Figures(kNoon).DueToday, 2u);
    EXPECT_EQ(review.Figures(kNoon).NewToday, 2u);
    EXPECT_EQ(AskedToday(review, list, kNoon),
              (std::vector<std::string>{"a = 1", "c = 3", "b = 2", "e = 5"}));
    // The same review goes on: the allowance is spent and the due terms are answered, so only "d"
    // is left.
    EXPECT_EQ(AskedToday(review, list, kNoon, true), std::vector<std::string>{"d = 4"})
        << "beyond the allowance when the learner goes on";
    EXPECT_EQ(review.Figures(kNoon).NeverAsked, 0u);
    ASSERT_TRUE(review.NextDueDay());
    EXPECT_GT(*review.NextDueDay(), review.Day(kNoon));
}

TEST(ReviewTest, GradesComeFromTheVerdictAndAFirstRightAnswerCountsAsHard) {
    const TWordList list = ListOf({"a = 1", "b = 2"});
    TReview review(TReviewSettings(), 0, 1);
    review.Load(list, {}, {}, kNoon);
    // The same verdict gives Hard on a term's first answer and Good on a later one, two lines
    // below.
    EXPECT_EQ(review.Answered("a = 1", true, kNoon).Grade, TGrade::Hard);
    EXPECT_EQ(review.Answered("b = 2", false, kNoon).Grade, TGrade::Again);
    EXPECT_EQ(review.Answered("a = 1", true, kNoon + 3 * kDayMs).Grade, TGrade::Good);
    EXPECT_EQ(review.Answered("a = 1", false, kNoon + 9 * kDayMs).Grade, TGrade::Again);
    const TReviewFigures figures = review.Figures(kNoon + 9 * kDayMs);
    // Both terms end on a wrong answer. Of the four answers, the two right ones are those to "a"
    // on the first and the fourth day.
    EXPECT_EQ(figures.Learned, 0u);
    EXPECT_EQ(figures.AnsweredIn30Days, 4u);
    EXPECT_EQ(figures.RightIn30Days, 2u);
}

TEST(ReviewTest, ClocksThatDifferOrGoBackGiveNoNegativeIntervalAndLoseNoAnswer) {
    const TWordList list = ListOf({"a = 1"});
    // The other computer's clock is a day behind; then this one is set back.
    const std::vector<TReviewAnswer> answers = {{kNoon, "a = 1", TGrade::Good},
                                                {kNoon + 5 * kDayMs, "a = 1", TGrade::Good},
                                                {kNoon + 4 * kDayMs, "a = 1", TGrade::Again},
                                                {kNoon - 30 * kDayMs, "a = 1", TGrade::Good}};
    // Whichever answer's time is the clock's now, even the earliest.
    for (const TReviewAnswer& now : answers) {
        TReview review(TReviewSettings(), 0, 1);
        // Loading must not depend on the clock: with any of the four times as now, the answers
        // give the same last day.
        review.Load(list, answers, {}, now.TimeMs);
        const TTermSchedule* loaded = review.ScheduleOf("a = 1");
        ASSERT_TRUE(loaded);
        EXPECT_GE(loaded->Memory.IntervalDays, 1);
        // The day of the latest date, though that answer is second in the list and the last one is
        // dated 35 days earlier.
        EXPECT_EQ(loaded->Memory.LastDay, review.Day(kNoon + 5 * kDayMs));
        review.Answered("a = 1", true, now.TimeMs);
        EXPECT_GE(review.ScheduleOf("a = 1")->Memory.IntervalDays, 1);
        EXPECT_EQ(review.ScheduleOf("a = 1")->Memory.LastDay, review.Day(kNoon + 5 * kDayMs))
            << "an answer on a clock set back counts on the day of the last one";
    }
    TReview review(TReviewSettings(), 0, 1);
    // Seen from five days after noon, the answer dated 30 days before noon is 35 days old; the
    // other three are at most five.
    review.Load(list, answers, {}, kNoon + 5 * kDayMs);
    EXPECT_EQ(review.Figures(kNoon + 5 * kDayMs).AnsweredIn30Days, 3u)
        << "the answer dated 30 days back is older than the figures' 30 days";
}

TEST(ReviewTest, EachTermsAnswersAreReplayedInTheOrderOfTheirTimesWhereverTheRecordsHoldThem) {
    // Enough answers to be replayed on several cores, terms with a few and
    // with many, each term's answers scattered among the others' and out of
    // order, some given at the same moment with different grades.
    constexpr int kTerms = 6000;
    std::vector<std::string> lines;
    for (int term = 0; term < kTerms; ++term)
        lines.push_back("term " + std::to_string(term) + " = " + std::to_string(term));
    // The seed is fixed so that the drawn grades and times repeat. The shuffle may differ between
    // standard libraries, which does no harm, as the expected values come from the same shuffled
    // answers.
    std::mt19937 random(11);
    std::vector<TReviewAnswer> answers;
    // Term n gets n % 61 + 1 answers, from 1 to 61, about 185,000 in all. Times fall on twelve
    // half-day steps, so a term with more than twelve answers is sure to have some at the same
    // moment.
    for (int term = 0; term < kTerms; ++term)
        for (int a = 0; a <= term % 61; ++a)
            answers.push_back({kNoon - static_cast<std::int64_t>(random() % 12) * kDayMs / 2,
                               lines[term], random() % 3 == 0 ? TGrade::Again : TGrade::Good});
    std::shuffle(answers.begin(), answers.end(), random);
    TReview review(TReviewSettings(), 0, 1);
    const TWordList list = ListOf(lines);
    review.Load(list, answers, {}, kNoon);

    // The expected schedules are worked out plainly, one term after another. The keys are views,
    // so the text of the answers must stay in place until the last comparison.
    std::map<std::string_view, std::vector<TReviewAnswer>> byTerm;
    for (const TReviewAnswer& answer : answers)
        byTerm[answer.Line].push_back(answer);
    const TFsrs fsrs;
    for (auto& [line, own] : byTerm) {
        // The sort must be stable: answers of the same moment keep the order in which the records
        // hold them, and with different grades another order could give another result.
        std::stable_sort(
            own.begin(), own.end(),
            [](const TReviewAnswer& a, const TReviewAnswer& b) { return a.TimeMs < b.TimeMs; });
        TMemoryState expected = fsrs.First(review.Day(own[0].TimeMs), own[0].Grade);
        for (std::size_t a = 1; a < own.size(); ++a)
            expected = fsrs.Next(expected, review.Day(own[a].TimeMs), own[a].Grade);
        const TTermSchedule* loaded = review.ScheduleOf(line);
        ASSERT_TRUE(loaded) << line;
        EXPECT_EQ(loaded->LastGrade, own.back().Grade) << line;
        // Compared without a tolerance, since the same steps in the same order must give the very
        // same numbers.
        EXPECT_EQ(loaded->Memory.Stability, expected.Stability) << line;
        EXPECT_EQ(loaded->Memory.Difficulty, expected.Difficulty) << line;
        EXPECT_EQ(loaded->Memory.LastDay, expected.LastDay) << line;
        ASSERT_EQ(loaded->Memory.IntervalDays, expected.IntervalDays) << line;
    }
}

TEST(ReviewTest, AnEditedTermKeepsItsAnswersAndADeletedOneIsNotAsked) {
    TTemporaryFolder folder;
    TChangeRecord changes(folder.Path(), "AAAA1111");
    // An edit is noted as the removal of the old line and an add that names the line it replaces.
    // Two edits follow each other here, so the answer to "dog = perro" must pass through "dog =
    // perro(el)" to reach "dog = perro(m)".
    changes.Note(
        {{true, "dog = perro", 0, std::nullopt}, {false, "dog = perro(el)", 1, "dog = perro"}},
        kNoon - 2 * kDayMs);
    changes.Note({{true, "dog = perro(el)", 0, std::nullopt},
                  {false, "dog = perro(m)", 1, "dog = perro(el)"}},
                 kNoon - kDayMs);
    const TTermRenames renames(changes.Files().ReadAll());
    const TWordList list = ListOf({"dog = perro(m)", "cat = gato"});
    const std::vector<TReviewAnswer> answers = {{kNoon - 9 * kDayMs, "dog = perro", TGrade::Good},
                                                {kNoon - 8 * kDayMs, "cow = vaca", TGrade::Good}};
    TReview review(TReviewSettings(), 0, 1);
    review.Load(list, answers, renames, kNoon);
    ASSERT_TRUE(review.ScheduleOf("dog = perro(m)"));
    EXPECT_EQ(review.ScheduleOf("dog = perro(m)")->Memory.LastDay, review.Day(kNoon - 9 * kDayMs));
    EXPECT_TRUE(review.ScheduleOf("cow = vaca")) << "a deleted term's answers are kept";
    // "cow = vaca" has a schedule but is not in the list, so it is never offered. "cat = gato" is
    // new and comes before the due term.
    EXPECT_EQ(AskedToday(review, list, kNoon),
              (std::vector<std::string>{"cat = gato", "dog = perro(m)"}));
}

TEST(ReviewTest, TheDayIsTheLearnersOwn) {
    TReview east(TReviewSettings(), 3 * 60 * 60 * 1000, 1);
    // Ten in the evening universal time is one in the morning three hours further east, so the
    // learner's day there is already 20,001.
    const std::int64_t lateEvening = 20'000 * kDayMs + 22 * 60 * 60 * 1000;
    EXPECT_EQ(east.Day(lateEvening), 20'001);
    EXPECT_EQ(TReview(TReviewSettings(), 0, 1).Day(lateEvening), 20'000);
}

TEST(ReviewSettingsTest, SettingsSurviveTheirFileAndWhatIsOutOfRangeIsTheDefault) {
    TTemporaryFolder folder;
    EXPECT_EQ(TReviewSettings::Read(folder.Path()), TReviewSettings()) << "no file";
    TReviewSettings settings;
    settings.Retention = 0.85;
    settings.NewPerDay = 7;
    settings.NewOrder = TReviewSettings::TNewOrder::Random;
    settings.Write(folder.Path());
    EXPECT_EQ(TReviewSettings::Read(folder.Path()), settings);
    // Each value is unusable in its own way: too low, negative, or not a known word. An unknown
    // key and mixed line ends must not disturb the reading, and nothing of the settings written
    // before may remain.
    folder.Write(TReviewSettings::kFileName,
                 "retention=0.5\r\nnew-per-day=-3\nnew-order=sideways\nfuture=1\n");
    EXPECT_EQ(TReviewSettings::Read(folder.Path()), TReviewSettings());
}

} // namespace
