#include "Review.h"

#include "speed/Parallel.h"
#include "wordlist/WordList.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;
constexpr std::size_t kNewTermsRoom = 4096;
// How many look-ups ahead the table's memory is asked for.
constexpr std::size_t kAhead = 16;
// Up to so many answers of a term are put in order by insertion.
constexpr std::size_t kFewAnswers = 32;

// Answers and right answers per day.
using TAnswersByDay = std::map<std::int64_t, std::pair<std::size_t, std::size_t>>;

void Count(TAnswersByDay& answersByDay, std::int64_t day, TGrade grade) {
    auto& [answered, right] = answersByDay[day];
    ++answered;
    right += grade != TGrade::Again;
}

// One answer of the replay: when, the term, and the grade.
struct TStep {
    std::int64_t TimeMs;
    std::uint32_t Slot;
    TGrade Grade;
};

// Puts a term's answers in the order of their times, answers with equal times
// in the order they had.
void SortByTime(TStep* begin, TStep* end) {
    const auto earlier = [](const TStep& a, const TStep& b) { return a.TimeMs < b.TimeMs; };
    if (static_cast<std::size_t>(end - begin) > kFewAnswers) {
        std::stable_sort(begin, end, earlier);
        return;
    }
    for (TStep* at = begin + 1; at < end; ++at)
        for (TStep* back = at; back > begin && earlier(*back, back[-1]); --back)
            std::swap(*back, back[-1]);
}

} // namespace

TReview::TReview(const TReviewSettings& settings, std::int64_t utcOffsetMs, std::uint32_t seed)
    : fsrs_(settings.Retention), settings_(settings), utcOffsetMs_(utcOffsetMs), random_(seed) {}

std::int64_t TReview::Day(std::int64_t timeMs) const {
    const std::int64_t local = timeMs + utcOffsetMs_;
    return local >= 0 ? local / kDayMs : -((-local + kDayMs - 1) / kDayMs);
}

std::pair<TTermSchedule*, bool> TReview::Schedule(std::string_view line) {
    const std::uint32_t known = terms_.Find(line);
    if (known != TLineTable::kNone)
        return {&schedules_[known], false};
    terms_.Insert(lines_.emplace_back(line));
    return {&schedules_.emplace_back(), true};
}

void TReview::Apply(std::string_view line, std::int64_t timeMs, TGrade grade) {
    const std::int64_t day = Day(timeMs);
    const auto [where, isNew] = Schedule(line);
    TTermSchedule& schedule = *where;
    schedule.Memory = isNew ? fsrs_.First(day, grade) : fsrs_.Next(schedule.Memory, day, grade);
    schedule.LastGrade = grade;
    if (isNew)
        ++firstAnswers_[day];
    Count(answersByDay_, day, grade);
}

