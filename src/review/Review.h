#pragma once

#include "AnswerRecord.h"
#include "LineTable.h"
#include "ReviewSettings.h"
#include "TermRenames.h"
#include "quiz/Fsrs.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

class TWordList;

// What the review knows of one term from its answers.
struct TTermSchedule {
    TMemoryState Memory;
    TGrade LastGrade = TGrade::Good;
};

// What the learner is shown of the review.
struct TReviewFigures {
    // Terms due today and not asked yet.
    std::size_t DueToday = 0;
    // New terms the review will still bring in today.
    std::size_t NewToday = 0;
    // Terms of the list never answered in a review.
    std::size_t NeverAsked = 0;
    // Terms of the list whose last answer was right.
    std::size_t Learned = 0;
    // Answers of the last 30 days, and how many of them were right.
    std::size_t AnsweredIn30Days = 0;
    std::size_t RightIn30Days = 0;
};

// The term to ask next.
struct TReviewTerm {
    std::string Line;
    // Never answered before.
    bool IsNew = false;
};

// The review of due terms: every term's answers replayed through the
// scheduler; each day new terms, at most so many, and the terms due, most
// overdue first. A term is known by its entry line; its answers follow it
// through its Edits. A day is the learner's calendar day.
class TReview final {
  public:
    // The offset of the learner's clock from universal time places the day's
    // start; the seed draws the new terms of a random order.
    TReview(const TReviewSettings& settings, std::int64_t utcOffsetMs, std::uint32_t seed);
    // The table of terms holds views of the lines it keeps.
    TReview(const TReview&) = delete;
    TReview& operator=(const TReview&) = delete;
    TReview(TReview&&) = default;
    TReview& operator=(TReview&&) = default;

    // Replays every answer over the terms of the list, in the order of their
    // times (answers with equal times in the order given). An answer dated before the term's last
    // one (another computer's clock, or a clock set back) counts as given on the day of that one.
    void Load(const TWordList& list, const std::vector<TReviewAnswer>& answers,
              const TTermRenames& renames, std::int64_t nowMs);

    // The next term to ask: a new term while today's allowance lasts, so that
    // a short session still brings new terms in; else the most overdue due
    // term; else, when `beyondNewAllowance`, a new term beyond the allowance.
    // Terms no longer in the list are passed over. Nothing when none is left.
    std::optional<TReviewTerm> Next(const TWordList& list, std::int64_t nowMs,
                                    bool beyondNewAllowance);
    // The grade of the quiz's verdict on the term: Incorrect is Again, Correct
    // is Good, and the first Correct of a new term is Hard, since one of three
    // choices is right by chance.
    TGrade GradeOf(std::string_view line, bool correct) const;
    // Grades the answer to the term and schedules it again. Returns the answer
    // to record.
    TReviewAnswer Answered(std::string_view line, bool correct, std::int64_t nowMs);

    // An Edit made the line of a term another: its schedule goes with it,
    // unless the new line has one of its own.
    void Renamed(std::string_view from, std::string_view to);

    TReviewFigures Figures(std::int64_t nowMs) const;
    // The first day after today on which a term of the list is due.
    std::optional<std::int64_t> NextDueDay() const { return nextDueDay_; }
    // The term's schedule; null for a term never answered.
    const TTermSchedule* ScheduleOf(std::string_view line) const;
    // The learner's calendar day of the time, counted from 1 January 1970.
    std::int64_t Day(std::int64_t timeMs) const;

  private:
    struct TDue {
        std::int64_t DueDay;
        double Stability;
        // The term's number in the table of terms.
        std::uint32_t Slot;
    };

    void Apply(std::string_view line, std::int64_t timeMs, TGrade grade);
    // The term's schedule, made where it has none.
    std::pair<TTermSchedule*, bool> Schedule(std::string_view line);
    // The due terms of the day, most overdue first, and the first day after.
    void PlanDay(const TWordList& list, std::int64_t today);
    std::optional<std::string> NewTerm(const TWordList& list);

    TFsrs fsrs_;
    TReviewSettings settings_;
    std::int64_t utcOffsetMs_;
    std::mt19937 random_;
    // Every answered term: its line, kept where it stays (those of the answers
    // read, one after the other; those answered since, each on its own), and
    // its schedule.
    std::vector<char> loadedLines_;
    std::deque<std::string> lines_;
    TLineTable terms_;
    std::vector<TTermSchedule> schedules_;
    std::vector<TDue> due_;
    std::size_t nextDue_ = 0;
    std::int64_t plannedDay_ = 0;
    std::optional<std::int64_t> nextDueDay_;
    std::size_t newCursor_ = 0;
    std::size_t neverAsked_ = 0;
    std::size_t learned_ = 0;
    // Terms first answered on each day, and answers and right answers per day.
    std::map<std::int64_t, std::size_t> firstAnswers_;
    std::map<std::int64_t, std::pair<std::size_t, std::size_t>> answersByDay_;
};
