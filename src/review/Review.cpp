#include "Review.h"

#include "speed/Parallel.h"
#include "wordlist/WordList.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;
constexpr std::size_t kNewTermsRoom = 4096;
// How many look-ups ahead the table's memory is asked for.
constexpr std::size_t kAhead = 16;

} // namespace

TReview::TReview(const TReviewSettings& settings, std::int64_t utcOffsetMs, std::uint32_t seed)
    : fsrs_(settings.Retention), settings_(settings), utcOffsetMs_(utcOffsetMs), random_(seed) {}

std::int64_t TReview::Day(std::int64_t timeMs) const {
    const std::int64_t local = timeMs + utcOffsetMs_;
    return local >= 0 ? local / kDayMs : -((-local + kDayMs - 1) / kDayMs);
}

void TReview::Count(std::int64_t day, TGrade grade) {
    auto& [answered, right] = answersByDay_[day];
    ++answered;
    right += grade != TGrade::Again;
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
    Count(day, grade);
}

void TReview::Load(const TWordList& list, const std::vector<TReviewAnswer>& answers,
                   const TTermRenames& renames, std::int64_t nowMs) {
    lines_.clear();
    terms_ = TLineTable();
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
    // In the order given, each file's lines are read where they lie in memory;
    // only the steps of the replay are then put in the order of their times.
    struct TStep {
        std::int64_t TimeMs;
        std::uint32_t Slot;
        TGrade Grade;
    };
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
    std::stable_sort(steps.begin(), steps.end(),
                     [](const TStep& a, const TStep& b) { return a.TimeMs < b.TimeMs; });
    const TLineTable& termLines = renames.Empty() ? answeredLines : terms;
    // Only a term's last answer needs its interval.
    std::vector<std::uint32_t> answersLeft(termLines.Size(), 0);
    for (const TStep& step : steps)
        ++answersLeft[step.Slot];
    schedules_.assign(termLines.Size(), TTermSchedule());
    for (const TStep& step : steps) {
        const std::int64_t day = Day(step.TimeMs);
        TTermSchedule& schedule = schedules_[step.Slot];
        const bool first = schedule.Memory.Stability == 0;
        const bool last = --answersLeft[step.Slot] == 0;
        schedule.Memory = first  ? fsrs_.First(day, step.Grade)
                          : last ? fsrs_.Next(schedule.Memory, day, step.Grade)
                                 : fsrs_.NextMemory(schedule.Memory, day, step.Grade);
        schedule.LastGrade = step.Grade;
        // The figures need only the last 30 days, and the new terms only today.
        if (first && day >= today)
            ++firstAnswers_[day];
        if (day > today - 30)
            Count(day, step.Grade);
    }
    // Room for many new terms, so that the table does not grow while the
    // learner answers.
    terms_.Reserve(termLines.Size() + kNewTermsRoom);
    for (std::uint32_t slot = 0; slot < termLines.Size(); ++slot)
        terms_.Insert(lines_.emplace_back(termLines.Line(slot)));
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
                part.Due.push_back({dueDay, schedule.Memory.Stability, std::string(line)});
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
        due_.insert(due_.end(), std::make_move_iterator(part.Due.begin()),
                    std::make_move_iterator(part.Due.end()));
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
        const std::string& line = due_[nextDue_++].Line;
        const TTermSchedule* schedule = ScheduleOf(line);
        if (schedule && schedule->Memory.DueDay() <= plannedDay_ && list.Find(line) < list.Count())
            return TReviewTerm{line, false};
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
    TReviewAnswer answer{nowMs, std::string(line), grade};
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
        due_.push_back({moved.Memory.DueDay(), moved.Memory.Stability, std::string(to)});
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