void TReview::Load(const TWordList& list, const std::vector<TReviewAnswer>& answers,
                   const TTermRenames& renames, std::int64_t nowMs) {
    terms_ = TLineTable();
    lines_.clear();
    schedules_.clear();
    firstAnswers_.clear();
    answersByDay_.clear();
    const std::int64_t today = Day(nowMs);
    // Each term gets a slot, and each answered line the slot of the term it
    // is now; a line is looked for in the list only where Edits are recorded.
    const auto inList = [&list](std::string_view line) { return list.Find(line) < list.Count(); };
    TLineTable answeredLines;
    // Most terms are answered several times.
    answeredLines.Reserve(answers.size() / 4);
    std::vector<std::uint32_t> slotOfLine;
    TLineTable terms;
    // In the order given, each file's lines are read where they lie in memory.
    std::vector<TStep> steps(answers.size());
    std::array<std::uint64_t, kAhead> hashes{};
    for (std::size_t i = 0; i < std::min(kAhead, answers.size()); ++i)
        answeredLines.Prefetch(hashes[i] = TLineTable::HashOf(answers[i].Line));
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const std::uint64_t hash = hashes[i % kAhead];
        if (i + kAhead < answers.size())
            answeredLines.Prefetch(hashes[i % kAhead] =
                                       TLineTable::HashOf(answers[i + kAhead].Line));
        const auto [line, added] = answeredLines.Insert(answers[i].Line, hash);
        if (added)
            slotOfLine.push_back(
                renames.Empty()
                    ? line
                    : terms.Insert(renames.Current(answeredLines.Line(line), inList)).first);
        steps[i] = {answers[i].TimeMs, slotOfLine[line], answers[i].Grade};
    }
    TLineTable& termLines = renames.Empty() ? answeredLines : terms;
    const std::size_t termCount = termLines.Size();
    // Each term's answers together, in the order given: a term is then
    // replayed in one pass over its own answers, and the terms on several
    // cores at once.
    std::vector<std::uint32_t> firstStep(termCount + 1, 0);
    for (const TStep& step : steps)
        ++firstStep[step.Slot + 1];
    for (std::size_t slot = 0; slot < termCount; ++slot)
        firstStep[slot + 1] += firstStep[slot];
    std::vector<TStep> byTerm(steps.size());
    schedules_.assign(termCount, TTermSchedule());
    struct TPart {
        std::map<std::int64_t, std::size_t> FirstAnswers;
        TAnswersByDay AnswersByDay;
    };
    std::vector<TPart> parts(std::max<std::size_t>(1, PartsFor(steps.size() * sizeof(TStep))));
    RunParts(parts.size(), [&](std::size_t p) {
        TPart& part = parts[p];
        // About as many answers for each part.
        const auto slotAt = [&](std::size_t n) {
            return static_cast<std::uint32_t>(
                std::lower_bound(firstStep.begin(), firstStep.end() - 1,
                                 static_cast<std::uint32_t>(steps.size() * n / parts.size())) -
                firstStep.begin());
        };
        const std::uint32_t begin = slotAt(p);
        const std::uint32_t end =
            p + 1 == parts.size() ? static_cast<std::uint32_t>(termCount) : slotAt(p + 1);
        std::vector<std::uint32_t> placed(firstStep.begin() + begin, firstStep.begin() + end);
        for (const TStep& step : steps)
            if (step.Slot >= begin && step.Slot < end)
                byTerm[placed[step.Slot - begin]++] = step;
        for (std::uint32_t slot = begin; slot < end; ++slot) {
            TStep* const first = byTerm.data() + firstStep[slot];
            TStep* const last = byTerm.data() + firstStep[slot + 1] - 1;
            SortByTime(first, last + 1);
            TTermSchedule& schedule = schedules_[slot];
            for (const TStep* step = first; step <= last; ++step) {
                const std::int64_t day = Day(step->TimeMs);
                // Only a term's last answer needs its interval.
                schedule.Memory = step == first ? fsrs_.First(day, step->Grade)
                                  : step == last
                                      ? fsrs_.Next(schedule.Memory, day, step->Grade)
                                      : fsrs_.NextMemory(schedule.Memory, day, step->Grade);
                // The figures need only the last 30 days, and the new terms only today.
                if (step == first && day >= today)
                    ++part.FirstAnswers[day];
                if (day > today - 30)
                    Count(part.AnswersByDay, day, step->Grade);
            }
            schedule.LastGrade = last->Grade;
        }
    });
    for (const TPart& part : parts) {
        for (const auto& [day, count] : part.FirstAnswers)
            firstAnswers_[day] += count;
        for (const auto& [day, count] : part.AnswersByDay) {
            auto& [answered, right] = answersByDay_[day];
            answered += count.first;
            right += count.second;
        }
    }
    // The table of terms keeps its own copy of the lines, which the answers
    // only lend, and room for many new terms, so that it does not grow while
    // the learner answers.
    termLines.CopyLinesTo(loadedLines_);
    terms_ = std::move(termLines);
    terms_.Reserve(termCount + kNewTermsRoom);
    PlanDay(list, today);
}

void TReview::PlanDay(const TWordList& list, std::int64_t today) {
    // Each part of the list is looked through on a core of its own.
    struct TPart {
        std::vector<TDue> Due;
        std::optional<std::int64_t> NextDueDay;
        std::size_t NeverAsked = 0;
        std::size_t Learned = 0;
    };
    const std::size_t count = list.Count();
    std::vector<TPart> parts(std::max<std::size_t>(1, PartsFor(list.Bytes())));
    RunParts(parts.size(), [&](std::size_t p) {
        TPart& part = parts[p];
        const std::size_t begin = count * p / parts.size();
        const std::size_t end = count * (p + 1) / parts.size();
        std::array<std::uint64_t, kAhead> hashes{};
        for (std::size_t i = begin; i < std::min(begin + kAhead, end); ++i)
            terms_.Prefetch(hashes[i % kAhead] = TLineTable::HashOf(list.Get(i)));
        for (std::size_t i = begin; i < end; ++i) {
            const std::string_view line = list.Get(i);
            const std::uint64_t hash = hashes[i % kAhead];
            if (i + kAhead < end)
                terms_.Prefetch(hashes[i % kAhead] = TLineTable::HashOf(list.Get(i + kAhead)));
            const std::uint32_t found = terms_.Find(line, hash);
            if (found == TLineTable::kNone) {
                ++part.NeverAsked;
                continue;
            }
            const TTermSchedule& schedule = schedules_[found];
            part.Learned += schedule.LastGrade != TGrade::Again;
            const std::int64_t dueDay = schedule.Memory.DueDay();
            if (dueDay <= today)
                part.Due.push_back({dueDay, schedule.Memory.Stability, found});
            else if (!part.NextDueDay || dueDay < *part.NextDueDay)
                part.NextDueDay = dueDay;
        }
    });
    due_.clear();
    nextDue_ = 0;
    plannedDay_ = today;
    nextDueDay_.reset();
    neverAsked_ = 0;
    learned_ = 0;
    newCursor_ = 0;
    for (TPart& part : parts) {
        neverAsked_ += part.NeverAsked;
        learned_ += part.Learned;
        if (part.NextDueDay && (!nextDueDay_ || *part.NextDueDay < *nextDueDay_))
            nextDueDay_ = part.NextDueDay;
        due_.insert(due_.end(), part.Due.begin(), part.Due.end());
    }
    std::stable_sort(due_.begin(), due_.end(), [](const TDue& a, const TDue& b) {
        return a.DueDay != b.DueDay ? a.DueDay < b.DueDay : a.Stability < b.Stability;
    });
}

std::optional<std::string> TReview::NewTerm(const TWordList& list) {
    const std::size_t count = list.Count();
    if (settings_.NewOrder == TReviewSettings::TNewOrder::Random && count > 0) {
        // A few tries at random, then the first unasked term from a random
        // place on: fast while most terms are new, and sure when few are.
        std::uniform_int_distribution<std::size_t> pick(0, count - 1);
        for (int attempt = 0; attempt < 16; ++attempt) {
            const std::string_view line = list.Get(pick(random_));
            if (terms_.Find(line) == TLineTable::kNone)
                return std::string(line);
        }
        const std::size_t start = pick(random_);
        for (std::size_t step = 0; step < count; ++step) {
            const std::string_view line = list.Get((start + step) % count);
            if (terms_.Find(line) == TLineTable::kNone)
                return std::string(line);
        }
        return std::nullopt;
    }
    for (; newCursor_ < count; ++newCursor_) {
        const std::string_view line = list.Get(newCursor_);
        if (terms_.Find(line) == TLineTable::kNone)
            return std::string(line);
    }
    return std::nullopt;
}

std::optional<TReviewTerm> TReview::Next(const TWordList& list, std::int64_t nowMs,
                                         bool beyondNewAllowance) {
    if (Day(nowMs) != plannedDay_)
        PlanDay(list, Day(nowMs));
    // The day's new terms come first, so that a short session still brings
    // them in; then the due ones.
    if (Figures(nowMs).NewToday > 0)
        if (std::optional<std::string> line = NewTerm(list))
            return TReviewTerm{std::move(*line), true};
    // A term asked and passed over with "Next" is not asked again that day.
    while (nextDue_ < due_.size()) {
        const std::uint32_t slot = due_[nextDue_++].Slot;
        const std::string_view line = terms_.Line(slot);
        if (schedules_[slot].Memory.DueDay() <= plannedDay_ && list.Find(line) < list.Count())
            return TReviewTerm{std::string(line), false};
    }
    if (!beyondNewAllowance)
        return std::nullopt;
    std::optional<std::string> line = NewTerm(list);
    if (!line)
        return std::nullopt;
    return TReviewTerm{std::move(*line), true};
}

TGrade TReview::GradeOf(std::string_view line, bool correct) const {
    return !correct ? TGrade::Again : ScheduleOf(line) ? TGrade::Good : TGrade::Hard;
}

TReviewAnswer TReview::Answered(std::string_view line, bool correct, std::int64_t nowMs) {
    const TTermSchedule* before = ScheduleOf(line);
    const bool isNew = before == nullptr;
    const TGrade grade = GradeOf(line, correct);
    const bool wasLearned = before && before->LastGrade != TGrade::Again;
    const TReviewAnswer answer{nowMs, line, grade};
    Apply(answer.Line, nowMs, grade);
    const TTermSchedule& after = *ScheduleOf(line);
    neverAsked_ -= isNew && neverAsked_ > 0;
    if (wasLearned && grade == TGrade::Again)
        --learned_;
    else if (!wasLearned && grade != TGrade::Again)
        ++learned_;
    const std::int64_t dueDay = after.Memory.DueDay();
    if (dueDay > plannedDay_ && (!nextDueDay_ || dueDay < *nextDueDay_))
        nextDueDay_ = dueDay;
    return answer;
}

void TReview::Renamed(std::string_view from, std::string_view to) {
    const TTermSchedule* before = ScheduleOf(from);
    if (!before || ScheduleOf(to))
        return;
    const TTermSchedule moved = *before;
    *Schedule(to).first = moved;
    if (moved.Memory.DueDay() <= plannedDay_)
        due_.push_back({moved.Memory.DueDay(), moved.Memory.Stability, terms_.Find(to)});
}

TReviewFigures TReview::Figures(std::int64_t nowMs) const {
    TReviewFigures figures;
    figures.DueToday = due_.size() - nextDue_;
    const std::int64_t today = Day(nowMs);
    const auto firstToday = firstAnswers_.find(today);
    const std::size_t introduced = firstToday == firstAnswers_.end() ? 0 : firstToday->second;
    const auto allowance = static_cast<std::size_t>(settings_.NewPerDay);
    figures.NewToday = std::min(neverAsked_, allowance > introduced ? allowance - introduced : 0);
    figures.NeverAsked = neverAsked_;
    figures.Learned = learned_;
    for (auto it = answersByDay_.lower_bound(today - 29); it != answersByDay_.end(); ++it) {
        figures.AnsweredIn30Days += it->second.first;
        figures.RightIn30Days += it->second.second;
    }
    return figures;
}

const TTermSchedule* TReview::ScheduleOf(std::string_view line) const {
    const std::uint32_t found = terms_.Find(line);
    return found == TLineTable::kNone ? nullptr : &schedules_[found];
}
